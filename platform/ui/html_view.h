// The HTML view of the Qt programs, on QTextBrowser: navigation with the page lifecycle hooks, element
// texts, and an event map over the page's links. Pages are ours, so every element the code reacts to
// is a link: its id is the anchor's name (or id), or the link itself names it as "dhtml:ID". A click
// on a link runs the first map entry for its element; a handler that returns non-zero cancels the
// link's own address. Outside pages (http, https, ftp, mailto) are never shown in the view: they go to
// the desktop's browser. Other schemes are served by the sources a caller registers.
#pragma once

#include <QByteArray>
#include <QTextBrowser>
#include <QUrl>

#include <functional>
#include <map>
#include <vector>

namespace parvel_ui {

inline constexpr int kHtmlEventClick = -600;
// Entries by element id; the kinds by class, tag and per-element sinks have no counterpart on our pages.
inline constexpr int kHtmlEntryById = 0;

struct HtmlEventEntry {
  int type = kHtmlEntryById;
  int event = kHtmlEventClick;
  QString elementId;
  // Returns 0 to let the link's own address be followed, anything else to cancel it.
  std::function<int(const QString& elementId)> handler;
};

// Where outside addresses go; tests put a recorder in.
using DesktopOpener = std::function<void(const QUrl&)>;
void SetDesktopOpener(DesktopOpener opener);
void OpenOnDesktop(const QUrl& url);
bool IsOutsideUrl(const QUrl& url);

class HtmlView : public QTextBrowser {
  Q_OBJECT
 public:
  // Fills *bytes with the resource of the address; false when there is none.
  using ResourceSource = std::function<bool(const QUrl& url, QByteArray* bytes)>;

  explicit HtmlView(QWidget* parent = nullptr);

  void SetEventMap(std::vector<HtmlEventEntry> map) { m_map = std::move(map); }
  void SetResourceSource(const QString& scheme, ResourceSource source);

  // Shows the start address.
  void Start() { NavigateToUrl(GetStartUrl()); }
  // False when the page stays (the leaving hook kept it, or the address went to the desktop).
  bool NavigateToUrl(const QUrl& url);
  void GoBack();
  void GoForward();
  void Refresh();

  QUrl CurrentUrl() const { return m_current; }
  bool HasDocument() const { return m_loaded; }
  // Element texts of the loaded page; a missing element reads as empty and takes no text.
  QString ElementText(const QString& id) const;
  bool SetElementText(const QString& id, const QString& text);
  // Replaces the element's content with rich text of ours.
  bool SetElementHtml(const QString& id, const QString& html);
  QStringList ElementIds() const;

  // Runs the map for a click on the element, as a click on its link does; true when cancelled.
  bool FireClick(const QString& elementId);

 protected:
  virtual QUrl GetStartUrl() const { return QUrl(QStringLiteral("about:blank")); }
  // Before a navigation; false keeps the current page (the navigation is stopped). The base drops
  // the page: no document and no current address until the next one is there.
  virtual bool OnPageLeaving(const QUrl& url);
  virtual void OnPageNavigated(const QUrl& url);
  virtual void OnPageLoaded(const QUrl& url);

  QVariant loadResource(int type, const QUrl& name) override;
  void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  struct Element {
    QString id;
    int start = 0;
    int end = 0;
  };
  void OnAnchorClicked(const QUrl& url);
  void IndexElements();
  const Element* FindElement(const QString& id) const;
  const Element* ElementAtPosition(int position) const;
  void Arrive(const QUrl& url);

  std::vector<HtmlEventEntry> m_map;
  std::map<QString, ResourceSource> m_sources;
  std::vector<Element> m_elements;
  QUrl m_current;
  bool m_loaded = false;
  bool m_kept = false;
  int m_clickPosition = -1;
};

}  // namespace parvel_ui
