/*
 * Asks for a new file name for an archive and, in rename mode, moves the file before closing. The
 * constructor builds the widgets and OnInitDialog fills in the current name. OnOk turns the typed
 * name into a path through the rules object, and accepts only when that path is usable and any
 * move has succeeded. Otherwise the dialog stays open and the result path is left as it was.
 */
#include "desk/archive/window/rename_zip_dlg.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include <cstring>

#include "common/settings/history_values.h"
#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/transparent_static.h"
#include "platform/ui/shared_font.h"
#include "platform/ui/theme_icons.h"

namespace {
constexpr int kRenameTemplate = 4345;
constexpr const char* kNameHistoryGroup = "NewArcNameHistory";
}  // namespace

CRenameZipDlg::CRenameZipDlg(const QString& archivePath, bool rename, QWidget* parent)
    : CParvelOstrelGradientDlg(kRenameTemplate, parent), m_rules(archivePath.toStdString()), m_rename(rename) {
  setWindowTitle(QStringLiteral("Parvel Ostrel - Rename ZIP File..."));

  // The widgets are made without a parent; the layouts hand them to the dialog or the group box,
  // which then own and delete them.
  auto* picture = new QLabel;
  picture->setPixmap(ThemeIcon("package-x-generic", QStyle::SP_FileIcon).pixmap(32, 32));
  auto* headline = new CTransparentStatic(QStringLiteral("Rename ZIP File"));
  headline->setObjectName("headline");
  headline->setAlignment(Qt::AlignCenter);
  headline->setFont(parvel_ui::BoldSharedFont());
  auto* line = new QFrame;
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);

  auto* group = new QGroupBox;
  m_information = new CTransparentStatic;
  m_information->setObjectName("information");
  m_information->setFont(parvel_ui::BoldSharedFont());
  auto* nameLabel = new CTransparentStatic(QStringLiteral("&New ZIP Name:"));
  nameLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_nameBox = new CMyHistoryComboBox;
  m_nameBox->setObjectName("name");
  m_nameBox->setMinimumWidth(300);
  m_nameBox->m_keyPath = ComboHistory::GroupKey(kNameHistoryGroup);
  // With the buddy set, the label's Alt+N shortcut moves the focus to the name box.
  nameLabel->setBuddy(m_nameBox);
  auto* groupLayout = new QGridLayout(group);
  groupLayout->addWidget(m_information, 0, 0, 1, 2);
  groupLayout->addWidget(nameLabel, 1, 0);
  groupLayout->addWidget(m_nameBox, 1, 1);
  groupLayout->setColumnStretch(1, 1);

  m_ok = new CImageButton(QStringLiteral("&Rename ZIP"));
  m_ok->setObjectName("ok");
  m_ok->setFont(parvel_ui::BoldSharedFont());
  m_ok->SetDefaultButton(true);
  m_ok->setMinimumWidth(96);
  SetDefaultButton(m_ok);
  m_cancel = new CImageButton(QStringLiteral("Cancel"));
  m_cancel->setObjectName("cancel");
  m_cancel->setMinimumWidth(96);

  auto* top = new QHBoxLayout;
  top->addWidget(picture, 0, Qt::AlignTop);
  top->addWidget(headline, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(line);
  layout->addWidget(group);
  layout->addStretch();
  layout->addLayout(buttons);

  // Only edits decide the button: a choice from the list leaves it as it is.
  connect(m_nameBox->lineEdit(), &QLineEdit::textEdited, this,
          [this](const QString& text) { m_ok->setEnabled(CRenameZipRules::CanAccept(text.toStdString())); });
  connect(m_ok, &CImageButton::clicked, this, &CRenameZipDlg::OnOk);
  connect(m_cancel, &CImageButton::clicked, this, &QDialog::reject);
}

void CRenameZipDlg::OnInitDialog() {
  m_nameBox->setFocus();
  const QString name = QString::fromStdString(m_rules.FileName());
  if (!name.isEmpty()) {
    // Text set by code does not emit textEdited, so filling in the current name does not run the
    // button's check.
    m_nameBox->setEditText(name);
    m_information->setText(QString::fromStdString(m_rules.InformationText()));
  }
  CParvelOstrelGradientDlg::OnInitDialog();
}

// The typed text enters the history before it is checked, so a name that gives no path, or whose
// move fails, is remembered too.
void CRenameZipDlg::OnOk() {
  const QString typed = m_nameBox->currentText();
  m_nameBox->AddToHistory(typed, false);
  const std::string newPath = m_rules.NewPath(typed.toStdString());
  // An empty path means the rules gave no target; the dialog stays open without a message.
  if (newPath.empty()) return;
  // Without rename mode nothing on disk changes here, and the new path is only stored.
  if (m_rename) {
    // A failed move keeps the dialog open: the caller would otherwise open a file that is not there.
    const int error = CRenameZipRules::MoveArchive(m_rules.OldPath(), newPath);
    if (error != 0) {
      // The three-argument arg fills all the places in one pass, so an archive named a%2.zip keeps
      // its own %2 in the message. Chained calls would replace it with the next text.
      QMessageBox::warning(this, windowTitle(),
                           QStringLiteral("'%1' could not be renamed to '%2': %3")
                               .arg(QString::fromStdString(m_rules.OldPath()), QString::fromStdString(newPath),
                                    QString::fromLocal8Bit(std::strerror(error))));
      return;
    }
  }
  // Stored before accept, so the path is ready once the dialog reports success.
  m_newPath = QString::fromStdString(newPath);
  accept();
}
