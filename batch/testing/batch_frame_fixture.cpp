/*
 * Builds and shows a real main frame, then hooks its questions, so asked_ logs only those raised
 * afterwards.
 */
#include "batch/testing/batch_frame_fixture.h"

#include <QApplication>

void BatchFrameFixture::SetUp() {
  parvel_ui_test::QtTest::SetUp();
  frame_ = std::make_unique<CMainFrame>();
  ASSERT_TRUE(frame_->Create());
  frame_->show();
  QApplication::processEvents();
  frame_->SetQuestionAnswer([this](const QString& name) {
    asked_ << name;
    return answer_;
  });
}
