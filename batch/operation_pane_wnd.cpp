/*
 * Runs one batch command over the selected archives of the frame's active list and records each
 * step in a log tree. OnOperationsCommand settles the questions first, then opens the frame's
 * operation scope and handles the archives one by one. AddOperationLogRow gets code -1 before an
 * archive is worked on, which appends a top-level row kept in m_startRow, and the result
 * afterwards, which updates that row and hangs a detail row below it. While encoding,
 * OperationEncodeCallback calls the same function between those two and lets the event loop run,
 * so a command can arrive in the middle of a batch and has to be turned away.
 */
#include "batch/operation_pane_wnd.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QSplitter>
#include <QStandardItemModel>
#include <QToolBar>
#include <QTreeView>
#include <QTreeWidget>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "batch/batch_frame_rules.h"
#include "batch/batch_texts.h"
#include "batch/batch_frame_services.h"
#include "common/utility/made_folders.h"
#include "batch/unzip_to_dlg.h"
#include "batch/uu_xx_encoder.h"
#include "batch/zip_list_view.h"
#include "common/ui/widgets/string_table.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "common/utility/utility_kit_files.h"
#include "common/utility/utility_kit_paths.h"
#include "common/records/zip_result_text.h"
#include "platform/registry/registry_store.h"
#include "platform/shell/launcher.h"
#include "platform/zipkit/zip_result.h"
#include "platform/ui/system_colours.h"
#include "platform/ui/theme_icons.h"

namespace {

// Stop in the progress window reaches the kit as a hook that says stop (40); the kit's own cancel is 48.
bool StoppedByPerson(qint64 result) { return result == zipkit::kStopped || result == 48; }
// Decides between one failed archive and the end of the batch: -1 and the stop codes end it, while
// any other error, say 9, lets the next archive run.
bool EndsBatch(int result) { return result == -1 || StoppedByPerson(result); }

// The order of the log's columns. kLogColumns stands last and so equals their number, 5; the
// header labels, the widths and the items of a new row have to follow the same order.
enum LogColumn { kLogImage, kLogOperation, kLogName, kLogResult, kLogComment, kLogColumns };

// The pictures of the log's rows.
enum LogImage { kImageError = 3, kImageDone = 4, kImageRunning = 5, kImageStopped = 6, kImageDetail = 10 };

// Travels through the encoder as a void pointer and comes back in OperationEncodeCallback. It
// lives on the stack of the batch loop, so it is valid only until the encode call returns.
struct EncodeContext {
  COperationPaneWnd* pane;
  BatchCommand operation;
};

QString OperationText(BatchCommand operation) {
  switch (operation) {
    case BatchCommand::UnZip:
      return QStringLiteral("Extracting ZIP");
    case BatchCommand::Test:
      return QStringLiteral("Testing ZIP");
    case BatchCommand::Delete:
      return QStringLiteral("Deleting ZIP");
    case BatchCommand::UuEncode:
      return QStringLiteral("UU Encoding File");
    case BatchCommand::XxEncode:
      return QStringLiteral("XX Encoding File");
    // OnOperationsCommand logs only the five commands above; this is the fallback for any other
    // value.
    default:
      return QStringLiteral("Operation");
  }
}

// A code outside the table takes the text of entry 1, so -5 and kZipResultTextCount itself both
// show that one. The range is tested on the 64-bit value before the cast, as a large code cut down
// to int could land on a valid index.
QString ZipResultText(qint64 code) {
  return QString::fromLatin1(ZipResultTextTable(code >= 0 && code < kZipResultTextCount ? static_cast<int>(code) : 1));
}

QIcon LogIcon(LogImage image) {
  switch (image) {
    case kImageError:
      return ThemeIcon("dialog-error", QStyle::SP_MessageBoxCritical);
    case kImageDone:
      return ThemeIcon("emblem-ok", QStyle::SP_DialogApplyButton);
    case kImageRunning:
      return ThemeIcon("media-playback-start", QStyle::SP_MediaPlay);
    case kImageStopped:
      return ThemeIcon("process-stop", QStyle::SP_BrowserStop);
    // kImageDetail has no case of its own and takes the information picture from here.
    default:
      return ThemeIcon("dialog-information", QStyle::SP_MessageBoxInformation);
  }
}

// The value name has to stay equal to the one the destructor writes, or the width is not carried
// over to the next pane.
int ReadSplitterWidth() { return ReadBatchSetting(registry::Store(), "explrspltcxid", 400); }

}  // namespace

COperationPaneWnd::COperationPaneWnd(IBatchFrameServices* frame)
    : CToolbarPaneWnd(638), m_frame(frame), m_splitterWidth(ReadSplitterWidth()) {
  batch_text::AddBatchTexts();
}

COperationPaneWnd::~COperationPaneWnd() {
  // The splitter has to be measured in this body, before the base classes are torn down and take
  // their child widgets with them. If the child window was never created, the width read at the
  // start is written back unchanged.
  StoreSplitterWidth();
  registry::Store().SetDword(kBatchSettingsKey, "explrspltcxid", static_cast<std::uint32_t>(m_splitterWidth));
}

void COperationPaneWnd::FillToolbar(QToolBar* toolbar) {
  // The frame's own actions: their keys, tips and enabled states are those of the menu's entries.
  if (!m_frame) return;
  using C = BatchCommand;
  // A command for which the frame has no action is left out; the buttons keep the order of this
  // list.
  for (C command : {C::SelectAll, C::DeselectAll, C::InvertSelection, C::UnZip, C::Test, C::Delete})
    if (QAction* action = m_frame->CommandAction(command)) toolbar->addAction(action);
}

// Builds the log and the grid side by side. The splitter is returned without a parent, so the
// caller has to take it over, while the model belongs to the pane. Until this has run m_log and
// m_grid are null, which the other methods check for.
QWidget* COperationPaneWnd::CreateChildWindow() {
  m_splitter = new QSplitter(Qt::Horizontal);
  m_log = new QStandardItemModel(0, kLogColumns, this);
  m_log->setHorizontalHeaderLabels({QString(), QStringLiteral("Operation"), QStringLiteral("ZIP Name"),
                                    QStringLiteral("Result"), QStringLiteral("Comment")});
  m_logView = new QTreeView(m_splitter);
  m_logView->setModel(m_log);
  m_logView->setObjectName(QStringLiteral("operationLog"));
  const int widths[kLogColumns] = {40, 200, 200, 200, 300};
  for (int column = 0; column < kLogColumns; ++column) m_logView->setColumnWidth(column, widths[column]);
  m_logView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_grid = new QTreeWidget(m_splitter);
  m_grid->setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
  m_grid->setRootIsDecorated(false);
  m_splitter->addWidget(m_logView);
  m_splitter->addWidget(m_grid);
  m_splitter->setSizes({m_splitterWidth, 200});
  // The grid keeps the default stretch of 0, so width gained when the pane grows goes to the log.
  m_splitter->setStretchFactor(0, 1);
  m_startRow = nullptr;
  return m_splitter;
}

void COperationPaneWnd::StoreSplitterWidth() {
  // A collapsed log reports a width of 0. That is not kept, or the log would come up invisible the
  // next time.
  if (m_splitter && !m_splitter->sizes().isEmpty() && m_splitter->sizes().front() > 0)
    m_splitterWidth = m_splitter->sizes().front();
}

void COperationPaneWnd::SetGridColors(bool custom) {
  if (!m_grid) return;
  if (!custom) {
    // A default palette sets no colour of its own, so the grid goes back to the inherited ones.
    m_grid->setPalette(QPalette());
    return;
  }
  // Starts from the grid's present palette so that the roles not set below keep their colours.
  QPalette palette = m_grid->palette();
  palette.setColor(QPalette::Base, QColor(247, 243, 233));
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::AlternateBase, QColor(200, 200, 200));
  palette.setColor(QPalette::Mid, QColor(182, 210, 189));
  m_grid->setPalette(palette);
}

int COperationPaneWnd::Ask(const char* valueName, int headline, int message) {
  // The frame receives the question as a closure and decides how it is put; without a frame the
  // box is shown directly. The closure holds references to this call's arguments, so it must not
  // be kept after Ask returns.
  const auto show = [&] {
    CWarnMessageBoxOnOff box(headline, message, valueName, this, QString(), -1, true, 0);
    return box.DoModal();
  };
  return m_frame ? m_frame->Ask(QString::fromLatin1(valueName), show) : show();
}

// A chooser set with SetExtractChooser replaces the dialog and fills the choice itself. After the
// dialog, an empty destination counts as a cancel, so the batch never starts without a folder to
// extract below.
bool COperationPaneWnd::ChooseExtract(ExtractChoice* choice) {
  if (m_chooseExtract) return m_chooseExtract(choice);
  CUnZipToPropertyPg dialog(QDir::homePath(), window(), m_frame);
  if (dialog.DoModal() != IDOK) return false;
  choice->destination = dialog.Destination();
  choice->overwrite = dialog.Options().overwrite;
  choice->recurse = dialog.Options().recurse;
  choice->recreateFolders = dialog.Options().recreateFolders;
  choice->openFolder = dialog.Options().openFolder != 0;
  return !choice->destination.isEmpty();
}

bool COperationPaneWnd::Running() const { return m_frame && m_frame->OperationRunning(); }

void COperationPaneWnd::OnOperationsCommand(BatchCommand id) {
  // A command from the menu while a batch runs would run inside it.
  if (Running()) return;
  if (m_log) m_log->removeRows(0, m_log->rowCount());
  // removeRows has deleted the item this pointed to. It must be null until the next start row, as
  // AddOperationLogRow writes through it.
  m_startRow = nullptr;
  IBatchFrameServices* frame = m_frame;
  CAdvancedItemsListViewReport* list = frame ? frame->GetActiveListView() : nullptr;
  if (!list) return;
  ExtractChoice extract;
  // The selection commands end here, before the check for selected rows, as they need none.
  // Extract asks for its destination here too, so that a cancel leaves before an operation is
  // opened.
  switch (id) {
    case BatchCommand::SelectAll:
      list->SelectAllRows();
      return;
    case BatchCommand::DeselectAll:
      list->SelectNoRows();
      return;
    case BatchCommand::InvertSelection:
      list->InvertSelection();
      return;
    case BatchCommand::UnZip:
      if (!ChooseExtract(&extract)) return;
      break;
    default:
      break;
  }
  // A local copy: the event loop may run during the batch, and the loop must not depend on what
  // the list's rows and selection do meanwhile.
  const std::vector<_ZIP_SEARCH_VECTOR_ITEM> selected = list->SelectedRecords();
  if (selected.empty()) {
    Ask("SelectRows", batch_text::NoFilesSelectedHeadline, batch_text::NoFilesSelectedMessage);
    return;
  }
  // Asked once for the whole batch. A refusal does not end the command: every archive is then
  // logged as skipped and its file left alone.
  bool deleteConfirmed = false;
  if (id == BatchCommand::Delete)
    deleteConfirmed = Ask("DeleteAllZipFiles", batch_text::DeleteHeadline, batch_text::DeleteMessage) == IDOK;

  // Opened only after all the questions, so the early returns above have no operation to close.
  COperationScope operation = frame->OpenOperation();
  int result = 0;
  bool extracted = false;
  std::set<std::string> gone;
  std::set<std::string> folders;  // the folders this batch gave its archives, made or taken back
  for (const _ZIP_SEARCH_VECTOR_ITEM& record : selected) {
    // Looks at the result of the archive before this one. After a stop the remaining archives get
    // no log row at all.
    if (EndsBatch(result)) break;
    if (record.m_szZipItemFileName.empty()) continue;
    const QString path = QString::fromStdString(record.Path());
    switch (id) {
      case BatchCommand::UnZip: {
        // A folder of its own for each archive, named after it without its extension and numbered
        // past what stands there or went to an archive before it: two archives of one name never meet.
        const std::string folder = CUtilityKit::FirstFreePath(
            extract.destination.toStdString(), CUtilityKit::ExtractFileName(record.m_szZipItemFileName, false),
            [&folders](const std::string& path) { return folders.count(path) != 0; });
        folders.insert(folder);
        const QString target = QString::fromStdString(folder);
        // The destination is made now that the extraction runs, never while it is chosen, and taken
        // back when the archive gave nothing into it.
        CMadeFolders made;
        made.Create(target.toStdString());
        AddOperationLogRow(id, path, 0, -1, 0, QString(), QString());
        result = list->ExtractZipTo(path, target, extract.recurse, extract.recreateFolders, extract.overwrite);
        if (result != 0) made.RemoveEmpty();
        // Stays true once one archive came out whole, so a later failure does not keep the
        // destination from being opened.
        extracted = extracted || result == 0;
        AddOperationLogRow(id, path, 0, result, 0, QString(), QString());
        break;
      }
      case BatchCommand::Test:
        AddOperationLogRow(id, path, 0, -1, 0, QString(), QString());
        result = list->TestZip(path);
        AddOperationLogRow(id, path, 0, result, 0, QString(), QString());
        break;
      case BatchCommand::Delete:
        if (deleteConfirmed) {
          AddOperationLogRow(id, path, 0, -1, 0, QString(), QString());
          // errno is read at once, as any later library call may overwrite it.
          const int error = std::remove(record.Path().c_str()) == 0 ? 0 : errno;
          AddOperationLogRow(id, path, 0, error, 0, QString(),
                             QString::fromStdString(ReadOnlyFolderNote(record.Path(), error)));
          struct stat info {};
          // The file system decides, not the result of remove: a file that was missing beforehand
          // counts as gone too. lstat does not follow links, so a link whose target is missing
          // still counts as present, and an error other than ENOENT leaves the row in the list.
          if (::lstat(record.Path().c_str(), &info) != 0 && errno == ENOENT) gone.insert(record.Path());
        } else {
          AddOperationLogRow(id, path, 0, -1, 0, QString(), QString());
          AddOperationLogRow(id, path, 0, 0, 0, path, QStringLiteral("Files Skipped"));
        }
        // The codes of a delete are errno values, not results of the kit. Left in place, an errno
        // of 40 would read as a stop in EndsBatch and cut the batch short.
        result = 0;
        break;
      case BatchCommand::UuEncode:
      case BatchCommand::XxEncode: {
        AddOperationLogRow(id, path, 0, -1, 0, QString(), QString());
        EncodeContext context{this, id};
        QString written;
        result = id == BatchCommand::UuEncode
                     ? list->EncodeZipUU(path, QString(), OperationEncodeCallback, &context, &written)
                     : list->EncodeZipXX(path, QString(), OperationEncodeCallback, &context, &written);
        AddOperationLogRow(
            id, path, 0, result, 0, QString(),
            result == 0 ? QString() : QString::fromStdString(ReadOnlyFolderNoteOf(written.toStdString())));
        break;
      }
      default:
        break;
    }
  }
  // The rows of archives that are gone by now go too, in both lists, so that none stays to be chosen.
  if (id == BatchCommand::Delete && !gone.empty()) {
    // The casts give both pointers the one type a braced list needs; either may be null when its
    // list does not exist.
    for (CAdvancedItemsListViewReport* shown :
         {static_cast<CAdvancedItemsListViewReport*>(frame->GetExplorerListView(false)),
          static_cast<CAdvancedItemsListViewReport*>(frame->GetSearchResultView(false))})
      if (shown) shown->Model()->RemoveRowsOf(gone);
  }
  // Closed by hand so that the operation is over before another program opens the folder.
  operation.Close();
  // Once for the whole batch, as every archive went below the one destination. Nothing is reported
  // when the desktop cannot show it: the files are there all the same.
  if (id == BatchCommand::UnZip && extract.openFolder && extracted)
    shell::OpenTarget(extract.destination.toStdString());
}

// With step 0, code is the result of the whole archive. With an encoder step, value and code
// change meaning: the ends of the item's range at Start, part and number of parts at End, bytes
// done and in total at Progress. So End with 2 and 3 writes "part 2 of 3". A result without a
// start row before it is dropped.
void COperationPaneWnd::AddOperationLogRow(BatchCommand op, const QString& path, qint64 value, qint64 code, int step,
                                           const QString& text, const QString& comment) {
  if (!m_log) return;
  const QString name =
      path.isEmpty() ? QString() : QString::fromStdString(CUtilityKit::ExtractFileName(path.toStdString()));
  QString operation = OperationText(op);
  const auto row = [](LogImage image, const QString& op, const QString& zip, const QString& result,
                      const QString& note) {
    QList<QStandardItem*> items;
    items << new QStandardItem(LogIcon(image), QString()) << new QStandardItem(op) << new QStandardItem(zip)
          << new QStandardItem(result) << new QStandardItem(note);
    return items;
  };
  if (code == -1) {
    QList<QStandardItem*> start = row(kImageRunning, operation, name, text, QStringLiteral("...in progress"));
    start[kLogComment]->setToolTip(
        QStringLiteral("Press Cancel to Stop or skip to advance to next selected file in list"));
    m_log->appendRow(start);
    // The model takes over the items themselves rather than copies, so this pointer stays good
    // until the rows are removed.
    m_startRow = start.front();
    m_partCount = 0;
    return;
  }
  // Only a nonzero step tells a report from inside the encoder from its final result, which
  // arrives with the same operation and step 0.
  const bool encoding = (op == BatchCommand::UuEncode || op == BatchCommand::XxEncode) && step != 0;
  QString resultText, detail, startComment;
  QString rowName = name;
  // The person's own Cancel or Stop is no failure: the row says it was stopped, without the error's look.
  const bool stopped = !encoding && StoppedByPerson(code);
  if (!encoding) {
    if (code == 0) {
      resultText = QStringLiteral("Return OK!");
      startComment = comment.isEmpty() ? QStringLiteral("Comment:: No Errors Encountered") : comment;
    } else if (stopped) {
      resultText = QStringLiteral("Stopped");
      startComment = QStringLiteral("Operation has been canceled, at user request!");
    } else {
      resultText = QStringLiteral("Return Error Code %1").arg(code);
      // A delete brings an errno value, which would find an unrelated text in the table of ZIP
      // results.
      startComment = op == BatchCommand::Delete ? QStringLiteral("Error deleting the file!") : ZipResultText(code);
      // The cause, where it is known, beside the result's own text.
      if (!comment.isEmpty()) startComment += QStringLiteral(": ") + comment;
    }
    if (!comment.isEmpty()) detail = comment;
  } else {
    IBatchFrameServices* frame = m_frame;
    const QString word = op == BatchCommand::UuEncode ? QStringLiteral("UU") : QStringLiteral("XX");
    const QString extension = op == BatchCommand::UuEncode ? QStringLiteral(".uue") : QStringLiteral(".xxe");
    rowName = text;
    switch (step) {
      case EncoderCode::Start: {
        operation = QStringLiteral("Initializing %1 Encoding Engine").arg(word);
        const QString plain = path + extension;
        // Only the file names are compared, not their folders. For a.zip the plain name is
        // a.zip.uue; when the encoder reports any other name, the row tells of the renaming.
        if (QFileInfo(text).fileName() != QFileInfo(plain).fileName())
          detail = QStringLiteral("File '%1' already exists, renamed to '%2'").arg(plain, text);
        if (frame) frame->SetItemProgressRange(static_cast<int>(value), static_cast<int>(code));
        break;
      }
      case EncoderCode::End:
        operation = QStringLiteral("Creating %1 Encoded File, part %2 of %3").arg(word).arg(value).arg(code);
        m_partCount = static_cast<int>(code);
        if (code == 1) detail = QStringLiteral("This is not a multi-volume %1 Encoding file").arg(word);
        if (frame) frame->SetItemProgress(0);
        break;
      case EncoderCode::Progress:
        if (frame) {
          // Bytes in KiB so that files beyond 2 GiB fit the bars.
          const int done = static_cast<int>(value / 1024), total = static_cast<int>(code / 1024);
          // The first report, with nothing done yet, sets the range before the position is set.
          // For a file of 5 GiB the range is 0 to 5242880, and 3 GiB done give 3145728, both well
          // within an int.
          if (value == 0) frame->SetTotalProgressRange(0, total);
          frame->SetTotalProgress(done);
        }
        // Progress moves the bars only; a row for each report would flood the log.
        return;
      default:
        break;
    }
  }
  // Checked before the detail items are built, as nothing owns them until appendRow hands them to
  // the model.
  if (!m_startRow) return;
  QList<QStandardItem*> details = row(kImageDetail, operation, rowName, resultText, detail);
  details[kLogComment]->setToolTip(QStringLiteral("Click + for moreinformation on this operation"));
  const int startIndex = m_startRow->row();
  // Encoder steps add only a detail row. The start row keeps its running picture until the final
  // result comes with step 0.
  if (!encoding) {
    m_log->item(startIndex, kLogResult)->setText(resultText);
    m_log->item(startIndex, kLogComment)->setText(startComment);
    // A stopped run did not finish: it takes neither the tick of a done one nor the mark of an error.
    m_startRow->setIcon(LogIcon(code == 0 ? kImageDone : stopped ? kImageStopped : kImageError));
    QFont font = m_startRow->font();
    font.setBold(code != 0 && !stopped);
    for (int column = 0; column < kLogColumns; ++column) m_log->item(startIndex, column)->setFont(font);
  }
  m_startRow->appendRow(details);
  if (m_logView) m_logView->expand(m_startRow->index());
}

// Runs inside the encode call, on the thread that started the batch. Handling events here keeps
// the window painted and Cancel heard between two reports; without a context or pane it does
// nothing.
void OperationEncodeCallback(std::int32_t step, std::int64_t first, std::int64_t second, const char* sourcePath,
                             const char* outputPath, void* context) {
  auto* encode = static_cast<EncodeContext*>(context);
  if (!encode || !encode->pane) return;
  encode->pane->AddOperationLogRow(encode->operation, QString::fromUtf8(sourcePath), first, second, step,
                                   QString::fromUtf8(outputPath), QString());
  QCoreApplication::processEvents();
}
