/*
 * Holds the form of a ZIP file search, runs the search and keeps sets of its fields as named
 * projects. A SearchForm carries the values: Form() reads it from the widgets for a search or a
 * save, and SetForm() writes a loaded one back. OnSearchNow runs the whole search within its own
 * call and gets finds, entered folders and the question whether to stop through hooks. The stop
 * hook lets the event loop run, so a second press of the button enters OnSearchNow again, where
 * m_running turns it into a request to stop. Once a search is started, EndSearch has to follow to
 * give the controls back.
 */
#include "batch/search_pane.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "batch/batch_frame_rules.h"
#include "batch/batch_texts.h"
#include "batch/batch_frame_services.h"
#include "batch/search_project_dlgs.h"
#include "batch/zip_list_view.h"
#include "batch/zip_search.h"
#include "common/settings/history_values.h"
#include "common/ui/widgets/balloon_help.h"
#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/widgets/string_table.h"
#include "common/ui/widgets/transparent_static.h"
#include "common/ui/dialogs/warn_message_box.h"
#include "platform/ui/shared_font.h"
#include "platform/ui/theme_icons.h"

namespace {

// Only a text shown in the project box at the start; no project is loaded by it.
constexpr const char* kDefaultProject = "SearchZipFilesOnDiskC";
// Milliseconds between two passes through the event loop while a search runs.
constexpr qint64 kEventPassInterval = 40;

// The table's "%s" and "%ld" filled in.
QString Fill(int id, const QString& text, int number = 0) {
  // Both placeholders are replaced wherever they occur, and a text without them comes back
  // unchanged. Callers can therefore pass a number or an empty text whichever message they pick.
  QString format = CStringTable::Load(id);
  format.replace(QStringLiteral("%s"), text);
  format.replace(QStringLiteral("%ld"), QString::number(number));
  return format;
}

// The group decides where the box keeps its history, so boxes with different groups do not mix
// their entries.
CMyHistoryComboBox* HistoryBox(QWidget* parent, const char* group) {
  auto* box = new CMyHistoryComboBox(parent);
  box->m_keyPath = ComboHistory::GroupKey(group);
  return box;
}

}  // namespace

CQuorlixSearchZipsPane::CQuorlixSearchZipsPane(IBatchFrameServices* frame, QWidget* parent)
    : QWidget(parent), m_frame(frame) {
  batch_text::AddBatchTexts();
  m_background.LoadSchemeColours();
  registry::Store store;
  m_settings.Load(store);

  m_lookIn = new CMyHistoryComboBoxExtended(this);
  m_lookIn->m_keyPath = "Software\\Parvel\\Parvel Ostrel Common\\ComboBxsEx\\LookIntoZIPSearch";
  m_lookIn->setToolTip(QStringLiteral("Folder Location to start the ZIP Search"));
  m_named = HistoryBox(this, "SearchIntoZIPSearch");
  m_subfolders = new QCheckBox(QStringLiteral("&Include Subfolders"), this);
  m_subfolders->setChecked(true);
  m_subfolders->setToolTip(QStringLiteral("Expand Your Search by looking into SubFolders (search recursively)!"));
  auto* browse = new QPushButton(ThemeIcon("folder-open", QStyle::SP_DirOpenIcon), QString(), this);
  browse->setToolTip(QStringLiteral("Browse for a different folder"));
  m_containing = HistoryBox(this, "SearchOnlyContainingZIPSearch");
  m_containing->addItems({"*.txt", "*.doc", "instal*.exe", "setup*.exe", "*.htm?"});
  // Adding entries to an empty combo box makes the first one current. Without this line the form
  // would start with "*.txt" as a filter on the contents.
  m_containing->setEditText(QString());
  m_project = HistoryBox(this, "SaveZipSearchesProjects");
  m_project->setObjectName(QStringLiteral("project"));
  for (const std::string& name : search_projects::Names(store)) m_project->addItem(QString::fromStdString(name));
  auto* open = new QPushButton(QStringLiteral("&Open Search"), this);
  auto* save = new QPushButton(QStringLiteral("&Save"), this);
  m_delete = new QPushButton(QStringLiteral("&Delete"), this);
  m_useAtLeast = new QCheckBox(QStringLiteral("Size at least"), this);
  m_atLeast = HistoryBox(this, "FilterFileSizeAtLeast");
  m_useAtMost = new QCheckBox(QStringLiteral("Size at most"), this);
  m_atMost = HistoryBox(this, "FilterFileSizeAtMost");
  auto* clear = new QPushButton(QStringLiteral("&Clear Form"), this);
  m_search = new QPushButton(QStringLiteral("Search &Now"), this);
  m_search->setObjectName(QStringLiteral("searchNow"));
  m_search->setFont(parvel_ui::BoldSharedFont());
  auto* leastUnit = new QLabel(QStringLiteral("KB"), this);
  auto* mostUnit = new QLabel(QStringLiteral("KB"), this);

  auto* heading = new CTransparentStatic(QStringLiteral("Search for ZIP Files"), this);
  heading->setFont(parvel_ui::BoldSharedFont());
  const auto hint = [this](const char* text) {
    auto* label = new QLabel(QString::fromLatin1(text), this);
    label->setWordWrap(true);
    return label;
  };
  auto* grid = new QGridLayout;
  // Widgets that share a line use the plain row, and the last one of the line carries row++. A
  // widget added to a line has to keep to this, or everything after it shifts.
  int row = 0;
  grid->addWidget(heading, row++, 0, 1, 3);
  grid->addWidget(hint("Enter your ZIP files search basic parameters, like file name and where to look for:"), row++, 0,
                  1, 3);
  auto* namedLabel = new QLabel(QStringLiteral("&Named:"), this);
  namedLabel->setBuddy(m_named);
  grid->addWidget(namedLabel, row, 0);
  grid->addWidget(m_named, row++, 1, 1, 2);
  auto* lookInLabel = new QLabel(QStringLiteral("&Look In:"), this);
  lookInLabel->setBuddy(m_lookIn);
  grid->addWidget(lookInLabel, row, 0);
  grid->addWidget(m_lookIn, row, 1);
  grid->addWidget(browse, row++, 2);
  grid->addWidget(m_subfolders, row++, 0, 1, 3);
  grid->addWidget(new CTransparentStatic(QStringLiteral("Search for Files in ZIP:"), this), row++, 0, 1, 3);
  grid->addWidget(hint("Enter a file name filter, so that a more extensice search is performed while looking for ZIP "
                       "files that contain files that match this criteria:"),
                  row++, 0, 1, 3);
  grid->addWidget(m_containing, row++, 0, 1, 3);
  grid->addWidget(new CTransparentStatic(QStringLiteral("ZIP Searches"), this), row++, 0, 1, 3);
  grid->addWidget(hint("Chose a predefined search or load the parameters from a previously saved ZIP files search "
                       "project:"),
                  row++, 0, 1, 3);
  grid->addWidget(m_project, row++, 0, 1, 3);
  auto* projectButtons = new QHBoxLayout;
  projectButtons->addWidget(open);
  projectButtons->addWidget(save);
  projectButtons->addWidget(m_delete);
  grid->addLayout(projectButtons, row++, 0, 1, 3);
  grid->addWidget(new CTransparentStatic(QStringLiteral("File Filters"), this), row++, 0, 1, 3);
  grid->addWidget(hint("Enter More Filtering Information, so that for example, the search files could be no more or no "
                       "less than these specified sizes!"),
                  row++, 0, 1, 3);
  grid->addWidget(m_useAtLeast, row, 0);
  grid->addWidget(m_atLeast, row, 1);
  grid->addWidget(leastUnit, row++, 2);
  grid->addWidget(m_useAtMost, row, 0);
  grid->addWidget(m_atMost, row, 1);
  grid->addWidget(mostUnit, row++, 2);
  // The fields scroll in a short or narrow pane, never cut; Clear Form and Search Now stay below them in
  // sight.
  auto* fields = new QWidget;
  fields->setAutoFillBackground(false);
  auto* fieldsLayout = new QVBoxLayout(fields);
  fieldsLayout->setContentsMargins(8, 6, 8, 2);
  fieldsLayout->addLayout(grid);
  fieldsLayout->addStretch(1);
  grid->setColumnStretch(1, 1);
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("searchFields"));
  scroll->setFrameShape(QFrame::NoFrame);
  // Without this the form would keep its own size instead of following the width of the pane.
  scroll->setWidgetResizable(true);
  scroll->setWidget(fields);
  scroll->viewport()->setAutoFillBackground(false);
  auto* actions = new QHBoxLayout;
  actions->setContentsMargins(8, 4, 8, 6);
  actions->addWidget(clear);
  actions->addStretch(1);
  actions->addWidget(m_search);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(scroll, 1);
  layout->addLayout(actions);

  // The boxes take the pane's width rather than ask for their longest entry's.
  for (QComboBox* box : findChildren<QComboBox*>()) {
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(6);
  }
  // Tab walks the form as it reads: Named above Look In and its browse button.
  setTabOrder(m_named, m_lookIn);
  setTabOrder(m_lookIn, browse);
  setTabOrder(browse, m_subfolders);
  // What is greyed out while a search runs. m_search is missing on purpose: it serves as the Stop
  // button then and has to stay usable.
  m_controls = {m_lookIn,    m_named, m_containing, m_project, m_atLeast, m_atMost, m_subfolders, m_useAtLeast,
                m_useAtMost, clear,   browse,       open,      save,      m_delete, leastUnit,    mostUnit};
  m_lookIn->setEditText(QDir::homePath());
  m_named->setEditText(QStringLiteral("*.zip"));
  m_project->setEditText(QString::fromLatin1(kDefaultProject));

  connect(m_search, &QPushButton::clicked, this, &CQuorlixSearchZipsPane::OnSearchNow);
  connect(clear, &QPushButton::clicked, this, &CQuorlixSearchZipsPane::OnClearForm);
  connect(browse, &QPushButton::clicked, this, &CQuorlixSearchZipsPane::OnBrowseLookIn);
  connect(open, &QPushButton::clicked, this, &CQuorlixSearchZipsPane::OnOpenSearchProject);
  connect(save, &QPushButton::clicked, this, &CQuorlixSearchZipsPane::OnSaveSearchProject);
  connect(m_delete, &QPushButton::clicked, this, &CQuorlixSearchZipsPane::OnDeleteSearchProject);
  // textActivated comes only from a choice made by the person, not from setEditText, so the
  // handlers can put a name into the box without loading the project again.
  connect(m_project, &QComboBox::textActivated, this, &CQuorlixSearchZipsPane::OnSearchProjectSelected);
  // Enter in a box of the search itself starts it, as the form's default button would.
  for (QComboBox* box :
       {static_cast<QComboBox*>(m_named), static_cast<QComboBox*>(m_lookIn), static_cast<QComboBox*>(m_containing),
        static_cast<QComboBox*>(m_atLeast), static_cast<QComboBox*>(m_atMost)})
    connect(box->lineEdit(), &QLineEdit::returnPressed, this, [this] {
      // While a search runs OnSearchNow would take the call as a stop, so Enter is ignored then.
      // The enabled state brings in the rule of UpdateButtons that Named and Look In are both
      // filled.
      if (!m_running && m_search->isEnabled()) OnSearchNow();
    });
  // The buttons follow the fields for as long as the pane lives.
  for (QComboBox* box :
       {static_cast<QComboBox*>(m_lookIn), static_cast<QComboBox*>(m_named), static_cast<QComboBox*>(m_project)})
    connect(box, &QComboBox::editTextChanged, this, &CQuorlixSearchZipsPane::UpdateButtons);
  // The starting texts were set before the signals were connected, so the buttons are brought in
  // line once by hand.
  UpdateButtons();
}

// Writes back the settings that the constructor loaded.
CQuorlixSearchZipsPane::~CQuorlixSearchZipsPane() {
  registry::Store store;
  m_settings.Save(store);
}

void CQuorlixSearchZipsPane::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  m_background.Paint(painter, rect());
}

void CQuorlixSearchZipsPane::UpdateButtons() {
  // During a search the button means Stop and must not be switched off because a field is empty.
  if (!m_running) m_search->setEnabled(!m_named->currentText().isEmpty() && !m_lookIn->currentText().isEmpty());
  m_delete->setEnabled(!m_project->currentText().isEmpty());
}

void CQuorlixSearchZipsPane::EnableSearchControls(bool enable) {
  for (QWidget* control : m_controls) control->setEnabled(enable);
  // The loop has just enabled everything, Delete included, even with no project named; this puts
  // the rules of the fields back. m_running has to be false by now, or the search button is passed
  // over.
  if (enable) UpdateButtons();
}

// The size limits stay the text that was typed, so a project gives back the same entry. They
// become numbers only in OnSearchNow.
SearchForm CQuorlixSearchZipsPane::Form() const {
  SearchForm form;
  form.lookIn = m_lookIn->currentText().toStdString();
  form.namePattern = m_named->currentText().toStdString();
  form.atLeast = m_atLeast->currentText().toStdString();
  form.atMost = m_atMost->currentText().toStdString();
  form.containing = m_containing->currentText().toStdString();
  form.includeSubfolders = m_subfolders->isChecked();
  form.useAtLeast = m_useAtLeast->isChecked();
  form.useAtMost = m_useAtMost->isChecked();
  return form;
}

// Setting the texts fires editTextChanged, so the buttons follow by themselves. The project's name
// is not part of the form; callers set it separately.
void CQuorlixSearchZipsPane::SetForm(const SearchForm& form) {
  m_lookIn->setEditText(QString::fromStdString(form.lookIn));
  m_named->setEditText(QString::fromStdString(form.namePattern));
  m_containing->setEditText(QString::fromStdString(form.containing));
  m_subfolders->setChecked(form.includeSubfolders);
  m_useAtLeast->setChecked(form.useAtLeast);
  m_useAtMost->setChecked(form.useAtMost);
  m_atLeast->setEditText(QString::fromStdString(form.atLeast));
  m_atMost->setEditText(QString::fromStdString(form.atMost));
}

// m_running goes first, as UpdateButtons leaves the search button alone while it is set. m_stop is
// raised here too, so after this call it no longer tells a stopped search from a completed one.
void CQuorlixSearchZipsPane::EndSearch() {
  m_running = false;
  m_stop = true;
  EnableSearchControls(true);
  m_search->setText(QStringLiteral("Start Search"));
  emit runningChanged(false);
}

// The one handler of the search button, which both starts and stops. The starting call returns
// only when the search is over; the stopping call happens inside it, from the event loop.
void CQuorlixSearchZipsPane::OnSearchNow() {
  if (m_running) {
    // The running walk sees the flag at its next entry and returns.
    m_stop = true;
    return;
  }
  IBatchFrameServices* frame = m_frame;
  const SearchForm form = Form();
  // Set before anything below can show a box or run events, so that a further press is already
  // taken as a stop.
  m_running = true;
  emit runningChanged(true);
  if (frame) {
    // The results of the last search are emptied before their tab comes to the front.
    if (CQuorlixSearchListReportView* results = frame->GetSearchResultView(true)) results->ClearItems();
    frame->ShowListTab(1);
  }
  ZipSearchCriteria criteria;
  criteria.folder = form.lookIn;
  criteria.recurse = form.includeSubfolders;
  criteria.namePattern = form.namePattern;
  criteria.containing = form.containing;
  // An unticked limit goes on as 0 whatever its box holds; the text of the box is converted only
  // when the tick is set.
  criteria.minimum = form.useAtLeast ? SizeLimitFromText(form.atLeast) : 0;
  criteria.maximum = form.useAtMost ? SizeLimitFromText(form.atMost) : 0;
  EnableSearchControls(false);
  m_found = 0;
  // The last search left the flag raised in EndSearch. Without this reset the new one would end at
  // the first question of its stop hook.
  m_stop = false;
  const QString lookIn = QString::fromStdString(form.lookIn);
  // The button is disabled with an empty field, but the method checks for itself. Each way out
  // from here on runs EndSearch and then emits searchFinished, so a listener hears of an abandoned
  // search too.
  if (lookIn.isEmpty()) {
    EndSearch();
    emit searchFinished();
    return;
  }
  // False for a path that does not exist as well as for one that names a file.
  if (!QFileInfo(lookIn).isDir()) {
    const auto show = [&] {
      CWarnMessageBoxOnOff box(batch_text::LookInNotValidHeadline, batch_text::LookInNotValidMessage,
                               "LookInFolderNotValid", this, lookIn, 1, true, 0);
      return box.DoModal();
    };
    if ((frame ? frame->Ask(QStringLiteral("LookInFolderNotValid"), show) : show()) == IDOK) OnClearForm();
    EndSearch();
    emit searchFinished();
    return;
  }
  // Changed only now that the folder has passed its check, so a refused search never shows the
  // Stop text.
  m_search->setText(CStringTable::Load(batch_text::StopSearch));
  m_search->setEnabled(true);
  // The hooks refer to local variables of this call, so they are good only while
  // SearchFolderRecursive runs below.
  ZipSearchHooks hooks;
  hooks.found = [&](const _ZIP_SEARCH_VECTOR_ITEM& record) {
    // Counted here rather than in the list, so the total is right without a frame too.
    ++m_found;
    if (frame) frame->AddSearchResultRow(record);
  };
  // The count picks the message: 0 shows the text for nothing found yet, while 3 shows the other
  // one with 3 filled in.
  hooks.entering = [&](const std::string& child, int count) {
    if (frame)
      frame->SetStatusText(
          Fill(count ? batch_text::SearchingFound : batch_text::SearchingNone, QString::fromStdString(child), count));
  };
  // Every pass through the event loop paints the rows added since the last: the events are let in at
  // the first entry and then a few times a second, which keeps the Stop button heard without painting
  // the list once a file.
  QElapsedTimer sincePumped;
  hooks.stop = [&] {
    // The timer is invalid until its first start, so the first question always lets events in. If
    // the hook is then asked after 15, 38 and 45 milliseconds, only the last lets them in again.
    // The timer restarts after the events, so time spent painting does not count towards the
    // interval.
    if (!sincePumped.isValid() || sincePumped.elapsed() >= kEventPassInterval) {
      QCoreApplication::processEvents();
      sincePumped.start();
    }
    // Read after the events were handled, so a press of Stop in this very pass takes effect at
    // once.
    return m_stop;
  };
  SearchFolderRecursive(criteria, hooks);
  if (frame) {
    // Has to come before EndSearch, which raises m_stop for a completed search as well.
    if (m_stop)
      frame->SetStatusText(
          Fill(m_found ? batch_text::SearchStopped : batch_text::SearchStoppedNone, QString(), m_found));
    else
      frame->SetStatusText(
          Fill(m_found ? batch_text::SearchComplete : batch_text::SearchCompleteNone, QString(), m_found));
  }
  // Comes before the signal, so whoever receives searchFinished finds the pane idle and can start
  // another search from there.
  EndSearch();
  emit searchFinished();
}

void CQuorlixSearchZipsPane::OnClearForm() {
  if (m_frame) m_frame->GetSearchResultView(true);
}

void CQuorlixSearchZipsPane::OnBrowseLookIn() {
  const QString chosen =
      QFileDialog::getExistingDirectory(this, QStringLiteral("Browse for a New ZIP Search In Location..."),
                                        QDir::homePath() + QStringLiteral("/Temp/Files/"));
  // A cancelled dialog gives an empty path and leaves both the field and its history alone.
  if (chosen.isEmpty()) return;
  m_lookIn->AddToHistory(chosen, true);
  m_lookIn->setEditText(chosen);
}

// A function in m_askName replaces the dialog. A cancel gives a null string, which
// OnSaveSearchProjectAs takes as no save.
QString CQuorlixSearchZipsPane::AskProjectName() {
  if (m_askName) return m_askName();
  CDravikSaveZipSearchPrj dialog(this);
  return dialog.DoModal() == IDOK ? dialog.Name() : QString();
}

void CQuorlixSearchZipsPane::SaveProject(const QString& name) {
  m_project->setEditText(name);
  registry::Store store;
  // When the store refuses, the name stays in the box, but it gets no entry in the list and no
  // message of success.
  if (!search_projects::Save(store, name.toStdString(), Form())) return;
  // Saving again under a name already listed must not add a second entry. findText compares the
  // whole name with its case, so "Photos" and "photos" are two entries.
  if (m_project->findText(name) < 0) m_project->addItem(name);
  if (m_frame) m_frame->SetStatusText(Fill(batch_text::ProjectSaved, name));
}

void CQuorlixSearchZipsPane::OnSaveSearchProject() {
  const QString name = m_project->currentText();
  if (!name.isEmpty()) return SaveProject(name);
  OnSaveSearchProjectAs();
}

void CQuorlixSearchZipsPane::OnSaveSearchProjectAs() {
  const QString name = AskProjectName();
  if (!name.isEmpty()) SaveProject(name);
}

bool CQuorlixSearchZipsPane::LoadSearchProject(const QString& name) {
  if (name.isNull()) return false;
  // Loaded into a form of its own first, so a project that cannot be read leaves the fields as
  // they were.
  SearchForm form;
  if (!search_projects::Load(registry::Store(), name.toStdString(), &form)) return false;
  SetForm(form);
  return true;
}

// Runs when an entry of the project box is chosen. An empty name or a failed load ends it before
// title, status or balloon name a project that was not loaded.
void CQuorlixSearchZipsPane::OnSearchProjectSelected(const QString& name) {
  if (name.isEmpty() || !LoadSearchProject(name)) return;
  m_project->setEditText(name);
  if (m_frame) {
    m_frame->SetStatusText(Fill(batch_text::ProjectLoaded, name));
    m_frame->SetTitleText(name);
  }
  CBalloonHelp::ShowBalloon(CStringTable::Load(batch_text::ProjectLoadedTitle),
                            Fill(batch_text::ProjectLoadedText, name), m_project->rect().center(),
                            style()->standardIcon(QStyle::SP_MessageBoxInformation), 0, m_project, QString(), 3000);
}

void CQuorlixSearchZipsPane::OnOpenSearchProject() {
  QString name;
  // A function in m_chooseProject stands in for the dialog; from here on both are treated alike,
  // and an empty name means nothing was chosen.
  if (m_chooseProject) {
    name = m_chooseProject();
  } else {
    CDravikOpenZipSearchPrj dialog(this);
    if (dialog.DoModal() == IDOK) name = dialog.ChosenName();
  }
  if (name.isEmpty() || !LoadSearchProject(name)) return;
  m_project->setEditText(name);
  IBatchFrameServices* frame = m_frame;
  if (!frame) return;
  frame->SetStatusText(Fill(batch_text::ProjectOpened, name));
  frame->SetTitleText(name);
  // Here the balloon depends on a setting of the frame, unlike in OnSearchProjectSelected. The
  // status line and the title are set either way.
  if (frame->Settings().searchNoticeFlag == 0)
    CBalloonHelp::ShowBalloon(CStringTable::Load(batch_text::ProjectLoadedTitle),
                              Fill(batch_text::ProjectLoadedText, name), m_project->rect().center(),
                              style()->standardIcon(QStyle::SP_MessageBoxInformation), 0, m_project, QString(), 3000);
}

void CQuorlixSearchZipsPane::OnDeleteSearchProject() {
  const auto show = [this] {
    CWarnMessageBoxOnOff box(batch_text::DeleteProjectHeadline, batch_text::DeleteProjectMessage, "deLeteCurProj", this,
                             QString(), 1, true, 0);
    return box.DoModal();
  };
  if ((m_frame ? m_frame->Ask(QStringLiteral("deLeteCurProj"), show) : show()) != IDOK) return;
  const QString name = m_project->currentText();
  // The button is disabled while the name is empty, but the method can also be called directly,
  // and an empty name must not reach the store.
  if (name.isEmpty()) return;
  registry::Store store;
  search_projects::Delete(store, name.toStdString());
  const int row = m_project->findText(name);
  // A name that was only typed has no row, and findText gives -1; the store was still asked to
  // delete it.
  if (row >= 0) {
    m_project->removeItem(row);
    // Removing the current entry moves the box to a neighbour and shows its name. Putting the old
    // name back keeps the box from pointing at another project, which the next Delete or Save
    // would then hit.
    m_project->setEditText(name);
  }
}
