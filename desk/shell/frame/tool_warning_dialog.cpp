/*
 * Builds a box with a headline, a message about the given program file and a single OK button. The
 * message text comes from ToolWarningMessage, and the box keeps it in a label from which
 * MessageText reads it back.
 */
#include "desk/shell/frame/tool_warning_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/transparent_static.h"
#include "desk/shell/start/tool_launcher.h"
#include "platform/ui/shared_font.h"

namespace {
constexpr int kToolWarningTemplate = 410;
}

CParvelToolWarningDialog::CParvelToolWarningDialog(const QString& programFile, QWidget* parent)
    : CParvelOstrelGradientDlg(kToolWarningTemplate, parent) {
  setWindowTitle(QStringLiteral("Parvel Quendar"));
  auto* icon = new QLabel;
  // The application's icon is used when one is set, otherwise the style's information icon, both
  // requested at 32 by 32.
  icon->setPixmap(QApplication::windowIcon().isNull()
                      ? style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32)
                      : QApplication::windowIcon().pixmap(32, 32));
  auto* headline = new CTransparentStatic(QStringLiteral("Parvel QuendarTools Information!"));
  headline->setFont(parvel_ui::BoldSharedFont());
  m_message = new CTransparentStatic(QString::fromStdString(ToolWarningMessage(programFile.toStdString())));
  m_message->setObjectName("message");
  m_message->setWordWrap(true);
  // Wrapping lets a long message grow downwards, and the minimum width keeps it from becoming a
  // narrow column.
  m_message->setMinimumWidth(360);
  m_ok = new CImageButton(QStringLiteral("OK"), nullptr, kImageButtonHoverPush);
  m_ok->setObjectName("ok");
  m_ok->setMinimumWidth(84);
  m_ok->SetDefaultButton(true);
  SetDefaultButton(m_ok);
  connect(m_ok, &CImageButton::clicked, this, &QDialog::accept);

  auto* texts = new QVBoxLayout;
  texts->addWidget(headline);
  texts->addWidget(m_message);
  auto* top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addLayout(texts, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  // Installing the layout gives the dialog ownership of the widgets created above without a
  // parent.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addStretch();
  layout->addLayout(buttons);
}

QString CParvelToolWarningDialog::MessageText() const { return m_message->text(); }
