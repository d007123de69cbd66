// The builder of a self-extractor from the open ZIP: the program to write (proposed beside the
// archive), the file to start afterwards, the folder and overwrite options, and the skin. Its choices
// go back to the options store on "Build SFX"; the caller then reads the output path and skin mode.
#pragma once

#include <QString>

#include "common/ui/widgets/gradient_dialog.h"

class CImageButton;
class COptionsStore;
class QComboBox;
class QLineEdit;

class CParvelOstrelSFXBuilder : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  CParvelOstrelSFXBuilder(const QString& archivePath, COptionsStore* options, QWidget* parent = nullptr);

  QString OutputPath() const { return m_outputPath; }
  // 0 without a skin, else the skin table's row.
  int SkinMode() const { return m_skinMode; }
  QString GetStubSuffix() const;

  // Refuses the archive itself and asks before replacing an existing file.
  void accept() override;

 protected:
  void OnInitDialog() override;

 private:
  void UseSkins(bool use);

  QString m_archivePath;
  COptionsStore* m_options;
  QString m_outputPath;
  int m_skinMode = 0;

  QLineEdit* m_archive;
  QLineEdit* m_output;
  QLineEdit* m_launch;
  CImageButton* m_recreate;
  CImageButton* m_overwrite;
  CImageButton* m_noSkins;
  CImageButton* m_skins;
  QComboBox* m_skinList;
  CImageButton* m_build;
};
