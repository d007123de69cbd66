// The notice of a damaged settings file: set aside by the first read at start, told once, naming both
// files.
#include "common/ui/dialogs/settings_store_notice.h"

#include <QMessageBox>

#include <gtest/gtest.h>

#include "platform/registry/registry_store.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

TEST(SettingsStoreNotice, ADamagedFileIsToldOnceWithBothNames) {
  // The notice asks the application for its platform name and goes to standard error only on a
  // platform without windows; elsewhere the box would block the test.
  parvel_ui_test::EnsureApplication();
  registry::Store store;
  // The key line lacks its closing bracket, which makes the file damaged.
  parvel_test::WriteFile(store.file(), "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\n");
  testing::internal::CaptureStderr();
  ShowSettingsStoreNotice();
  // The second call must print nothing, as the first one took the notice.
  ShowSettingsStoreNotice();
  const std::string told = testing::internal::GetCapturedStderr();
  // The newline after the path tells the file's own name from the kept name, which goes on with
  // ".damaged-".
  EXPECT_NE(told.find(store.file() + "\n"), std::string::npos) << told;
  const std::size_t kept = told.find(store.file() + ".damaged-");
  ASSERT_NE(kept, std::string::npos) << told;
  EXPECT_EQ(told.find(store.file() + ".damaged-", kept + 1), std::string::npos) << "told once: " << told;
  // The store must accept writes again after the damaged file was set aside.
  EXPECT_EQ(store.SetDword("HKEY_CURRENT_USER\\Software\\Parvel", "Runtimes", 1), registry::kOk);

  const registry::SetAsideNotice notice{"/home/ann/.config/parvel/registry.reg",
                                        "/home/ann/.config/parvel/registry.reg.damaged-20260101-120000",
                                        "line 3: key line without \"]\""};
  // The box is only built, never run, so its text and button can be checked without a display.
  const auto box = MakeSettingsStoreNoticeBox(notice, nullptr);
  EXPECT_TRUE(box->text().contains(QString::fromStdString(notice.file)));
  EXPECT_TRUE(box->text().contains(QString::fromStdString(notice.keptAs)));
  EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
}
