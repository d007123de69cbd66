/*
 * Checks that ThemeIcon falls back to the current style's icon and does not hand out one
 * remembered from an earlier style. The icon name is one no theme should have, so the style alone
 * decides the picture.
 */
#include "platform/ui/theme_icons.h"

#include <QApplication>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>

#include "platform/ui/testing/qt_test_app.h"

namespace {

using ThemeIcons = parvel_ui_test::QtTest;

// A look whose own icons are all one colour.
class OneColourStyle : public QProxyStyle {
 public:
  // The proxy takes ownership of the Fusion style it wraps.
  explicit OneColourStyle(QColor colour) : QProxyStyle(QStyleFactory::create("Fusion")), m_colour(colour) {}
  QIcon standardIcon(StandardPixmap, const QStyleOption*, const QWidget*) const override {
    QPixmap picture(16, 16);
    picture.fill(m_colour);
    return QIcon(picture);
  }

 private:
  QColor m_colour;
};

QColor Centre(const QIcon& icon) { return icon.pixmap(16, 16).toImage().pixelColor(8, 8); }

TEST_F(ThemeIcons, AnIconNoThemeHasIsTheCurrentLooksOwnAskedAgainOrAfterAChange) {
  QApplication::setStyle(new OneColourStyle(Qt::red));
  EXPECT_EQ(Centre(ThemeIcon("parvel-no-such-icon", QStyle::SP_DirIcon)), QColor(Qt::red));
  // The same name and style again, so this answer comes from the remembered icons.
  EXPECT_EQ(Centre(ThemeIcon("parvel-no-such-icon", QStyle::SP_DirIcon)), QColor(Qt::red));
  QApplication::setStyle(QStyleFactory::create("Fusion"));
  const QIcon fusion = ThemeIcon("parvel-no-such-icon", QStyle::SP_DirIcon);
  EXPECT_FALSE(fusion.isNull());
  // The style is part of the key icons are remembered under, so the red one is not found again.
  EXPECT_NE(Centre(fusion), QColor(Qt::red));
}

}  // namespace
