/*
 * Shows a verdict as a picture with its text to the right. The constructor builds both parts
 * empty, and each Show replaces picture, text and weight together, so nothing of the verdict
 * before it remains.
 */
#include "wizard/verdict_line.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

#include "common/ui/widgets/transparent_static.h"
#include "wizard/wizard_texts.h"

namespace {
QStyle::StandardPixmap PixmapOf(int bitmap) {
  switch (bitmap) {
    case VerdictBitmap::Good:
      return QStyle::SP_DialogApplyButton;
    case VerdictBitmap::Bad:
      return QStyle::SP_MessageBoxCritical;
    // Any other number gets the folder picture, so a new bitmap value needs its own case.
    default:
      return QStyle::SP_FileDialogNewFolder;
  }
}
}  // namespace

CVerdictLine::CVerdictLine(QWidget* parent) : QWidget(parent) {
  m_picture = new QLabel(this);
  m_picture->setFixedSize(32, 32);
  m_text = new CTransparentStatic(QString(), this);
  m_text->setObjectName(QStringLiteral("verdict"));
  m_text->setWordWrap(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // Top alignment keeps the picture beside the first line when the text wraps.
  layout->addWidget(m_picture, 0, Qt::AlignTop);
  layout->addWidget(m_text, 1);
}

void CVerdictLine::Show(const Verdict& verdict) {
  m_bitmap = verdict.bitmap;
  m_picture->setPixmap(style()->standardIcon(PixmapOf(verdict.bitmap)).pixmap(32, 32));
  std::string text = FormatWizardText(verdict.textId, verdict.shownName);
  text = SubstituteWizardText(text, "%d", std::to_string(verdict.count));
  m_text->setText(QString::fromStdString(text));
  QFont font = m_text->font();
  // Set in both directions, so a plain verdict after a bold one loses the bold.
  font.setBold(verdict.bold);
  m_text->setFont(font);
}

QString CVerdictLine::Text() const { return m_text->text(); }
