// A QApplication for widget tests. The shared test entry knows nothing of Qt, so a test that drives
// widgets makes the application on first need (tests run one case per process, under the offscreen
// platform). The Fusion style keeps looks and metrics the same on every machine.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QWidget>

#include <memory>

namespace parvel_ui_test {

QApplication& EnsureApplication();

// A plain widget filled with one colour, to see what a child placed on it leaves unpainted.
std::unique_ptr<QWidget> MakeBackdrop(const QColor& colour, const QSize& size);

// Base fixture for widget tests: the application exists before the test body runs.
class QtTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureApplication(); }
};

}  // namespace parvel_ui_test
