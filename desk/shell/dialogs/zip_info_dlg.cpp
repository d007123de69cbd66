/*
 * Builds the dialog that shows an archive's figures on one tab and its comment on another. The
 * General page is filled once, in its constructor, from the record and the file on disk, and is
 * read back through the object names of its labels. The Comment page keeps m_comment, the length,
 * the icon and the Remove button in step with the editor: user edits arrive through OnTextChanged,
 * while code that fills the editor raises m_filling and then updates that state itself. The page
 * does not take the comment from the record, so the caller hands it in with SetComment. OK goes
 * through accept, which can refuse a modified comment.
 */
#include "desk/shell/dialogs/zip_info_dlg.h"

#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "common/ui/dialogs/extended_file_dlg.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/string_table.h"
#include "common/utility/utility_kit_text.h"
#include "desk/shell/dialogs/zip_info_rules.h"
#include "platform/ui/settings_store.h"
#include "platform/ui/shared_font.h"

namespace {

constexpr int kInfoTemplate = 548;

namespace text {
constexpr int WarningCaption = 6012;
constexpr int RemoveQuestion = 181;
constexpr int TooLarge = 216;
constexpr int TooLargeDetail = 559;
constexpr int LoadTitle = 194;
constexpr int LengthOriginal = 522;
constexpr int LengthModified = 521;
constexpr int LengthRemoved = 523;
}  // namespace text

// The lambda initialises a function-local static, so the texts are registered once however many
// Comment pages are built.
void AddTexts() {
  static const bool added = [] {
    CStringTable::Add({
        {text::WarningCaption, "Parvel Ostrel v10 Warning!"},
        {text::RemoveQuestion, "Are you sure you would like to erase the entire comment?"},
        {text::TooLarge,
         "Parvel Quendar noticed this file exceeds the allowed ZIP comment size! When importing from "
         "a standard file like %s, please note it cannot exceed 65,535 bytes in size."},
        {text::TooLargeDetail,
         "The ZIP File Standard Format cannot allow the combined length of any directory "
         "record to exceed 65,535 bytes."},
        {text::LoadTitle, "Open a txt file to insert as global ZIP Comment..."},
        {text::LengthOriginal, "Comment  Length (original):"},
        {text::LengthModified, "Comment  Length (modified):"},
        {text::LengthRemoved, "Comment  Length (removed):"},
    });
    return true;
  }();
  (void)added;
}

// The length is passed along, so a NUL inside the text does not end the conversion, and the
// QString holds its own copy.
QString Text(const BStr& text) {
  const std::u16string& value = text.Text();
  return QString::fromUtf16(value.data(), static_cast<qsizetype>(value.size()));
}

QString Thousands(std::uint64_t count) {
  return QString::fromStdString(CUtilityKit::FormatThousands(static_cast<std::int64_t>(count)));
}

QLabel* Bold(QLabel* label) {
  label->setFont(parvel_ui::BoldSharedFont());
  return label;
}

QPixmap CommentIcon(QWidget* widget, bool present) {
  return widget->style()
      ->standardIcon(present ? QStyle::SP_FileDialogDetailedView : QStyle::SP_FileIcon)
      .pixmap(32, 32);
}

}  // namespace

// Grid column 0 holds the icon, 1 the captions, 2 the values and 3 the upright ratio bar.
CZipInfoGeneralPage::CZipInfoGeneralPage(const ArchiveInfoRecord* info, QWidget* parent) : QWidget(parent) {
  auto* grid = new QGridLayout(this);
  auto* icon = new QLabel;
  icon->setObjectName("archiveIcon");
  grid->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
  auto* head = Bold(new QLabel(QStringLiteral("ZIP Archive")));
  head->setObjectName("head");
  grid->addWidget(head, 0, 1, 1, 2);
  auto* ratioBar = new QProgressBar;
  ratioBar->setObjectName("ratioBar");
  ratioBar->setOrientation(Qt::Vertical);
  // The bar counts in thousandths, so 35.2% is the value 352.
  ratioBar->setRange(0, 1000);
  ratioBar->setTextVisible(true);
  ratioBar->setEnabled(false);
  ratioBar->setFont(parvel_ui::BoldSharedFont());
  // The bar spans grid rows 1 to 12, beside the twelve rows of the table below; a row added there
  // needs a larger span here.
  grid->addWidget(ratioBar, 1, 3, 12, 1);
  // Without a record the page keeps its default heading and an empty bar, and has no value rows.
  if (!info) return;

  const QString path = Text(info->path);
  const QFileInfo file(path);
  // The desktop's icon of the archive's type; the theme decides, a plain file icon when it has none.
  icon->setPixmap(QFileIconProvider().icon(file).pixmap(32, 32));
  head->setText(zip_info::HeadText(info->type));

  // A TAR has no version field of its own; the record's stays as the caller filled it.
  const int version = info->type == ArchiveType::TAR ? 32 : info->lowestVersionNeeded;
  const QString ratio = zip_info::RatioText(info->totalCompressedSize, info->totalUncompressedSize);
  // Capped because compressed data can be larger than the original, and QProgressBar ignores a
  // value outside its range: 1200 would leave the bar unset instead of full.
  const std::uint32_t perMille =
      std::min<std::uint32_t>(CUtilityKit::RatioPerMille(info->totalCompressedSize, info->totalUncompressedSize), 1000);
  ratioBar->setValue(static_cast<int>(perMille));
  // The finished text serves as the format. Its closing percent sign is not one of the bar's
  // placeholders (%p, %v, %m), so it is shown as it stands, and RatioText can read the same string
  // back.
  ratioBar->setFormat(ratio);
  const bool encrypted = info->encryptedCount != 0;
  // Each caption is both the text shown, with a colon added, and the key that Value looks up, so
  // rewording one also changes what callers must ask for.
  const struct {
    const char* caption;
    QString value;
    bool bold;
  } rows[] = {
      {"ZIP File Name", path.isEmpty() ? QString() : file.fileName(), false},
      {"ZIP File Location", path, false},
      {"ZIP File Size",
       path.isEmpty() ? QStringLiteral("N/A") : Thousands(CUtilityKit::GetFileSizeByName(path.toStdString())), false},
      {"Modified", QString::fromStdString(CUtilityKit::FormatFileTime(path.toStdString())), false},
      {"Files", Thousands(info->fileCount), false},
      {"Folders", Thousands(info->folderCount), false},
      {"Original Size", Thousands(info->totalUncompressedSize), false},
      {"Compressed Size", Thousands(info->totalCompressedSize), false},
      {"Compression Ratio", ratio, false},
      {"Files Encrypted", encrypted ? QStringLiteral("Yes") : QStringLiteral("No"), encrypted},
      {"Main Comment", Text(info->comment).isEmpty() ? QStringLiteral("Not Present") : QStringLiteral("Present"),
       false},
      {"Min Version to Extract", zip_info::VersionText(version), false},
  };
  // Row 0 belongs to the heading.
  int line = 1;
  for (const auto& row : rows) {
    auto* caption = new QLabel(QString::fromLatin1(row.caption) + u':');
    auto* value = new QLabel(row.value);
    value->setObjectName(QString::fromLatin1(row.caption));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (row.bold) Bold(value);
    // The location can be long: it is cut in the middle rather than widening the dialog.
    if (row.caption == std::string_view("ZIP File Location")) {
      // The tooltip keeps the whole path; Value depends on it, since the label itself holds only
      // the shortened text.
      value->setToolTip(row.value);
      value->setText(value->fontMetrics().elidedText(row.value, Qt::ElideMiddle, 240));
      value->setMinimumWidth(value->sizeHint().width());
    }
    grid->addWidget(caption, line, 1);
    grid->addWidget(value, line, 2);
    ++line;
  }
  grid->setColumnStretch(2, 1);
  // The row after the last value takes the spare height, which keeps the rows together at the top
  // when the dialog grows.
  grid->setRowStretch(line, 1);
}

// Finds the label by its object name and prefers the tooltip, which only the location row sets. An
// empty path leaves the tooltip empty too, and the label's own empty text is returned.
QString CZipInfoGeneralPage::Value(const QString& caption) const {
  const QLabel* label = findChild<QLabel*>(caption);
  if (!label) return {};
  return label->toolTip().isEmpty() ? label->text() : label->toolTip();
}

QString CZipInfoGeneralPage::RatioText() const { return findChild<QProgressBar*>("ratioBar")->format(); }

// m_editable's initialiser reads m_type, so m_type must stay declared before it in the class. A
// null record gives type 0, an empty heading and a page that cannot be edited.
CZipInfoCommentDlg::CZipInfoCommentDlg(const ArchiveInfoRecord* info, QWidget* parent)
    : QWidget(parent),
      m_type(info ? info->type : 0),
      m_editable(info && zip_info::CommentEditable(m_type)),
      m_initialFolder(
          QString::fromStdString(CommentFolderSetting(QDir::homePath().toStdString()).Read(parvel_ui::ProfileKey()))) {
  // Has to come before the first CStringTable::Load below, which asks for one of these texts.
  AddTexts();
  auto* head = Bold(new QLabel(info ? zip_info::CommentHeadText(m_type) : QString()));
  head->setObjectName("head");
  m_icon = new QLabel;
  m_edit = new QPlainTextEdit;
  m_edit->setObjectName("comment");
  m_lengthCaption = Bold(new QLabel(CStringTable::Load(text::LengthOriginal)));
  m_length = new QLabel;
  m_length->setObjectName("length");
  m_load = new CImageButton(QStringLiteral("Load from File"), nullptr, kImageButtonHoverPush);
  m_load->setObjectName("load");
  m_load->setFont(parvel_ui::BoldSharedFont());
  m_remove = new CImageButton(QStringLiteral("&Remove"), nullptr, kImageButtonHoverPush);
  m_remove->setObjectName("remove");

  auto* top = new QHBoxLayout;
  top->addWidget(m_icon);
  top->addWidget(head, 1);
  auto* lengthRow = new QHBoxLayout;
  lengthRow->addWidget(m_lengthCaption);
  lengthRow->addWidget(m_length, 1);
  lengthRow->addWidget(m_load);
  lengthRow->addWidget(m_remove);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_edit, 1);
  layout->addLayout(lengthRow);

  connect(m_edit, &QPlainTextEdit::textChanged, this, &CZipInfoCommentDlg::OnTextChanged);
  connect(m_load, &QAbstractButton::clicked, this, &CZipInfoCommentDlg::OnLoadFromFile);
  connect(m_remove, &QAbstractButton::clicked, this, &CZipInfoCommentDlg::OnRemove);
  // Puts the page in its empty, unmodified state; it touches the editor, labels and buttons, so
  // they must all exist by now.
  SetComment(QString());
}

CZipInfoCommentDlg::~CZipInfoCommentDlg() {
  // Written when the page is destroyed, so the folder is kept whether the dialog ended with OK or
  // not. If nothing was loaded, this is the folder read at construction.
  CommentFolderSetting({}).Write(parvel_ui::ProfileKey(), m_initialFolder.toStdString());
}

// Sets the starting point that later edits are measured from, and clears the modified flag.
// m_comment takes the argument itself, not the editor's text, so "\r\n" line ends survive until
// the first edit replaces them with the editor's "\n". The text is not trimmed to the limit here.
void CZipInfoCommentDlg::SetComment(const QString& comment) {
  // setPlainText emits textChanged before it returns; without the flag, OnTextChanged would treat
  // the caller's comment as a user's edit.
  m_filling = true;
  m_comment = comment;
  m_edit->setPlainText(comment);
  m_filling = false;
  m_modified = false;
  m_edit->setReadOnly(!m_editable);
  m_edit->setEnabled(m_editable);
  m_load->setEnabled(m_editable);
  m_remove->setEnabled(m_editable && !comment.isEmpty());
  m_length->setText(zip_info::CommentLengthText(comment, false));
  m_lengthCaption->setText(CStringTable::Load(text::LengthOriginal));
  m_icon->setPixmap(CommentIcon(this, !comment.isEmpty()));
}

QString CZipInfoCommentDlg::LengthText() const { return m_length->text(); }

void CZipInfoCommentDlg::OnTextChanged() {
  if (m_filling) return;
  // Typing or pasting stops at what the archive's comment field can hold.
  const QString typed = m_edit->toPlainText();
  // The limit is in encoded bytes: 70,000 plain ASCII letters are cut to 65,535, but a text of
  // two-byte characters is cut after 32,767 of them.
  const QString fitting = zip_info::FitComment(typed);
  // The editor is refilled only when something was cut, because setPlainText discards the undo
  // history and the cursor position. m_filling stops the refill from calling this slot again.
  if (fitting != typed) {
    m_filling = true;
    m_edit->setPlainText(fitting);
    // setPlainText leaves the cursor at the start; at the end, further typing continues where the
    // text was cut.
    m_edit->moveCursor(QTextCursor::End);
    m_filling = false;
  }
  UpdateComment(text::LengthModified);
}

// The common last step of typing, loading and removing. It reads the comment from the editor, so
// the editor must hold the final text before the call. The new text is not compared with the old
// one: typing a letter and deleting it still counts as modified.
void CZipInfoCommentDlg::UpdateComment(int captionId) {
  m_modified = true;
  m_comment = m_edit->toPlainText();
  m_length->setText(zip_info::CommentLengthText(m_comment, true));
  m_lengthCaption->setText(CStringTable::Load(captionId));
  m_remove->setEnabled(m_editable && !m_comment.isEmpty());
  m_icon->setPixmap(CommentIcon(this, !m_comment.isEmpty()));
}

void CZipInfoCommentDlg::OnRemove() {
  // With nothing to erase, the question is not asked.
  if (m_edit->toPlainText().isEmpty()) return;
  CWarnMessageBoxOnOff box(text::WarningCaption, text::RemoveQuestion, QStringLiteral("AskToRemoveCommentaryA"), this);
  if (box.DoModal() == IDOK) RemoveComment();
}

// Clears without asking, as OnRemove has already done so. The guard keeps OnTextChanged from
// running first with the "modified" caption, so the page is updated once, with the "removed" one.
void CZipInfoCommentDlg::RemoveComment() {
  m_filling = true;
  m_edit->clear();
  m_filling = false;
  UpdateComment(text::LengthRemoved);
}

void CZipInfoCommentDlg::OnLoadFromFile() {
  CXTendedFileDlg dialog(true, QStringLiteral("txt"), QString(), 0,
                         QStringLiteral("Text files (*.txt)|*.txt|All Files (*.*)|*.*||"), this);
  dialog.SetInitialFolder(m_initialFolder);
  dialog.SetTitle(CStringTable::Load(text::LoadTitle));
  if (dialog.DoModal() != IDOK) return;
  // Remembered before the file is checked, so the next prompt starts in this folder even if the
  // file is refused.
  m_initialFolder = QFileInfo(dialog.PathName()).absolutePath();
  LoadCommentFile(dialog.PathName());
}

bool CZipInfoCommentDlg::LoadCommentFile(const QString& path) {
  QFile file(path);
  // The size is checked before the file is opened, so an oversized file is never read into memory.
  // A missing file has size 0 and counts as Empty, which returns without a message.
  switch (zip_info::CheckCommentFileSize(file.size())) {
    case zip_info::CommentFile::Empty:
      return false;
    case zip_info::CommentFile::TooLarge: {
      CWarnMessageBoxOnOff box(text::WarningCaption, text::TooLarge, QStringLiteral("CommentLoadError"), this, path, -1,
                               true, 1);
      box.SetDetailText(text::TooLargeDetail);
      box.SetIconKind(2);
      box.DoModal();
      return false;
    }
    case zip_info::CommentFile::Usable:
      break;
  }
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QString comment = zip_info::CommentFromFileBytes(file.readAll());
  // The size on disk does not settle the encoded size. A file of 40,000 bytes 0xE9 passes the
  // first check, is read as Latin-1, and needs 80,000 bytes in UTF-8, so the decoded text is
  // checked again.
  if (zip_info::CheckComment(comment) != zip_info::CommentCheck::Fits) {
    QMessageBox::warning(this, windowTitle(),
                         tr("'%1' cannot be used as the comment: it holds the bytes that mark the end of a ZIP "
                            "archive, or it is longer than 65,535 bytes once written.")
                             .arg(path));
    return false;
  }
  // The text is already known to fit, so OnTextChanged has nothing to trim and UpdateComment is
  // called once, directly.
  m_filling = true;
  m_edit->setPlainText(comment);
  m_filling = false;
  UpdateComment(text::LengthModified);
  return true;
}

// The pages start without a parent; addTab hands them to the tab widget, and the layout set on the
// dialog adopts the tab widget and buttons, so Qt deletes them all with the dialog.
CZipInfoDialog::CZipInfoDialog(QWidget* parent, const ArchiveInfoRecord* info)
    : CParvelOstrelGradientDlg(kInfoTemplate, parent),
      m_tabs(new QTabWidget),
      m_general(new CZipInfoGeneralPage(info, nullptr)),
      m_commentPage(new CZipInfoCommentDlg(info, nullptr)) {
  setWindowTitle(QStringLiteral("Parvel Quendar v10 - ZIP File Information"));
  m_tabs->addTab(m_general, style()->standardIcon(QStyle::SP_MessageBoxInformation), QStringLiteral("General"));
  m_tabs->addTab(m_commentPage, style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Comment"));
  m_tabs->setCurrentIndex(0);
  auto* ok = new CImageButton(QStringLiteral("OK"), nullptr, kImageButtonHoverPush);
  ok->setObjectName("ok");
  ok->setFont(parvel_ui::BoldSharedFont());
  ok->SetDefaultButton(true);
  SetDefaultButton(ok);
  // Help has no topic of its own yet; the button is there as the dialog has always shown it.
  auto* help = new CImageButton(QStringLiteral("&Help"), nullptr, kImageButtonHoverPush);
  help->setObjectName("help");
  for (CImageButton* button : {ok, help}) button->setMinimumWidth(84);
  connect(ok, &QAbstractButton::clicked, this, &CZipInfoDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(help);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tabs, 1);
  layout->addLayout(buttons);
  m_footerText = QStringLiteral("Parvel Quendar v10");
  CreateDialogFont(QStringLiteral("Tahoma"), 21, 700, true, false);
  SetFooterAnchor(ok);
  SetCaptionDrag(true);
  setMinimumWidth(520);
}

// Only a modified comment is checked, so an archive that already carries these bytes can still be
// viewed and closed with OK. Length needs no test here: typing is trimmed and a loaded file is
// checked before it reaches the editor. The signature does need one, since trimming looks at
// length alone.
void CZipInfoDialog::accept() {
  if (m_commentPage->IsModified() &&
      zip_info::CheckComment(m_commentPage->Comment()) == zip_info::CommentCheck::HoldsEndSignature) {
    QMessageBox::warning(this, windowTitle(),
                         tr("This comment holds the bytes that mark the end of a ZIP archive; readers could take "
                            "them for the archive's end. Change the comment before saving it."));
    return;
  }
  CParvelOstrelGradientDlg::accept();
}
