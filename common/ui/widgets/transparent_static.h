// A static text drawn without a background, so the dialog's gradient shows through.
#pragma once

#include <QLabel>

#include <cstdint>

class CTransparentStatic : public QLabel {
  Q_OBJECT
 public:
  explicit CTransparentStatic(const QString& text = QString(), QWidget* parent = nullptr, std::uint32_t style = 0);

  // The static-control style (SS_*) that decides alignment, wrapping and ellipsis.
  void SetStyle(std::uint32_t style);
  std::uint32_t Style() const { return m_style; }
  // A word-wrapped text that must show whole, such as a message naming a long path: it also breaks
  // inside words too long for a line, asks for its unwrapped width, and for every line's height at the
  // width it gets.
  void SetShowsWholeText(bool whole);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool WrapsWhole() const;

  std::uint32_t m_style = 0;
  bool m_wholeText = false;
};
