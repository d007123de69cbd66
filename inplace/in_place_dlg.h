// What the in-place UnZIP and ZIP dialogs share: one small resizable dialog that widens but keeps its
// height, with a group of a history box and its "..." button and its options, the action, Cancel and
// Help buttons, the maker's link and the picture; its placement kept under its own name.
#pragma once

#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "common/settings/settings_binding.h"
#include "common/ui/widgets/resize_gradient_dialog.h"

class CImageButton;
class QMessageBox;
class CMyHistoryComboBoxExtended;
class CTransparentStatic;

struct InPlaceDlgTexts {
  int templateId;
  const char* caption;
  const char* groupTitle;
  const char* boxLabel;
  const char* actionText;
  std::vector<const char*> options;
  const char* historyKey;     // below HKEY_CURRENT_USER
  const char* placementName;  // profile section of the placement
};

// Where a dialog keeps its placement: its own section of the profile.
constexpr TextSetting PlacementSetting(const InPlaceDlgTexts& texts) { return {texts.placementName, "Placement", ""}; }

class CInPlaceDlg : public CParvelOstrelResizeGradientDlg {
  Q_OBJECT
 public:
  CInPlaceDlg(const InPlaceDlgTexts& texts, const std::string& helpFile, QWidget* parent);

  // The error box of a failed operation: the headline (a text id) and the cause beneath it; the same
  // goes to the log, for runs that nobody watches.
  static void ShowFailure(int headlineId, const std::string& details);
  static std::unique_ptr<QMessageBox> FailureBox(int headlineId, const std::string& details);
  // The box of a message the file-manager menu hands over (why one of its commands was refused).
  static std::unique_ptr<QMessageBox> MessageBox(const std::string& caption, const std::string& text);
  // The box of what a run that did its work left undone: a note (links not made, files kept), or a
  // warning when something asked for could not be done; the same goes to the log.
  static std::unique_ptr<QMessageBox> NoteBox(const std::string& text, bool warning);

  CMyHistoryComboBoxExtended* Box() const { return m_box; }
  CImageButton* Option(int index) const { return m_options[index]; }
  CImageButton* ActionButton() const { return m_action; }
  // The line beneath the options that says what the action will do, wrapped to the dialog's width;
  // hidden while empty.
  CTransparentStatic* Note() const { return m_note; }
  void SetNote(const QString& text);

 protected:
  void OnInitDialog() override;
  void resizeEvent(QResizeEvent* event) override;
  static void Widen(QMessageBox& box);
  void RestorePlacement();
  void SavePlacement() const;
  // The action button: the dialog has ended by then (it is hidden), the operation runs after it.
  virtual void OnAction() = 0;
  virtual void OnBrowse() = 0;

 private:
  void UpdateAction();
  // The dialog widens but keeps its height: the height its lines take at its width, the note's too.
  void FitHeight();

  InPlaceDlgTexts m_texts;
  std::string m_helpFile;
  CMyHistoryComboBoxExtended* m_box;
  CImageButton* m_browse;
  std::vector<CImageButton*> m_options;
  CTransparentStatic* m_note;
  CImageButton* m_action;
  CImageButton* m_cancel;
  CImageButton* m_help;
};
