// The About box of every program with a window: the product title, the family line (shown by a
// flag), the logo, two links to the product page, a credit line and OK, on the gradient background.
#pragma once

#include <QPixmap>
#include <QString>

#include "common/ui/widgets/gradient_dialog.h"

class CImageButton;
class CTransparentStatic;
class QLabel;

class CAboutBoxGenericModule : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  // productName and helpFile are kept and not shown.
  CAboutBoxGenericModule(const QString& productName, const QString& helpFile, QWidget* parent, bool showFamilyLine);

  bool FamilyLineShown() const;

 protected:
  void OnInitDialog() override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_productName;
  QString m_helpFile;
  bool m_familyLine;
  QPixmap m_logo;

  CTransparentStatic* m_title;
  CTransparentStatic* m_family;
  QLabel* m_logoSpot;
  CImageButton* m_pageLink;
  CImageButton* m_visitLink;
  CTransparentStatic* m_credit;
  CImageButton* m_ok;
};

// The logo: drawn here, white where the background is to show through.
QPixmap ParvelLogo();
