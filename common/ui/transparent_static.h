// A static text drawn without a background, so the dialog's gradient shows through.
#pragma once

#include <QLabel>

#include <cstdint>

class CTransparentStatic : public QLabel {
  Q_OBJECT
 public:
  explicit CTransparentStatic(const QString& text = QString(), QWidget* parent = nullptr,
                              std::uint32_t style = 0);

  // The static-control style (SS_*) that decides alignment, wrapping and ellipsis.
  void SetStyle(std::uint32_t style);
  std::uint32_t Style() const { return m_style; }

  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::uint32_t m_style = 0;
};
