/*
 * Builds a dialog with one editable history box, a browse button, a set of check boxes and a
 * column of buttons, all worded by an InPlaceDlgTexts. The constructor lays out and wires the
 * widgets, and OnInitDialog then sets the first button state and height. From there the box's text
 * decides whether the action button can be pressed, and pressing it runs OnAction and closes the
 * dialog. The user may change the width but not the height, which FitHeight recomputes after each
 * resize or note change. Message boxes are built apart from being shown, so most of these methods
 * hand the box back to the caller to run.
 */
#include "inplace/in_place_dlg.h"

#include <QAction>
#include <QByteArray>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

#include <cstdio>

#include "common/utility/maker_links.h"
#include "common/ui/dialogs/about_box.h"
#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/string_table.h"
#include "common/ui/widgets/transparent_static.h"
#include "common/shell/utility_kit_shell.h"
#include "inplace/in_place_failure.h"
#include "platform/ui/settings_store.h"
#include "platform/ui/shared_font.h"
#include "platform/ui/theme_icons.h"

namespace {

constexpr int kWidensOnly = 4;

// Returns the pointer it was given, so a widget can be created and styled in one expression. The
// explicit font matters inside the group box, whose bold font its children would otherwise
// inherit.
template <typename Widget>
Widget* Plain(Widget* widget) {
  widget->setFont(parvel_ui::PlainSharedFont());
  return widget;
}

}  // namespace

CInPlaceDlg::CInPlaceDlg(const InPlaceDlgTexts& texts, const std::string& helpFile, QWidget* parent)
    : CParvelOstrelResizeGradientDlg(texts.templateId, parent, kWidensOnly), m_texts(texts), m_helpFile(helpFile) {
  setWindowTitle(QString::fromUtf8(texts.caption));
  // Placement goes through this class's own RestorePlacement and SavePlacement.
  SetKeepsPlacement(false);

  auto* group = new QGroupBox(QString::fromUtf8(texts.groupTitle));
  group->setFont(parvel_ui::BoldSharedFont());
  m_box = Plain(new CMyHistoryComboBoxExtended);
  m_box->setObjectName("box");
  m_box->setEditable(true);
  m_box->setMinimumWidth(320);
  m_box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  m_box->m_keyPath = texts.historyKey;
  m_browse = Plain(new CImageButton(QStringLiteral("..."), nullptr, kImageButtonHoverPush));
  m_browse->setObjectName("browse");
  m_browse->setMinimumWidth(32);
  auto* boxRow = new QHBoxLayout;
  boxRow->addWidget(m_box, 1);
  boxRow->addWidget(m_browse);
  auto* groupLayout = new QVBoxLayout(group);
  auto* label = Plain(new CTransparentStatic(QString::fromUtf8(texts.boxLabel)));
  groupLayout->addWidget(label);
  groupLayout->addLayout(boxRow);
  for (const char* text : texts.options) {
    auto* option = Plain(new CImageButton(QString::fromUtf8(text), nullptr, kImageButtonCheckBox));
    // The size is read before the push_back below, so names match indexes in m_options: the first
    // check box is option0, the second option1.
    option->setObjectName(QStringLiteral("option%1").arg(m_options.size()));
    option->SetFocusStyle(0);
    groupLayout->addWidget(option);
    m_options.push_back(option);
  }
  m_note = Plain(new CTransparentStatic);
  m_note->setObjectName("note");
  // A hidden widget takes no room in the layout, so the dialog starts without a gap for the note;
  // SetNote shows it.
  m_note->hide();
  groupLayout->addWidget(m_note);

  m_action = MakePushButton(QString::fromUtf8(texts.actionText), "action", true);
  m_cancel = MakePushButton(QStringLiteral("&Cancel"), "cancel");
  m_help = MakePushButton(QStringLiteral("&Help"), "help");
  auto* picture = new QLabel;
  picture->setPixmap(ThemeIcon("package-x-generic", QStyle::SP_DirIcon).pixmap(48, 48));
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(m_action);
  buttons->addWidget(m_cancel);
  buttons->addWidget(m_help);
  buttons->addStretch();
  buttons->addWidget(picture, 0, Qt::AlignHCenter);

  auto* top = new QHBoxLayout;
  top->addWidget(group, 1);
  top->addLayout(buttons);
  auto* visit = new CTransparentStatic(QStringLiteral("Visit Us Online:"));
  auto* link = new CImageButton(QString::fromUtf8(kMakerWebPageLabel), nullptr, kImageButtonHyperlink);
  link->setObjectName("link");
  link->SetUrl(QString::fromUtf8(kMakerWebPage));
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(visit);
  bottom->addWidget(link);
  bottom->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(bottom);

  // No system menu to carry the About command here: the dialog's context menu has it.
  auto* about = new QAction(CStringTable::Load(101), this);
  about->setObjectName("about");
  addAction(about);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(about, &QAction::triggered, this, [this] {
    CAboutBoxGenericModule box(QStringLiteral("Parvel Ostrel v10"), QString::fromStdString(m_helpFile), this, true);
    box.DoModal();
  });

  connect(m_box, &QComboBox::editTextChanged, this, &CInPlaceDlg::UpdateAction);
  connect(m_browse, &QAbstractButton::clicked, this, [this] { OnBrowse(); });
  connect(m_action, &QAbstractButton::clicked, this, [this] {
    // Hidden first, so the dialog is out of sight while OnAction works. accept() follows whatever
    // OnAction came to, as no result is looked at here.
    hide();
    OnAction();
    accept();
  });
  connect(m_cancel, &QAbstractButton::clicked, this, &QDialog::reject);
  // The help file's default topic, as the suite's other programs show theirs; a failure is told.
  connect(m_help, &QAbstractButton::clicked, this,
          [this] { CUtilityKit::ShowHtmlHelp(m_helpFile.c_str(), "", kMakerOnlineHelpBase, true); });
}

void CInPlaceDlg::OnInitDialog() {
  // The window's text of both dialogs, whatever their captions say.
  setWindowTitle(QStringLiteral("Parvel Ostrel Quendar SmallZIP"));
  // editTextChanged reports only later edits, so the button's state for the text already in the
  // box has to be set here.
  UpdateAction();
  CParvelOstrelResizeGradientDlg::OnInitDialog();
  FitHeight();
}

// FitHeight may itself call resize() and so bring another event here; that ends once the height
// already matches.
void CInPlaceDlg::resizeEvent(QResizeEvent* event) {
  CParvelOstrelResizeGradientDlg::resizeEvent(event);
  FitHeight();
}

// Pins the height to what the content needs at the current width by making minimum and maximum
// equal. With a least size of 400x180 and wrapped lines needing 210 at the present width, the
// height becomes 210; widened until they need only 170, it stops at 180.
void CInPlaceDlg::FitHeight() {
  QLayout* lines = layout();
  // Brings pending layout changes up to date, so the sizes read below are not stale ones.
  lines->activate();
  const QSize least = lines->totalMinimumSize();
  // Wrapped lines ask for their height at the width they get; the rest for their preferred heights.
  const int height =
      lines->hasHeightForWidth() ? qMax(least.height(), lines->totalHeightForWidth(width())) : least.height();
  setMinimumSize(least.width(), height);
  setMaximumHeight(height);
  if (this->height() != height) resize(width(), height);
}

// Logs the headline, with the details after a newline if there are any, before exec() blocks on
// the user. The box is destroyed when exec() returns.
void CInPlaceDlg::ShowFailure(int headlineId, const std::string& details) {
  const QString headline = CStringTable::Load(headlineId);
  const std::string logged = InPlaceLogLine(headline.toStdString() + (details.empty() ? "" : "\n" + details));
  std::fprintf(stderr, "ParvelInPlace: %s\n", logged.c_str());
  FailureBox(headlineId, details)->exec();
}

std::unique_ptr<QMessageBox> CInPlaceDlg::FailureBox(int headlineId, const std::string& details) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Critical, CStringTable::Load(105),
                                           CStringTable::Load(headlineId), QMessageBox::Ok);
  box->setObjectName("failure");
  box->setInformativeText(QString::fromStdString(details));
  // Has to follow setInformativeText, which makes the message box rebuild its layout and would
  // lose the added spacer.
  Widen(*box);
  return box;
}

// Adds a zero-height spacer in a new last row across all columns, which the grid then owns. At an
// average character width of 7 pixels it holds the box at 588 or more. If the box's layout is no
// grid, the width stays as it was.
void CInPlaceDlg::Widen(QMessageBox& box) {
  // Wide enough that a path and its reason stay on one line as a rule.
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
    grid->addItem(new QSpacerItem(box.fontMetrics().averageCharWidth() * 84, 0, QSizePolicy::Minimum), grid->rowCount(),
                  0, 1, grid->columnCount());
}

// Unlike NoteBox, takes its own caption and writes nothing to stderr. The box has no parent, so
// the returned pointer is its sole owner.
std::unique_ptr<QMessageBox> CInPlaceDlg::MessageBox(const std::string& caption, const std::string& text) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, QString::fromStdString(caption),
                                           QString::fromStdString(text), QMessageBox::Ok);
  box->setObjectName("message");
  Widen(*box);
  return box;
}

// The text is logged when the box is built, not when it is shown, so call this once for each note
// to be told.
std::unique_ptr<QMessageBox> CInPlaceDlg::NoteBox(const std::string& text, bool warning) {
  std::fprintf(stderr, "ParvelInPlace: %s\n", InPlaceLogLine(text).c_str());
  auto box = std::make_unique<QMessageBox>(warning ? QMessageBox::Warning : QMessageBox::Information,
                                           CStringTable::Load(105), QString::fromStdString(text), QMessageBox::Ok);
  box->setObjectName("note");
  Widen(*box);
  return box;
}

// An empty text hides the note and gives its space back.
void CInPlaceDlg::SetNote(const QString& text) {
  m_note->setText(text);
  m_note->setVisible(!text.isEmpty());
  // The group box would tell the dialog of its new height only later, once the height is fixed.
  m_note->parentWidget()->updateGeometry();
  FitHeight();
}

// Only an empty text disables the button; blanks alone count as text.
void CInPlaceDlg::UpdateAction() { m_action->setEnabled(!m_box->currentText().isEmpty()); }

void CInPlaceDlg::RestorePlacement() {
  const std::string saved = PlacementSetting(m_texts).Read(parvel_ui::ProfileKey());
  // With nothing saved the dialog keeps its present geometry. A restored height that no longer
  // suits the content is corrected through resizeEvent.
  if (!saved.empty()) restoreGeometry(QByteArray::fromBase64(QByteArray::fromStdString(saved)));
}

// Qt's geometry is binary, so it is stored as base64 text; RestorePlacement decodes the same form,
// and the two must change together.
void CInPlaceDlg::SavePlacement() const {
  PlacementSetting(m_texts).Write(parvel_ui::ProfileKey(), saveGeometry().toBase64().toStdString());
}
