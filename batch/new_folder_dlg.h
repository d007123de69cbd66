// Asks for the name of a new folder inside a location and, when asked to, makes it. The names typed
// are kept in a small history. A location that is empty, a name that would leave the location, and a
// folder that cannot be made are reported, and the dialog stays open.
#pragma once

#include <functional>

#include "common/ui/widgets/gradient_dialog.h"

class CImageButton;
class IBatchFrameServices;
class CMyHistoryComboBox;
class CTransparentStatic;

class CNewFolderDlg : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  // Help opens the frame's help (nothing without a frame).
  CNewFolderDlg(const QString& location, bool create, QWidget* parent, IBatchFrameServices* frame = nullptr);

  QString Location() const { return m_location; }
  // After OK: location, name and a trailing "/".
  QString ResultPath() const { return m_result; }
  CMyHistoryComboBox* NameBox() const { return m_nameBox; }
  CImageButton* OkButton() const { return m_ok; }

  // The refusal shown when OK cannot go on (tests read it instead of a box).
  QString LastError() const { return m_error; }
  void SetErrorSink(std::function<void(const QString&)> sink) { m_errorSink = std::move(sink); }

  // OK: makes the folder, or reports why not and stays open.
  void accept() override;

 protected:
  void OnInitDialog() override;

 private:
  void Refuse(int messageId, const QString& argument);

  QString m_location;
  QString m_result;
  QString m_error;
  bool m_create;
  IBatchFrameServices* m_frame;
  std::function<void(const QString&)> m_errorSink;
  CTransparentStatic* m_locationLabel;
  CMyHistoryComboBox* m_nameBox;
  CImageButton* m_ok;
  CImageButton* m_cancel;
  CImageButton* m_help;
};
