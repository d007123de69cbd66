/*
 * Shows the favourite archives in a modal dialog and lets the user add, remove, save and open
 * them. The dialog owns the rows in m_favorites and the model reads them straight from there, so
 * each change is followed by Refresh and UpdateCount. Opening the dialog loads the stored rows and
 * puts the current archive on top if it is not among them. Changes stay in memory until
 * OnSaveAndOpen stores them and hands the selected path to the main frame.
 */
#include "desk/shell/frame/favorites_dlg.h"

#include <QAbstractListModel>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QTreeView>
#include <QVBoxLayout>

#include <filesystem>

#include "common/ui/dialogs/warn_message_box.h"
#include "common/ui/widgets/help_topics.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/transparent_static.h"
#include "desk/archive/controller/main_frame_services.h"
#include "desk/commands/desk_texts.h"
#include "platform/ui/settings_store.h"
#include "platform/ui/shared_font.h"
#include "platform/ui/theme_icons.h"

// The favourites as the list shows them: one column of paths.
class FavoritesModel : public QAbstractListModel {
 public:
  explicit FavoritesModel(const CFavoritesList& favorites) : m_favorites(favorites) {}
  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(m_favorites.Rows().size());
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount({})) return {};
    return QString::fromStdString(m_favorites.Rows()[index.row()]);
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole) return QStringLiteral("Name");
    return {};
  }
  // The model keeps no copy and cannot notice a change by itself, so this must follow each change
  // of the favourites. The reset also clears the view's selection, so after an add or a remove no
  // row is selected.
  void Refresh() {
    beginResetModel();
    endResetModel();
  }

 private:
  // Held by reference: the favourites must outlive the model, and their rows are read anew on each
  // call.
  const CFavoritesList& m_favorites;
};

namespace {

constexpr int kFavoritesTemplate = 457;
constexpr const char* kHelpTopic = "explorer favorites_zipfilesdlg.html";
// The order counts: ChooseFile reports a filter by its place from 1, so ZIP is 1, JAR 2 and TGZ 7,
// and OnAdd passes that number to FavoriteWithExtension.
constexpr const char* kAddFilter =
    "ZIP Files (*.zip);;JAR Files (*.jar);;GZ Files (*.gz);;LZH Files (*.lzh);;LHA Files (*.lha);;"
    "TAR Files (*.tar);;TGZ Files (*.tgz)";

CImageButton* MakeButton(const QString& text, const char* name) {
  auto* button = new CImageButton(text);
  button->setObjectName(name);
  button->setMinimumWidth(90);
  return button;
}

}  // namespace

CParvelArchiveFavoritesDlg::CParvelArchiveFavoritesDlg(const QString& currentArchive, IMainFrameServices* frame,
                                                       QWidget* parent)
    : CParvelOstrelGradientDlg(kFavoritesTemplate, parent),
      m_currentArchive(currentArchive),
      m_frame(frame),
      m_columnWidth(kFavoritesColumnSetting.Read(parvel_ui::ProfileKey())),
      m_model(std::make_unique<FavoritesModel>(m_favorites)) {
  setWindowTitle(QStringLiteral("Parvel Quendar Favorites"));
  setWindowFlag(Qt::FramelessWindowHint, true);

  auto* picture = new QLabel;
  picture->setPixmap(ThemeIcon("starred", QStyle::SP_DirHomeIcon).pixmap(32, 32));
  auto* head = new CTransparentStatic(QStringLiteral("Add or Modify Your Favorite\n Parvel Quendar Files List"));
  head->setFont(parvel_ui::BoldSharedFont());
  auto* hint =
      new CTransparentStatic(QStringLiteral("Click Save to Save Favorites List and Open currently selected file"));
  hint->setWordWrap(true);

  m_list = new QTreeView;
  m_list->setObjectName("favorites");
  m_list->setModel(m_model.get());
  m_list->setRootIsDecorated(false);
  // Several rows may be selected for Remove; Save opens only the first of them.
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_list->setMinimumSize(440, 220);
  m_list->setTextElideMode(Qt::ElideMiddle);  // the file name stays readable
  m_count = new CTransparentStatic(QStringLiteral("0 file(s) in favorites."));
  m_count->setObjectName("count");
  m_message = new CTransparentStatic;
  m_message->setObjectName("message");
  m_message->setWordWrap(true);

  m_add = MakeButton(QStringLiteral("&Add ZIP"), "add");
  m_add->SetBitmap(ThemeIcon("list-add", QStyle::SP_FileDialogNewFolder).pixmap(16, 16));
  m_add->setFont(parvel_ui::BoldSharedFont());
  m_remove = MakeButton(QStringLiteral("&Remove"), "remove");
  m_remove->SetBitmap(ThemeIcon("list-remove", QStyle::SP_TrashIcon).pixmap(16, 16));
  m_save = MakeButton(QStringLiteral("&Save"), "save");
  m_save->setFont(parvel_ui::BoldSharedFont());
  m_save->SetDefaultButton(true);
  SetDefaultButton(m_save);
  m_cancel = MakeButton(QStringLiteral("Cancel"), "cancel");
  m_help = MakeButton(QStringLiteral("Help"), "help");
  m_help->setEnabled(HasHelpTopicHandler());

  auto* top = new QHBoxLayout;
  top->addWidget(picture, 0, Qt::AlignTop);
  top->addWidget(head, 1);
  auto* side = new QVBoxLayout;
  side->addWidget(m_add);
  side->addWidget(m_remove);
  side->addStretch();
  auto* middle = new QHBoxLayout;
  middle->addWidget(m_list, 1);
  middle->addLayout(side);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_help);
  buttons->addStretch();
  buttons->addWidget(m_save);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(hint);
  layout->addLayout(middle, 1);
  layout->addWidget(m_count);
  layout->addWidget(m_message);
  layout->addLayout(buttons);

  // A click with Ctrl can also clear the selection, and Remove is then disabled. A selection
  // changed by code sends no click, so OnRemove checks it again.
  connect(m_list, &QTreeView::clicked, this,
          [this] { m_remove->setEnabled(m_list->selectionModel()->hasSelection()); });
  connect(m_list, &QTreeView::doubleClicked, this, &CParvelArchiveFavoritesDlg::OnSaveAndOpen);
  connect(m_save, &CImageButton::clicked, this, &CParvelArchiveFavoritesDlg::OnSaveAndOpen);
  connect(m_add, &CImageButton::clicked, this, &CParvelArchiveFavoritesDlg::OnAdd);
  connect(m_remove, &CImageButton::clicked, this, &CParvelArchiveFavoritesDlg::OnRemove);
  connect(m_cancel, &CImageButton::clicked, this, &QDialog::reject);
  connect(m_help, &CImageButton::clicked, this, [] { ShowHelpTopic(QString::fromLatin1(kHelpTopic)); });
}

// Runs however the dialog was closed, but m_columnWidth changes only in OnSaveAndOpen: after
// Cancel the width read at the start is written back.
CParvelArchiveFavoritesDlg::~CParvelArchiveFavoritesDlg() {
  kFavoritesColumnSetting.Write(parvel_ui::ProfileKey(), m_columnWidth);
}

void CParvelArchiveFavoritesDlg::OnInitDialog() {
  m_list->header()->resizeSection(0, m_columnWidth);
  const std::string current = m_currentArchive.toStdString();
  // Load tells whether the current archive is already a stored favourite; if not, and if there is
  // one, it goes on top in memory only. With stored.zip stored and current.zip given, the rows
  // become current.zip, stored.zip.
  const bool listed = m_favorites.Load(current);
  const bool insert = !listed && !current.empty();
  if (insert) m_favorites.InsertTop(current);
  m_model->Refresh();
  m_message->setText(QString::fromStdString(FavoritesOpeningMessage(listed, current, m_favorites.Rows().empty())));
  UpdateCount();
  // Done after Refresh, whose reset would drop it. Row 0 is the newly offered archive if there was
  // one, so pressing Save at once stores and opens it.
  if (!m_favorites.Rows().empty()) m_list->setCurrentIndex(m_model->index(0, 0));
  CParvelOstrelGradientDlg::OnInitDialog();
}

void CParvelArchiveFavoritesDlg::UpdateCount() {
  const int rows = static_cast<int>(m_favorites.Rows().size());
  m_count->setText(QString::fromStdString(FavoritesCountText(rows)));
  m_remove->setEnabled(rows != 0);
  // Rows past the stored maximum would be lost at the next start.
  m_add->setEnabled(!m_favorites.IsFull());
}

void CParvelArchiveFavoritesDlg::OnSaveAndOpen() {
  m_columnWidth = m_list->header()->sectionSize(0);
  // Saving comes before the checks on the selection, so with no row selected the list is stored
  // and the dialog stays open.
  m_favorites.Save();
  const QModelIndexList selected = m_list->selectionModel()->selectedRows();
  if (selected.isEmpty()) return;
  const std::string path = m_favorites.Rows()[selected.first().row()];
  if (path.empty()) return;
  // The dialog is accepted before anything is opened, so a null frame or an archive already active
  // still ends it with OK.
  accept();
  if (!m_frame) return;
  const std::string active = m_frame->ActiveArchivePath();
  // The paths are compared as archives, not as text: a/./b.zip and a/b.zip count as the same.
  if (!active.empty() && IsSameArchivePath(active, path)) return;
  m_frame->OpenArchive(QString::fromStdString(path), nullptr, true);
}

QString CParvelArchiveFavoritesDlg::ChooseFile(int* filterIndex) {
  if (m_chooseFile) return m_chooseFile(this, filterIndex);
  QFileDialog dialog(this, QStringLiteral("Open a ZIP File to Add to Favorites List..."), QString(),
                     QString::fromLatin1(kAddFilter));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  // AnyFile lets the user type a name that does not exist as written, such as backup without its
  // extension; OnAdd completes and checks it.
  dialog.setFileMode(QFileDialog::AnyFile);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  *filterIndex = dialog.nameFilters().indexOf(dialog.selectedNameFilter()) + 1;
  return dialog.selectedFiles().first();
}

void CParvelArchiveFavoritesDlg::OnAdd() {
  int filterIndex = 1;
  const QString chosen = ChooseFile(&filterIndex);
  if (chosen.isEmpty()) return;
  // The extension is completed first and the file looked for afterwards: backup with filter 2
  // becomes backup.jar, and that name must exist.
  const std::string path = FavoriteWithExtension(chosen.toStdString(), filterIndex);
  std::error_code error;
  // A folder, a missing file or a failed check is dropped without a message; the error_code
  // overload reports a failure without throwing.
  if (!std::filesystem::is_regular_file(path, error)) return;
  m_favorites.InsertTop(path);
  m_model->Refresh();
  UpdateCount();
}

void CParvelArchiveFavoritesDlg::OnRemove() {
  const QModelIndexList selected = m_list->selectionModel()->selectedRows();
  if (m_favorites.Rows().empty() || selected.isEmpty()) {
    const bool empty = m_favorites.Rows().empty();
    CWarnMessageBoxOnOff box(desk_text::FavoritesHeadline,
                             empty ? desk_text::FavoritesEmpty : desk_text::FavoritesNoneSelected,
                             empty ? "FavouritesDlg1" : "FavouritesDlg2", this, QString(), -1, true, 1);
    box.DoModal();
    return;
  }
  std::vector<int> rows;
  // The row numbers are copied out before the favourites change, since the reset in Refresh makes
  // the model indexes invalid.
  for (const QModelIndex& index : selected) rows.push_back(index.row());
  m_favorites.Remove(rows);
  m_model->Refresh();
  UpdateCount();
}
