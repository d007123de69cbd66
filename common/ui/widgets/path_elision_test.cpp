/*
 * Runs one path through widths from roomy to too narrow for its name and checks which parts
 * survive. The widths are computed from the font's own metrics, so the cases do not rely on a
 * particular font.
 */
#include "common/ui/widgets/path_elision.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>

#include "platform/ui/testing/qt_test_app.h"

namespace {

class PathElision : public parvel_ui_test::QtTest {};

TEST_F(PathElision, TheFolderGivesWayAndTheNameStays) {
  const QFontMetrics metrics(QApplication::font());
  const QString name = QStringLiteral("Pictures Preview.zip");
  const QString path = QStringLiteral("/home/someone/Documents/archives/2026/") + name;
  // The smallest width at which the name still stays whole, with only the ellipsis and slash
  // before it.
  const int nameWidth = metrics.horizontalAdvance(QStringLiteral("\u2026/") + name);
  const struct {
    int width;
    bool whole, keepsName;
  } cases[] = {
      {metrics.horizontalAdvance(path), true, true},  // fits: as it is
      {nameWidth + metrics.horizontalAdvance(QStringLiteral("/home/so")), false, true},
      {nameWidth, false, true},       // only the marker before the name
      {nameWidth / 2, false, false},  // the name alone too wide: it is shortened itself
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const QString shown = ElidePathKeepingName(path, metrics, c.width);
    // Holds for every case: the result must fit, whichever part was cut.
    EXPECT_LE(metrics.horizontalAdvance(shown), c.width);
    EXPECT_EQ(shown == path, c.whole);
    EXPECT_EQ(shown.endsWith(u'/' + name), c.keepsName) << shown.toStdString();
    if (!c.whole && c.keepsName) {
      EXPECT_TRUE(shown.contains(u'\u2026'));
      // What stands before the ellipsis must be an untouched prefix of the path.
      EXPECT_TRUE(path.startsWith(shown.left(shown.indexOf(u'\u2026')))) << "the folder's start, as it is";
    }
    if (!c.keepsName) {
      EXPECT_TRUE(shown.endsWith(QStringLiteral(".zip"))) << "a shortened name keeps its end";
    }
  }
  // A bare name that fits comes back unchanged, without a marker.
  EXPECT_EQ(ElidePathKeepingName(name, metrics, 10000), name);
}

}  // namespace
