// The ZIP Information dialog: the figures of one archive on its General page, and its comment to read,
// edit, load from a text file or remove on its Comment page. The dialog never writes the archive: after
// IDOK the caller reads the Comment page's modified flag and comment and writes it back.
#pragma once

#include <QString>

#include <string_view>

#include "common/records/archive_records.h"
#include "common/settings/settings_binding.h"
#include "common/ui/widgets/gradient_dialog.h"

// The folder "Load from File" starts in: the one the last comment was loaded from, else homeFolder.
constexpr TextSetting CommentFolderSetting(std::string_view homeFolder) {
  return {"Settings\\ZipInfoCommentDlg", "InitialFolderPath", homeFolder};
}

class CImageButton;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTabWidget;

class CZipInfoGeneralPage : public QWidget {
  Q_OBJECT
 public:
  CZipInfoGeneralPage(const ArchiveInfoRecord* info, QWidget* parent);
  // The value shown beside a caption ("Files", "ZIP File Size", ...); empty for an unknown caption.
  QString Value(const QString& caption) const;
  QString RatioText() const;
};

class CZipInfoCommentDlg : public QWidget {
  Q_OBJECT
 public:
  CZipInfoCommentDlg(const ArchiveInfoRecord* info, QWidget* parent);
  ~CZipInfoCommentDlg() override;

  // Set by the caller before the dialog runs.
  void SetComment(const QString& comment);
  QString Comment() const { return m_comment; }
  bool IsModified() const { return m_modified; }
  bool IsEditable() const { return m_editable; }
  QString LengthText() const;

  // "Load from File" after its prompt: false (comment unchanged) when the file is empty, missing or too
  // large; the too-large refusal and a comment the archive cannot carry are told in a box.
  bool LoadCommentFile(const QString& path);
  // "&Remove" after its question.
  void RemoveComment();

 private:
  void OnTextChanged();
  void UpdateComment(int captionId);
  void OnLoadFromFile();
  void OnRemove();

  std::int32_t m_type;
  bool m_editable;
  bool m_modified = false;
  bool m_filling = false;
  QString m_comment;
  QString m_initialFolder;
  QPlainTextEdit* m_edit;
  QLabel* m_lengthCaption;
  QLabel* m_length;
  QLabel* m_icon;
  CImageButton* m_load;
  CImageButton* m_remove;
};

class CZipInfoDialog : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  CZipInfoDialog(QWidget* parent, const ArchiveInfoRecord* info);

  CZipInfoGeneralPage* GeneralPage() const { return m_general; }
  CZipInfoCommentDlg* CommentPage() const { return m_commentPage; }
  QTabWidget* Tabs() const { return m_tabs; }
  // A changed comment the archive cannot carry keeps the dialog open with a box that says why.
  void accept() override;

 private:
  QTabWidget* m_tabs;
  CZipInfoGeneralPage* m_general;
  CZipInfoCommentDlg* m_commentPage;
};
