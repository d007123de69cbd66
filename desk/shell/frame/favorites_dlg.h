// The favourites dialog: the favourite archives as a list to add to, remove from and save, and the
// selected one opened through the main frame on Save or a double-click.
#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "common/settings/settings_binding.h"
#include "common/ui/widgets/gradient_dialog.h"
#include "desk/shell/start/favorites_list.h"

// The width of the list's column, as the user left it.
inline constexpr NumberSetting kFavoritesColumnSetting{"Settings", "FavColumnSize", 300};

class CImageButton;
class CTransparentStatic;
class IMainFrameServices;
class QTreeView;
class FavoritesModel;

class CParvelArchiveFavoritesDlg : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  // currentArchive may be empty; frame may be null (then nothing is opened).
  CParvelArchiveFavoritesDlg(const QString& currentArchive, IMainFrameServices* frame, QWidget* parent = nullptr);
  ~CParvelArchiveFavoritesDlg() override;

  // The Add command's file prompt: the chosen file, or empty; *filterIndex is the filter (1-based) the user
  // ended with. Tests put their own in.
  using FileChooser = std::function<QString(QWidget* parent, int* filterIndex)>;
  void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

  const CFavoritesList& Favorites() const { return m_favorites; }
  QTreeView* List() const { return m_list; }

 protected:
  void OnInitDialog() override;

 private:
  void UpdateCount();
  void OnSaveAndOpen();
  void OnAdd();
  void OnRemove();
  QString ChooseFile(int* filterIndex);

  CFavoritesList m_favorites;
  QString m_currentArchive;
  IMainFrameServices* m_frame;
  int m_columnWidth;
  FileChooser m_chooseFile;
  std::unique_ptr<FavoritesModel> m_model;
  QTreeView* m_list;
  CTransparentStatic* m_count;
  CTransparentStatic* m_message;
  CImageButton* m_add;
  CImageButton* m_remove;
  CImageButton* m_save;
  CImageButton* m_cancel;
  CImageButton* m_help;
};
