// Asks for a password and, when files are added, the kind of encryption: classic ZIP 2.0 or AES with a
// key of 128, 192 or 256 bits. While masked a password to encrypt with is typed twice. Initial values
// come from the options store (its session password, whether passwords are masked, and "EncryptionUsed");
// on OK the dialog keeps only the mask state in the store, the caller takes Password() and EncryptionKind().
#pragma once

#include <QString>

#include "common/ui/widgets/gradient_dialog.h"

class COptionsStore;
class CImageButton;
class CTransparentStatic;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProxyStyle;

class CZIPandAESForAddEncryptionDlg : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  // Without an options store the dialog opens empty, masked, on the ZIP kind.
  CZIPandAESForAddEncryptionDlg(COptionsStore* options, QWidget* parent);
  ~CZIPandAESForAddEncryptionDlg() override;

  // Set before DoModal: only the password is asked (an archive's password for testing or extracting), once
  // and into an empty box (the kept one may be what the archive refused), the encryption choice disabled.
  void SetLocked(bool locked) { m_locked = locked; }

  QString Password() const { return m_password; }
  // 1 ZIP 2.0, 2 AES 128 bit, 3 AES 192 bit, 4 AES 256 bit.
  int EncryptionKind() const { return m_kind; }

  void accept() override;

 protected:
  void OnInitDialog() override;

 private:
  void ApplyMask();
  void UpdateOk();
  void ChooseZip();
  void ChooseAes();

  COptionsStore* m_options;
  bool m_masked = true;
  bool m_locked = false;
  int m_kind = 1;
  QString m_password;

  QProxyStyle* m_maskStyle;
  QLineEdit* m_passwordBox;
  QLineEdit* m_verifyBox;
  CTransparentStatic* m_verifyLabel;
  CImageButton* m_maskBox;
  QGroupBox* m_encryptionGroup;
  CImageButton* m_zipRadio;
  CImageButton* m_aesRadio;
  QComboBox* m_keyLength;
  CImageButton* m_ok;
  CImageButton* m_cancel;
  CImageButton* m_help;
  CImageButton* m_webLink;
  CImageButton* m_mailLink;
};
