#include "common/ui/widgets/first_window.h"

#include <gtest/gtest.h>

namespace {

// A screen smaller than the minimum bounds the window: it never starts larger than the screen's free area.
TEST(FirstWindowTest, SizeIsMostOfTheAreaAtLeastTheMinimumAtMostTheArea) {
  const struct {
    QSize available, minimum, size;
  } cases[] = {
      {{1920, 1040}, {800, 600}, {1728, 936}}, {{1000, 700}, {800, 600}, {900, 630}},
      {{850, 640}, {800, 600}, {800, 600}},  // nine tenths fall below the minimum
      {{640, 480}, {800, 600}, {640, 480}},    {{1024, 500}, {800, 600}, {921, 500}},
      {{700, 900}, {800, 600}, {700, 810}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FirstWindowSizeFor(c.available, c.minimum), c.size) << c.available.width() << "x" << c.available.height();
}

}  // namespace
