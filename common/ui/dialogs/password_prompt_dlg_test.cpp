/*
 * Drives the password prompt through its real modal loop, typing into the field and pressing
 * Enter.
 */
#include "common/ui/dialogs/password_prompt_dlg.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "platform/ui/testing/qt_test_app.h"

namespace {

using PasswordPromptTest = parvel_ui_test::QtTest;

TEST_F(PasswordPromptTest, TheTypedPasswordComesBackWithEnter) {
  CParvelPasswordCallback dialog;
  // DoModal blocks, so the typing is queued beforehand and runs once its event loop turns.
  QTimer::singleShot(0, &dialog, [&] {
    auto* box = dialog.findChild<QLineEdit*>("password");
    EXPECT_EQ(dialog.focusWidget(), box);
    EXPECT_EQ(box->echoMode(), QLineEdit::Password);
    QTest::keyClicks(box, "s3cret pass");
    QTest::keyClick(box, Qt::Key_Return);
    // Without this way out, an ignored Enter would leave DoModal waiting forever.
    if (dialog.isVisible()) {
      ADD_FAILURE() << "Enter did not press OK";
      dialog.reject();
    }
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.Password(), "s3cret pass");
}

}  // namespace
