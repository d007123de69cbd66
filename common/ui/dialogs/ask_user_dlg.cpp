/*
 * Asks what to do about a target file that already exists and hands back a numeric answer, with a
 * new name where one was typed. Both constructors settle the offered name first and then run
 * Build, which creates the widgets and connects them. Yes, No, All and Rename finish through
 * Close, which stores the answer and accepts, while Cancel goes through reject. Yes and Rename
 * share the answer 6, so the caller has to read GetNewName as well to tell overwriting from
 * renaming.
 */
#include "common/ui/dialogs/ask_user_dlg.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/string_table.h"
#include "common/ui/widgets/transparent_static.h"
#include "platform/ui/shared_font.h"

namespace {

constexpr int kAskTemplate = 4412;

// Gives an empty string for a path that ends in a slash, which is what sends the constructor to
// the member's name.
QString NameOf(const QString& path) { return QFileInfo(path).fileName(); }

}  // namespace

CParvelAskUsrCallback::CParvelAskUsrCallback(const QString& fileName, QWidget* parent)
    : CParvelOstrelGradientDlg(kAskTemplate, parent), m_offeredName(fileName) {
  Build();
}

CParvelAskUsrCallback::CParvelAskUsrCallback(int firstNumber, int secondNumber, const QString& targetPath,
                                             const QString& memberName, QWidget* parent)
    : CParvelOstrelGradientDlg(kAskTemplate, parent),
      m_targetPath(targetPath),
      m_memberName(memberName),
      m_firstNumber(firstNumber),
      m_secondNumber(secondNumber) {
  // Build reads the offered name, so it has to be settled first. Target "/out/a.txt" offers
  // "a.txt"; target "/out/" has no file name, so member "docs/b.txt" offers "b.txt".
  m_offeredName = NameOf(targetPath);
  if (m_offeredName.isEmpty()) m_offeredName = NameOf(memberName);
  Build();
}

void CParvelAskUsrCallback::Build() {
  // The texts must be in the table before the Load calls below ask for them by number.
  CStringTable::Add({{3531, "Overwrite File?"},
                     {3535,
                      "This file already exists at the specified location. You can rename the file, press Yes "
                      "to overwrite or No to skip to the next file in operation "}});
  setWindowTitle(QStringLiteral("Parvel Ostrel Warning - Replace/Overwrite file?"));
  // Starts equal to the offered name, so GetNewName stays empty until the user edits the box.
  m_editedName = m_offeredName;

  auto* headline = new CTransparentStatic(CStringTable::Load(3531));
  headline->setFont(parvel_ui::BoldSharedFont());
  auto* icon = new QLabel;
  icon->setObjectName("icon");
  // By the name alone: the file itself is never opened for its icon.
  icon->setPixmap(
      QFileIconProvider().icon(QFileInfo(m_targetPath.isEmpty() ? m_offeredName : m_targetPath)).pixmap(32, 32));
  // The constructor that takes only a file name leaves the target path empty, and the offered name
  // is shown instead.
  auto* target = new CTransparentStatic(m_targetPath.isEmpty() ? m_offeredName : m_targetPath);
  target->setObjectName("target");
  target->setWordWrap(true);
  target->setMinimumWidth(360);
  auto* sentence = new CTransparentStatic(CStringTable::Load(3535));
  sentence->setWordWrap(true);
  m_edit = new QLineEdit(m_offeredName);
  m_edit->setObjectName("newName");

  auto makeButton = [](const QString& text, const char* name) {
    auto* button = new CImageButton(text, nullptr, kImageButtonHoverPush);
    button->setObjectName(name);
    button->setMinimumWidth(76);
    return button;
  };
  m_rename = makeButton(QStringLiteral("&Rename"), "rename");
  CImageButton* yes = makeButton(QStringLiteral("&Yes"), "yes");
  yes->setFont(parvel_ui::BoldSharedFont());
  yes->SetDefaultButton(true);
  SetDefaultButton(yes);
  CImageButton* no = makeButton(QStringLiteral("&No"), "no");
  CImageButton* all = makeButton(QStringLiteral("&All"), "all");
  CImageButton* cancel = makeButton(QStringLiteral("&Cancel"), "cancel");

  auto* top = new QGridLayout;
  top->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
  top->addWidget(headline, 0, 1);
  top->addWidget(target, 1, 1);
  top->setColumnStretch(1, 1);
  auto* renameRow = new QHBoxLayout;
  renameRow->addWidget(new CTransparentStatic(QStringLiteral("Rename As")));
  renameRow->addWidget(m_edit, 1);
  renameRow->addWidget(m_rename);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (CImageButton* button : {yes, no, all, cancel}) buttons->addWidget(button);
  // The widgets above are made without a parent; installing this layout and adding the others to
  // it makes the dialog their owner.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(sentence);
  layout->addLayout(renameRow);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetMinimumSize);

  // Connected after the box received its first text, so filling it does not count as an edit.
  connect(m_edit, &QLineEdit::textChanged, this, &CParvelAskUsrCallback::EditChanged);
  connect(yes, &QAbstractButton::clicked, this, [this] { Close(6); });
  connect(no, &QAbstractButton::clicked, this, [this] { Close(7); });
  connect(all, &QAbstractButton::clicked, this, [this] { Close(5); });
  connect(m_rename, &QAbstractButton::clicked, this, [this] {
    m_editedName = m_edit->text();
    Close(6);
  });
  connect(cancel, &QAbstractButton::clicked, this, &CParvelAskUsrCallback::reject);
}

// The box opens holding the offered name, which is no rename yet, so the button waits for
// EditChanged to enable it.
void CParvelAskUsrCallback::OnInitDialog() {
  m_rename->setEnabled(false);
  m_edit->setFocus();
  CParvelOstrelGradientDlg::OnInitDialog();
}

// Follows each change of the box. With "a.txt" offered, typing "a1.txt" enables Rename; going back
// to "a.txt" or clearing the box disables it again.
void CParvelAskUsrCallback::EditChanged(const QString& text) {
  m_editedName = text;
  // Renaming to the offered name would overwrite the very file the question is about.
  m_rename->setEnabled(!text.isEmpty() && text != m_offeredName);
}

// The answer is stored before accept ends the modal loop, so it is in place when the caller reads
// it.
void CParvelAskUsrCallback::Close(int answer) {
  m_answer = answer;
  accept();
}

// Escape arrives here as well as the Cancel button. The answer is set again so that one left from
// an earlier run of the same dialog cannot remain.
void CParvelAskUsrCallback::reject() {
  m_answer = 2;
  CParvelOstrelGradientDlg::reject();
}

QString CParvelAskUsrCallback::GetNewName() const { return m_editedName == m_offeredName ? QString() : m_editedName; }
