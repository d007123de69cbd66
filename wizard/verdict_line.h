// The verdict of a pick page: its bitmap and its text, side by side.
#pragma once

#include <QWidget>

#include "wizard/wizard_verdicts.h"

class QLabel;
class CTransparentStatic;

class CVerdictLine : public QWidget {
  Q_OBJECT
 public:
  explicit CVerdictLine(QWidget* parent = nullptr);
  // The verdict's text formatted with its name (and count).
  void Show(const Verdict& verdict);
  QString Text() const;
  int Bitmap() const { return m_bitmap; }

 private:
  QLabel* m_picture;
  CTransparentStatic* m_text;
  int m_bitmap = 0;
};
