// The base of the docked panes' forms: painted with the desktop scheme's gradient pair (the theme
// setting is not read), repainted whole when resized. Callers put it in a scroll area or dock widget.
#pragma once

#include <QWidget>

#include "common/ui/widgets/gradient_background.h"

class CQuorlixOstrelResizeFormViewGradient : public QWidget {
  Q_OBJECT
 public:
  explicit CQuorlixOstrelResizeFormViewGradient(QWidget* parent = nullptr, int templateId = 3100);

  void LoadThemeColours();
  int TemplateId() const { return m_templateId; }
  const CGradientBackground& Background() const { return m_background; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  CGradientBackground m_background;
  int m_templateId;
};
