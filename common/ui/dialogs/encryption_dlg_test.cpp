/*
 * Drives the real encryption dialog with simulated clicks and keys and checks what it shows,
 * accepts, returns and keeps. Run queues an action and then blocks in DoModal, so the action runs
 * inside the modal loop and has to close the dialog itself. State passes from one dialog to the
 * next only through the options object: the stored kind, the mask choice and the session password.
 * The dialogs outlive their run, so their answers are read after it.
 */
#include "common/ui/dialogs/encryption_dlg.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "common/settings/options_store.h"
#include "common/ui/dialogs/encryption_dlg_rules.h"
#include "common/ui/dialogs/encryption_kinds.h"
#include "common/ui/widgets/image_button.h"
#include "platform/registry/registry_store.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

using Dialog = CZIPandAESForAddEncryptionDlg;

class EncryptionDlgTest : public parvel_ui_test::QtTest {
 protected:
  // Runs the dialog, doing action once it is shown.
  static int Run(Dialog& dialog, const std::function<void(Dialog&)>& action) {
    // The zero timer fires only once an event loop runs, here the one of DoModal, so it has to be
    // queued before that blocking call. With the dialog as context, the call is dropped if the
    // dialog is destroyed first.
    QTimer::singleShot(0, &dialog, [&] {
      action(dialog);
      // An action that failed to close the dialog must not hang the test.
      if (dialog.isVisible()) {
        ADD_FAILURE() << "the dialog is still open";
        dialog.reject();
      }
    });
    return dialog.DoModal();
  }
  // The tests depend on the object names: findChild gives null for a name no child has, so a
  // widget renamed in the dialog must be renamed here too.
  static QLineEdit* Box(Dialog& d, const char* name) { return d.findChild<QLineEdit*>(name); }
  static CImageButton* Button(Dialog& d, const char* name) { return d.findChild<CImageButton*>(name); }
  static QComboBox* KeyLength(Dialog& d) { return d.findChild<QComboBox*>("keyLength"); }

  // gtest builds a new fixture for each test, so choices carry over between the dialogs of one
  // test but not through this object to the next test.
  COptionsStore options;
};

TEST_F(EncryptionDlgTest, OpensFromTheStoredOptions) {
  const struct {
    int mask;
    int used;
    bool locked;
    bool aes;
    int row;
    bool keyLengthEnabled;
    bool verifyEnabled;
  } cases[] = {
      {0, 0, false, false, 0, false, false}, {1, 1, false, false, 0, false, true},
      {0, 2, false, true, 0, true, false},   {1, 3, false, true, 1, true, true},
      {0, 4, false, true, 2, true, false},   {0, 9, false, false, 0, false, false},  // damaged: as 0
      {1, 4, true, true, 2, false, false},  // an archive's password, only read: asked once
  };
  for (const auto& c : cases) {
    // Set through ChooseMaskPasswords and not the MaskPasswrd field, because a bare 0 in that
    // field does not count as the user's choice and the dialog would still mask.
    options.ChooseMaskPasswords(c.mask != 0);
    options.EncryptionUsed = c.used;
    Dialog dialog(&options, nullptr);
    // A locked dialog shows the stored kind but lets nobody change it: {1, 4, true} still has AES
    // checked and row 2, with the radios and the key length disabled, and the verify box disabled
    // despite the mask.
    dialog.SetLocked(c.locked);
    Run(dialog, [&](Dialog& shown) {
      const std::string where = std::to_string(c.mask) + "/" + std::to_string(c.used);
      EXPECT_EQ(Button(shown, "aes")->GetCheck(), c.aes ? 1 : 0) << where;
      EXPECT_EQ(Button(shown, "zip")->GetCheck(), c.aes ? 0 : 1) << where;
      EXPECT_EQ(KeyLength(shown)->currentIndex(), c.row) << where;
      EXPECT_EQ(KeyLength(shown)->isEnabled(), c.keyLengthEnabled) << where;
      EXPECT_EQ(Button(shown, "zip")->isEnabled(), !c.locked) << where;
      EXPECT_EQ(Button(shown, "aes")->isEnabled(), !c.locked) << where;
      EXPECT_EQ(shown.findChild<QWidget*>("encryptionSettings")->isEnabled(), !c.locked) << where;
      EXPECT_EQ(Box(shown, "verify")->isEnabled(), c.verifyEnabled) << where;
      EXPECT_EQ(Box(shown, "password")->echoMode(), c.mask ? QLineEdit::Password : QLineEdit::Normal) << where;
      EXPECT_EQ(Button(shown, "mask")->GetCheck(), c.mask) << where;
      EXPECT_FALSE(Button(shown, "ok")->isEnabled()) << where;  // no session password yet
      shown.reject();
    });
    // Read after the dialog has closed. A stored 3 comes back as 3, while 0 and the damaged 9 both
    // come back as 1, so the dialog does not hand out "No Encryption".
    EXPECT_EQ(dialog.EncryptionKind(), c.aes ? c.used : 1);
  }
}

// An archive's own password is only read: asked once, masked or not, into an empty box, for the kept
// one may be the very password the archive refused.
TEST_F(EncryptionDlgTest, AnArchivesPasswordIsAskedOnceIntoAnEmptyBox) {
  options.SetSessionPassword("refused");
  for (const bool masked : {true, false}) {
    options.ChooseMaskPasswords(masked);
    Dialog dialog(&options, nullptr);
    dialog.SetLocked(true);
    EXPECT_EQ(Run(dialog,
                  [](Dialog& shown) {
                    EXPECT_EQ(Box(shown, "password")->text(), QString());
                    EXPECT_FALSE(Box(shown, "verify")->isVisible());
                    EXPECT_FALSE(Button(shown, "ok")->isEnabled());
                    QTest::keyClicks(Box(shown, "password"), "Opens");
                    EXPECT_TRUE(Button(shown, "ok")->isEnabled());
                    QTest::mouseClick(Button(shown, "ok"), Qt::LeftButton);
                  }),
              IDOK)
        << masked;
    EXPECT_EQ(dialog.Password(), "Opens");
  }
  // A password to encrypt with still starts from the kept one and is typed twice while masked.
  options.ChooseMaskPasswords(true);
  Dialog add(&options, nullptr);
  Run(add, [](Dialog& shown) {
    // The two confirmed "Opens" answers above have not replaced the kept password.
    EXPECT_EQ(Box(shown, "password")->text(), "refused");
    EXPECT_TRUE(Box(shown, "verify")->isVisible());
    // The password box is filled but the verify box is empty, which is not enough while masked.
    EXPECT_FALSE(Button(shown, "ok")->isEnabled());
    shown.reject();
  });
}

TEST_F(EncryptionDlgTest, KeyLengthListHoldsTheAesKinds) {
  Dialog dialog(&options, nullptr);
  QComboBox* list = KeyLength(dialog);
  ASSERT_EQ(list->count(), 3);
  // Rows 0 to 2 stand for kinds 2 to 4. Indexing the table by kind works because each entry sits
  // at the index equal to its kind, so row 2 leads to entry 4.
  for (int row = 0; row < 3; ++row) {
    EXPECT_EQ(list->itemText(row).toStdString(), kEncryptionKindTable[AesKindOfRow(row)].name);
  }
  EXPECT_EQ(list->itemText(2), "AES Strong Encryption 256Bit");
}

TEST_F(EncryptionDlgTest, PasswordsAreMaskedUntilTheUserUnmasksThem) {
  // An earlier run stored "MaskPasswrd" 0 without the user choosing it.
  options.MaskPasswrd = 0;
  // The second round runs without a store, which must mask as well. The cast gives both list
  // elements the same type, without which the loop would not compile.
  for (COptionsStore* store : {&options, static_cast<COptionsStore*>(nullptr)}) {
    Dialog dialog(store, nullptr);
    Run(dialog, [](Dialog& shown) {
      EXPECT_EQ(Button(shown, "mask")->GetCheck(), 1);
      EXPECT_EQ(Box(shown, "password")->echoMode(), QLineEdit::Password);
      EXPECT_TRUE(Box(shown, "verify")->isEnabled());
      shown.reject();
    });
  }

  // Unmasked and cancelled: nothing is kept.
  Dialog cancelled(&options, nullptr);
  // The click on the mask changes only the running dialog; the store learns of it when the dialog
  // is confirmed.
  Run(cancelled, [](Dialog& shown) {
    QTest::mouseClick(Button(shown, "mask"), Qt::LeftButton);
    QTest::mouseClick(Button(shown, "cancel"), Qt::LeftButton);
  });
  EXPECT_TRUE(options.MasksPasswords());

  // Unmasked and confirmed: the next password shows as typed.
  Dialog unmasked(&options, nullptr);
  EXPECT_EQ(Run(unmasked,
                [](Dialog& shown) {
                  QTest::mouseClick(Button(shown, "mask"), Qt::LeftButton);
                  // Unmasked, one typing is enough for OK, so the verify box stays empty.
                  QTest::keyClicks(Box(shown, "password"), "plain");
                  QTest::mouseClick(Button(shown, "ok"), Qt::LeftButton);
                }),
            IDOK);
  EXPECT_FALSE(options.MasksPasswords());
  Dialog next(&options, nullptr);
  Run(next, [](Dialog& shown) {
    EXPECT_EQ(Button(shown, "mask")->GetCheck(), 0);
    EXPECT_EQ(Box(shown, "password")->echoMode(), QLineEdit::Normal);
    shown.reject();
  });
}

TEST_F(EncryptionDlgTest, MaskedPasswordMustBeTypedTwiceExactly) {
  Dialog dialog(&options, nullptr);
  const int answer = Run(dialog, [](Dialog& shown) {
    CImageButton* ok = Button(shown, "ok");
    QTest::keyClicks(Box(shown, "password"), "Secret");
    EXPECT_FALSE(ok->isEnabled());
    // Differs only in the case of the first letter, so the comparison has to be case-sensitive.
    QTest::keyClicks(Box(shown, "verify"), "secret");
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClick(&shown, Qt::Key_Return);  // refused while the rule is not met
    EXPECT_TRUE(shown.isVisible());
    Box(shown, "verify")->clear();
    QTest::keyClicks(Box(shown, "verify"), "Secret");
    EXPECT_TRUE(ok->isEnabled());
    // Unmasking needs no verification.
    QTest::mouseClick(Button(shown, "mask"), Qt::LeftButton);
    EXPECT_FALSE(Box(shown, "verify")->isEnabled());
    Box(shown, "verify")->setText("different");
    EXPECT_TRUE(ok->isEnabled());
    // Masking again brings the rule back at once: "Secret" against "different" disables OK without
    // another key being typed.
    QTest::mouseClick(Button(shown, "mask"), Qt::LeftButton);
    EXPECT_FALSE(ok->isEnabled());
    Box(shown, "verify")->setText("Secret");
    QTest::mouseClick(ok, Qt::LeftButton);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(dialog.Password(), "Secret");
  // The hint is the character Qt draws in place of each masked letter; the style of the box
  // answers X.
  EXPECT_EQ(Box(dialog, "password")->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter), 'X');
}

TEST_F(EncryptionDlgTest, KindFollowsTheRadiosAndTheKeyLength) {
  options.EncryptionUsed = 4;
  options.SetSessionPassword("earlier");
  Dialog dialog(&options, nullptr);
  int seen = 0;
  const int answer = Run(dialog, [&](Dialog& shown) {
    EXPECT_EQ(KeyLength(shown)->currentText(), "AES Strong Encryption 256Bit");
    // The session password of an earlier add is filled in again.
    EXPECT_EQ(Box(shown, "password")->text(), "earlier");
    // This dialog masks, so the filled-in password has to be repeated before the click on OK at
    // the end can work.
    Box(shown, "verify")->setText("earlier");
    QTest::mouseClick(Button(shown, "zip"), Qt::LeftButton);
    EXPECT_EQ(Button(shown, "aes")->GetCheck(), 0);
    EXPECT_FALSE(KeyLength(shown)->isEnabled());
    EXPECT_EQ(shown.EncryptionKind(), 1);
    // Back on AES the kind is 4 again, because the key-length row outlives the detour through ZIP.
    QTest::mouseClick(Button(shown, "aes"), Qt::LeftButton);
    EXPECT_EQ(Button(shown, "zip")->GetCheck(), 0);
    EXPECT_EQ(shown.EncryptionKind(), 4);
    // Up moves the list from row 2 to row 1, which is kind 3. The value is noted here because the
    // next click on ZIP turns the kind into 1, the answer the dialog ends with.
    QTest::keyClick(KeyLength(shown), Qt::Key_Up);
    seen = shown.EncryptionKind();
    QTest::mouseClick(Button(shown, "zip"), Qt::LeftButton);
    QTest::mouseClick(Button(shown, "ok"), Qt::LeftButton);
  });
  EXPECT_EQ(seen, 3);
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(dialog.EncryptionKind(), 1);
  EXPECT_EQ(dialog.Password(), "earlier");
}

TEST_F(EncryptionDlgTest, LongPasswordsComeBackWholeAndNothingIsStored) {
  // The pattern "pw-7-" has 5 characters, so 60 repeats make 300.
  const QString longPassword = QString("pw-%1-").arg(7).repeated(60);  // 360 characters
  Dialog dialog(&options, nullptr);
  const int answer = Run(dialog, [&](Dialog& shown) {
    Box(shown, "password")->setText(longPassword);
    Box(shown, "verify")->setText(longPassword);
    QTest::mouseClick(Button(shown, "ok"), Qt::LeftButton);
  });
  EXPECT_EQ(answer, IDOK);
  EXPECT_EQ(dialog.Password(), longPassword);
  const std::string file = registry::Store().file();
  // The file need not exist if nothing was ever written. Searching for a single repeat of the
  // pattern also finds a shortened copy of the password.
  if (std::filesystem::exists(file)) {
    EXPECT_EQ(parvel_test::ReadFile(file).find("pw-7-"), std::string::npos);
  }
  // Cancel leaves the options as they were.
  options.SetSessionPassword("kept");
  Dialog cancelled(&options, nullptr);
  EXPECT_EQ(Run(cancelled, [](Dialog& shown) { QTest::mouseClick(Button(shown, "cancel"), Qt::LeftButton); }),
            IDCANCEL);
  EXPECT_EQ(options.SessionPassword(), "kept");
}

}  // namespace
