#include "wizard/wizard_sheet.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/widgets/client_drag.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/transparent_static.h"
#include "platform/ui/settings_store.h"
#include "wizard/wizard_flow.h"

namespace {

int g_rememberedButtons = 0;

QColor Blend(const QColor& a, const QColor& b, int weight) {
  const auto mix = [weight](int x, int y) { return (x * weight + y * (255 - weight)) / 255; };
  return QColor(mix(a.red(), b.red()), mix(a.green(), b.green()), mix(a.blue(), b.blue()));
}

void PaintGradient(QWidget& widget, const WizardScheme& colours) {
  QPainter painter(&widget);
  QLinearGradient gradient(0, 0, 0, widget.height());
  gradient.setColorAt(0, colours.light);
  gradient.setColorAt(1, colours.dark);
  painter.fillRect(widget.rect(), gradient);
}

}  // namespace

WizardScheme SheetSchemeColours(int scheme) {
  switch (scheme) {
    case 1:
      return {QColor(221, 236, 254), QColor(74, 122, 201)};
    case 3:
      return {QColor(238, 238, 244), QColor(177, 176, 195)};
    default:  // no desktop theme to follow here: the automatic scheme is the olive one
      return {QColor(243, 242, 231), QColor(190, 198, 152)};
  }
}

WizardScheme PageSchemeColours(int scheme) {
  if (scheme >= 0 && scheme <= 3) return SheetSchemeColours(scheme);
  const QPalette palette = QApplication::palette();
  return {Blend(palette.color(QPalette::Button), palette.color(QPalette::Base), 50), palette.color(QPalette::Shadow)};
}

CMyResizePropPage::CMyResizePropPage(int templateId, QWidget* parent)
    : QWidget(parent), m_templateId(templateId), m_colours(PageSchemeColours(0)) {
  setObjectName(QStringLiteral("page%1").arg(templateId));
}

void CMyResizePropPage::SetScheme(int scheme) {
  m_colours = PageSchemeColours(scheme);
  update();
}

QVBoxLayout* CMyResizePropPage::TitledLayout(const QString& title) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 18, 24, 12);
  auto* heading = new CTransparentStatic(title, this);
  heading->setObjectName(QStringLiteral("pageTitle"));
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  layout->addWidget(heading);
  layout->addSpacing(6);
  return layout;
}

void CMyResizePropPage::paintEvent(QPaintEvent*) { PaintGradient(*this, m_colours); }

void CMyResizePropPage::mouseMoveEvent(QMouseEvent* event) {
  if (StartsClientDrag(event->buttons(), event->modifiers())) StartClientDrag(*window());
  QWidget::mouseMoveEvent(event);
}

CMyResizePropSheet::CMyResizePropSheet(const QString& caption, const QString& section, int startPage, QWidget* parent)
    : QDialog(parent), m_section(section.toStdString()), m_colours(SheetSchemeColours(0)) {
  setWindowTitle(caption);
  setObjectName(QStringLiteral("wizardSheet"));
  m_startPage = startPage;
  if (!m_section.empty() && startPage == -1) m_startPage = SheetPageSetting(m_section).Read(parvel_ui::ProfileKey());

  m_stack = new QStackedWidget(this);
  m_back = new CImageButton(tr("<Back"), this);
  m_back->setObjectName(QStringLiteral("back"));
  m_next = new CImageButton(tr("Next>"), this);
  m_next->setObjectName(QStringLiteral("next"));
  QFont bold = m_next->font();
  bold.setBold(true);
  m_next->setFont(bold);
  m_cancel = new CImageButton(tr("Cancel"), this);
  m_cancel->setObjectName(QStringLiteral("cancel"));
  m_help = new CImageButton(tr("Help"), this);
  m_help->setObjectName(QStringLiteral("help"));
  for (CImageButton* button : {m_back, m_next, m_cancel, m_help}) button->setMinimumWidth(88);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_back);
  buttons->addWidget(m_next);
  buttons->addSpacing(8);
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_help);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_stack, 1);
  layout->addLayout(buttons);
  setMinimumSize(640, 420);

  connect(m_back, &QAbstractButton::clicked, this, &CMyResizePropSheet::PressBack);
  connect(m_next, &QAbstractButton::clicked, this, &CMyResizePropSheet::PressNext);
  connect(m_cancel, &QAbstractButton::clicked, this, [this] { PressCancel(); });
  // The wizard has no help display of its own: its Help button shows nothing.
  m_bannerFont = font();
}

CMyResizePropSheet::~CMyResizePropSheet() = default;

void CMyResizePropSheet::AddPage(CMyResizePropPage* page) {
  page->m_sheet = this;
  m_pages.push_back(page);
  m_stack->addWidget(page);
}

CMyResizePropPage* CMyResizePropSheet::ActivePage() const {
  return m_active >= 0 && m_active < PageCount() ? Page(m_active) : nullptr;
}

int CMyResizePropSheet::IndexOf(int templateId) const {
  for (int i = 0; i < PageCount(); ++i)
    if (Page(i)->TemplateId() == templateId) return i;
  return -1;
}

bool CMyResizePropSheet::SetActivePage(int templateId) {
  const int index = IndexOf(templateId);
  if (index < 0) return false;
  Activate(index);
  return true;
}

void CMyResizePropSheet::Activate(int index) {
  if (index < 0 || index >= PageCount()) return;
  CMyResizePropPage* page = Page(index);
  if (!page->m_initialised) {
    page->m_initialised = true;
    page->SetScheme(0);
    page->OnInitDialog();
  }
  m_active = index;
  m_stack->setCurrentWidget(page);
  page->OnSetActive();
}

void CMyResizePropSheet::SetBannerFont(const QString& face, int height, int weight, bool italic, bool underline) {
  m_bannerFont = QFont(face);
  m_bannerFont.setPixelSize(height);
  m_bannerFont.setWeight(weight >= 700 ? QFont::Bold : QFont::Normal);
  m_bannerFont.setItalic(italic);
  m_bannerFont.setUnderline(underline);
  update();
}

void CMyResizePropSheet::SetScheme(int scheme) {
  m_colours = SheetSchemeColours(scheme);
  update();
}

void CMyResizePropSheet::RememberSheetButtons(int flags) { g_rememberedButtons = flags; }

void CMyResizePropSheet::SetSheetButtons(int flags) {
  g_rememberedButtons = flags;
  m_back->setEnabled(flags & SheetButtons::Back);
  m_finishMode = flags & SheetButtons::Finish;
  m_next->setText(m_finishMode ? tr("Finish") : tr("Next>"));
  m_next->setEnabled(m_finishMode || (flags & SheetButtons::Next));
}

void CMyResizePropSheet::SetFinishButtonText(const QString& text) {
  m_finishMode = true;
  m_next->setText(text);
  m_next->setEnabled(true);
}

void CMyResizePropSheet::EnableFinish(bool enable) { m_next->setEnabled(enable); }

void CMyResizePropSheet::SetBusy(bool busy) {
  m_busy = busy;
  m_cancel->setEnabled(!busy || !m_quitWhenIdle);
  if (!busy && m_quitWhenIdle) CloseSheet();
}

void CMyResizePropSheet::CloseSheet() {
  if (m_busy) {
    m_quitWhenIdle = true;
    return;
  }
  m_closing = true;
  QDialog::reject();
}

void CMyResizePropSheet::PressBack() {
  CMyResizePropPage* page = ActivePage();
  if (!page || !m_back->isEnabled()) return;
  const int target = page->OnWizardBack();
  if (target == WizardPage::Stay) return;
  if (target == 0 || !SetActivePage(target)) Activate(m_active - 1);
}

void CMyResizePropSheet::PressNext() {
  CMyResizePropPage* page = ActivePage();
  if (!page || !m_next->isEnabled()) return;
  if (m_finishMode) {
    if (page->OnWizardFinish()) CloseSheet();
    return;
  }
  const int target = page->OnWizardNext();
  if (target == WizardPage::Stay) return;
  if (target == 0 || !SetActivePage(target)) Activate(m_active + 1);
}

bool CMyResizePropSheet::PressCancel() {
  if (m_quitWhenIdle) return false;
  CWarnMessageBoxOnOff question(4005, 4006, QStringLiteral("WarnOfQuitWizard"), this, QString(), -1, true, 6);
  if (question.DoModal() != IDOK) return false;
  // A job on the stack finishes first: it is told to stop, and the sheet closes when it returns.
  if (m_busy) {
    m_quitWhenIdle = true;
    m_cancel->setEnabled(false);
    emit quitRequested();
    return true;
  }
  CloseSheet();
  return true;
}

void CMyResizePropSheet::reject() {
  if (m_closing) {
    QDialog::reject();
    return;
  }
  PressCancel();
}

int CMyResizePropSheet::DoModal() {
  const int result = exec();
  if (!m_section.empty()) SheetPageSetting(m_section).Write(parvel_ui::ProfileKey(), std::max(m_active, 0));
  return result;
}

void CMyResizePropSheet::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (m_active >= 0) return;
  if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
  Activate(std::clamp(m_startPage, 0, std::max(PageCount() - 1, 0)));
  if (g_rememberedButtons != 0) SetSheetButtons(g_rememberedButtons);
}

QRect CMyResizePropSheet::BannerRect() const {
  // Beside the own Back button, where it can be seen.
  const QRect back = m_back->geometry();
  return QRect(QPoint(14, back.top()), QPoint(back.left() - 8, back.bottom()));
}

void CMyResizePropSheet::paintEvent(QPaintEvent*) {
  PaintGradient(*this, m_colours);
  if (m_bannerText.isEmpty()) return;
  QPainter painter(this);
  painter.setFont(m_bannerFont);
  const QRect banner = BannerRect();
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  painter.setPen(palette().color(QPalette::Light));
  painter.drawText(banner.translated(1, 1), flags, m_bannerText);
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawText(banner, flags, m_bannerText);
}

void CMyResizePropSheet::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
    PressNext();
    return;
  }
  QDialog::keyPressEvent(event);
}

void CMyResizePropSheet::mouseMoveEvent(QMouseEvent* event) {
  if (StartsClientDrag(event->buttons(), event->modifiers())) StartClientDrag(*this);
  QDialog::mouseMoveEvent(event);
}
