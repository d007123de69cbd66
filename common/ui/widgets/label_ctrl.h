// A label with its own text and background colours, font and text offset, or an icon in place of the text.
#pragma once

#include <QFont>
#include <QIcon>
#include <QLabel>

#include <cstdint>

#include "platform/winbase/colorref.h"

// The font height (negative: a character height in pixels) of a point size on the screen.
int PointSizeToHeight(int points);

class CLabelCtrl : public QLabel {
  Q_OBJECT
 public:
  explicit CLabelCtrl(const QString& text = QString(), QWidget* parent = nullptr, std::uint32_t style = 0);

  // With a face name the font is that face at that size and nothing else; without one it is the
  // control's own font at that size. The bold flag decides the weight either way.
  void SetFontNameAndSize(const QString& face, int points, bool redraw = true);
  // Rebuilds the font from the control's own font (so a face and size set before are dropped).
  void SetBold(bool bold, bool redraw = true);
  void SetTextColor(COLORREF colour, bool redraw = true);
  void SetBackgroundColor(COLORREF colour, bool redraw = true);
  // A null icon returns to drawing the text.
  void SetIcon(const QIcon& icon, bool redraw = true);
  void SetTextOffset(int x, int y, bool redraw = true);
  void SetStyle(std::uint32_t style);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  const QFont& LabelFont() const { return m_font; }
  COLORREF TextColor() const { return m_textColour; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void ApplyFont(const QFont& font, bool redraw);
  void Redraw(bool redraw);

  QFont m_font;
  COLORREF m_textColour;
  COLORREF m_backgroundColour;
  bool m_bold = false;
  int m_offsetX = 0;
  int m_offsetY = 0;
  QIcon m_icon;
  std::uint32_t m_style = 0;
};
