/*
 * A text browser that decides for itself where a link leads. A clicked link is first offered to
 * the event map; if no handler claims it, it goes through NavigateToUrl to doSetSource, which
 * sends outside addresses to the desktop, asks the leaving hook and loads the rest. Back and
 * forward call the same hooks themselves. Each arrival rebuilds an index of named elements, which
 * click lookup and the element getters and setters use; as it holds text positions, the setters
 * rebuild it after an edit.
 */
#include "platform/ui/html_view.h"

#include <QDesktopServices>
#include <QMouseEvent>
#include <QTextBlock>

namespace parvel_ui {

namespace {

// Kept inside a function, the opener exists from its first use, whatever the order in which static
// objects are set up.
DesktopOpener& Opener() {
  static DesktopOpener opener;
  return opener;
}

const QString kEventScheme = QStringLiteral("dhtml");

}  // namespace

void SetDesktopOpener(DesktopOpener opener) { Opener() = std::move(opener); }

void OpenOnDesktop(const QUrl& url) {
  if (Opener())
    Opener()(url);
  else
    QDesktopServices::openUrl(url);
}

bool IsOutsideUrl(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("ftp") ||
         scheme == QLatin1String("mailto");
}

HtmlView::HtmlView(QWidget* parent) : QTextBrowser(parent) {
  // Every link comes to us first: the map, the leaving hook and the desktop decide where it goes.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this, &HtmlView::OnAnchorClicked);
}

void HtmlView::SetResourceSource(const QString& scheme, ResourceSource source) {
  m_sources[scheme.toLower()] = std::move(source);
}

bool HtmlView::NavigateToUrl(const QUrl& url) {
  if (!url.isValid()) return false;
  setSource(url);
  // setSource returns nothing, so doSetSource leaves its verdict in m_kept. The answer is
  // therefore false both when the leaving hook refuses and when the address went to the desktop.
  return !m_kept;
}

void HtmlView::doSetSource(const QUrl& name, QTextDocument::ResourceType type) {
  m_kept = false;
  // The address is resolved before the leaving hook runs, because the hook's base version empties
  // m_current.
  const QUrl url = name.isRelative() ? m_current.resolved(name) : name;
  if (IsOutsideUrl(url)) {
    OpenOnDesktop(url);
    m_kept = true;
    return;
  }
  if (!OnPageLeaving(url)) {
    m_kept = true;
    return;
  }
  QTextBrowser::doSetSource(url, type);
  Arrive(url);
}

void HtmlView::GoBack() {
  if (!isBackwardAvailable()) return;
  // backward() does not pass through doSetSource, so the leaving hook is asked here, before the
  // move, and Arrive is called after it.
  if (!OnPageLeaving(historyUrl(-1))) return;
  backward();
  Arrive(source());
}

void HtmlView::GoForward() {
  if (!isForwardAvailable()) return;
  if (!OnPageLeaving(historyUrl(1))) return;
  forward();
  Arrive(source());
}

void HtmlView::Refresh() {
  // reload() sets the source again and so passes through doSetSource, with the leaving hook and
  // Arrive.
  if (m_current.isValid()) reload();
}

// The order matters to overrides: the index is ready and m_loaded is set when OnPageLoaded runs,
// while OnPageNavigated comes before both.
void HtmlView::Arrive(const QUrl& url) {
  m_current = url;
  OnPageNavigated(url);
  m_loaded = true;
  IndexElements();
  OnPageLoaded(url);
}

// The indexed positions belong to the outgoing document, so they are dropped before the next one
// loads. An override that skips this version keeps them until Arrive.
bool HtmlView::OnPageLeaving(const QUrl&) {
  m_loaded = false;
  m_elements.clear();
  m_current = QUrl();
  return true;
}

void HtmlView::OnPageNavigated(const QUrl&) {}

void HtmlView::OnPageLoaded(const QUrl&) {}

QVariant HtmlView::loadResource(int type, const QUrl& name) {
  const QUrl url = name.isRelative() && source().isValid() ? source().resolved(name) : name;
  const QString scheme = url.scheme().toLower();
  if (url == QUrl(QStringLiteral("about:blank"))) return QByteArray("<html><body></body></html>");
  QVariant data;
  // A registered source comes before the built-in loading, even for "file", and its failure is
  // final. A scheme with neither, such as http for an image, yields no data.
  if (const auto source = m_sources.find(scheme); source != m_sources.end()) {
    QByteArray bytes;
    if (source->second(url, &bytes)) data = bytes;
  } else if (scheme == QLatin1String("file") || scheme == QLatin1String("qrc") || scheme.isEmpty()) {
    data = QTextBrowser::loadResource(type, url);
  }
  if (type == QTextDocument::HtmlResource && !data.isValid()) {
    // A page that is not there says so instead of leaving the view blank.
    return QStringLiteral("<html><body><h3>This page cannot be shown.</h3><p>%1</p></body></html>")
        .arg(url.toDisplayString().toHtmlEscaped());
  }
  return data;
}

void HtmlView::mouseReleaseEvent(QMouseEvent* event) {
  // The link's element is the one under the mouse; the browser only reports its address.
  m_clickPosition = cursorForPosition(event->position().toPoint()).position();
  // The base class reports a clicked link from within this call, so the position has to be stored
  // before it and is reset after it. At -1, as for a link opened by keyboard, OnAnchorClicked uses
  // the text cursor instead.
  QTextBrowser::mouseReleaseEvent(event);
  m_clickPosition = -1;
}

void HtmlView::OnAnchorClicked(const QUrl& url) {
  QString id;
  if (url.scheme() == kEventScheme) {
    id = url.path();
  } else {
    const int position = m_clickPosition >= 0 ? m_clickPosition : textCursor().selectionStart();
    if (const Element* element = ElementAtPosition(position)) id = element->id;
  }
  // A handler that returns nonzero has dealt with the click; with 0 an ordinary link is still
  // followed.
  if (!id.isEmpty() && FireClick(id)) return;
  // An event link has no address of its own to follow.
  if (url.scheme() == kEventScheme) return;
  NavigateToUrl(url);
}

bool HtmlView::FireClick(const QString& elementId) {
  for (const HtmlEventEntry& entry : m_map) {
    // The first matching entry decides: if it has no handler or returns 0, later entries for the
    // same element are not tried.
    if (entry.type != kHtmlEntryById || entry.event != kHtmlEventClick || entry.elementId != elementId) continue;
    return entry.handler && entry.handler(elementId) != 0;
  }
  return false;
}

void HtmlView::IndexElements() {
  m_elements.clear();
  // An element is where an anchor name starts; it runs on while the text keeps the same link (the
  // name sits on the first character only), or to the end of its block when it is no link.
  for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
    Element* open = nullptr;
    QString openHref;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      const QStringList names = format.anchorNames();
      // A new name or a change of link ends the open element. The pointer is dropped here before
      // push_back below can move the elements it points into.
      if (open && (!names.isEmpty() || format.anchorHref() != openHref)) open = nullptr;
      if (!names.isEmpty()) {
        for (const QString& name : names)
          m_elements.push_back({name, fragment.position(), fragment.position() + fragment.length()});
        open = &m_elements.back();
        openHref = format.anchorHref();
        continue;
      }
      if (open) {
        // Several names on one fragment give several elements with the same start, and all of them
        // grow together. A link whose first fragment covers 10 to 11 and whose next one has 4
        // characters ends at 15.
        for (auto e = m_elements.rbegin(); e != m_elements.rend() && e->start == open->start; ++e)
          e->end = fragment.position() + fragment.length();
      }
    }
    // The block's length includes its closing separator, which the -1 leaves out: a block at 10
    // with length 21 gives an end of 30.
    if (!m_elements.empty() && open && openHref.isEmpty()) {
      for (auto e = m_elements.rbegin(); e != m_elements.rend() && e->start == open->start; ++e)
        e->end = block.position() + block.length() - 1;
    }
  }
}

const HtmlView::Element* HtmlView::FindElement(const QString& id) const {
  for (const Element& element : m_elements)
    if (element.id == id) return &element;
  return nullptr;
}

const HtmlView::Element* HtmlView::ElementAtPosition(int position) const {
  // The end counts as inside, because a click on the right half of the last character yields the
  // position after it. Where two elements touch, the earlier one wins.
  for (const Element& element : m_elements)
    if (position >= element.start && position <= element.end) return &element;
  return nullptr;
}

QStringList HtmlView::ElementIds() const {
  QStringList ids;
  for (const Element& element : m_elements) ids.append(element.id);
  return ids;
}

QString HtmlView::ElementText(const QString& id) const {
  const Element* element = m_loaded ? FindElement(id) : nullptr;
  if (!element) return QString();
  QTextCursor cursor(document());
  cursor.setPosition(element->start);
  cursor.setPosition(element->end, QTextCursor::KeepAnchor);
  return cursor.selectedText();
}

bool HtmlView::SetElementText(const QString& id, const QString& text) {
  const Element* element = m_loaded ? FindElement(id) : nullptr;
  if (!element) return false;
  QTextCursor cursor(document());
  // A cursor reports the format of the character before it, so it has to stand one past the start
  // to read the first character's.
  cursor.setPosition(element->start + 1);
  // The first character's format carries the element's name and link; the new text keeps both.
  const QTextCharFormat format = cursor.charFormat();
  cursor.setPosition(element->start);
  cursor.setPosition(element->end, QTextCursor::KeepAnchor);
  cursor.insertText(text, format);
  // The edit may shift the positions of later elements. Rebuilding the index also invalidates the
  // element pointer, which must not be used from here on.
  IndexElements();
  return true;
}

bool HtmlView::SetElementHtml(const QString& id, const QString& html) {
  const Element* element = m_loaded ? FindElement(id) : nullptr;
  if (!element) return false;
  QTextCursor cursor(document());
  cursor.setPosition(element->start);
  cursor.setPosition(element->end, QTextCursor::KeepAnchor);
  // The markup brings its own formats; the element's name and link are not passed on as they are
  // in SetElementText.
  cursor.insertHtml(html);
  IndexElements();
  return true;
}

}  // namespace parvel_ui
