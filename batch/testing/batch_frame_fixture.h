// The fixture of the batch tool's widget tests that need its frame: made, created and shown, its
// warning boxes answered with answer_ and their value names kept in asked_.
#pragma once

#include <QStringList>

#include <memory>

#include "batch/main_frame.h"
#include "common/ui/widgets/gradient_dialog.h"
#include "platform/ui/testing/qt_test_app.h"

class BatchFrameFixture : public parvel_ui_test::QtTest {
 protected:
  void SetUp() override;

  std::unique_ptr<CMainFrame> frame_;
  QStringList asked_;
  int answer_ = IDOK;
};
