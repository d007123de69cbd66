/*
 * Draws toolbar skins and sets the look of the three toolbars. LoadToolbarSkin goes through each
 * bar's buttons, and SkinnedIcon paints a face and lays the plain icon on top of it. The plain
 * icon is remembered on its button or action the first time, so each skin starts from it, faces do
 * not pile up, and row 0 brings the plain look back. The bars come as an array of three, in which
 * null entries are skipped.
 */
#include "desk/shell/frame/toolbar_skins.h"

#include <QAction>
#include <QPainter>
#include <QPainterPath>
#include <QToolBar>
#include <QToolButton>

#include "desk/shell/start/main_frame_rules.h"

namespace {

enum class Face { kCube, kSmooth, kTech, kDice, kFlower };

// The two colours are the ends of the face's shading, written as 0xAARRGGBB.
struct SkinLook {
  Face face;
  QRgb light;
  QRgb dark;
};

// By row of the skin table; row 0 has no face.
const SkinLook kLooks[] = {
    {Face::kCube, 0, 0},
    {Face::kCube, 0xFFE4E4E4, 0xFF8A8A8A},    // Cube
    {Face::kSmooth, 0xFFF2F6FB, 0xFFAFC3DA},  // Smooth
    {Face::kCube, 0xFFFCE9A6, 0xFFB8860B},    // Cube, Gold
    {Face::kCube, 0xFFCFE1FA, 0xFF2F5FA8},    // Cube, Blue
    {Face::kTech, 0xFF5EE6F0, 0xFF1E2630},    // HighTech
    {Face::kDice, 0xFFFFF27A, 0xFFD9A400},    // Dice, Yellow
    {Face::kFlower, 0xFFFFE25C, 0xFFE08A00},  // Flower Power, Yellow
};
constexpr int kSide = 32;
constexpr int kInner = 22;
// Name of the dynamic property in which PlainIconOf keeps the icon without a face.
constexpr const char* kPlainIcon = "plainIcon";

void PaintFace(QPainter& painter, const SkinLook& look) {
  // The area runs from 1 to 31 in both directions. A pen 2 wide reaches 1 to each side of the
  // outline, so the free pixel keeps the edges from being cut off.
  const QRectF area(1, 1, kSide - 2, kSide - 2);
  const QColor light = QColor::fromRgba(look.light);
  const QColor dark = QColor::fromRgba(look.dark);
  QLinearGradient shade(area.topLeft(), area.bottomRight());
  shade.setColorAt(0, light);
  shade.setColorAt(1, dark);
  painter.setRenderHint(QPainter::Antialiasing);
  switch (look.face) {
    case Face::kCube:
      painter.fillRect(area, shade);
      // Light top and left edges against dark bottom and right ones make the square look raised.
      painter.setPen(QPen(light.lighter(115), 2));
      painter.drawLine(area.topLeft(), area.topRight());
      painter.drawLine(area.topLeft(), area.bottomLeft());
      painter.setPen(QPen(dark.darker(130), 2));
      painter.drawLine(area.bottomLeft(), area.bottomRight());
      painter.drawLine(area.topRight(), area.bottomRight());
      break;
    case Face::kSmooth: {
      // This face is shaded from top to bottom instead of along the diagonal.
      QLinearGradient soft(area.topLeft(), area.bottomLeft());
      soft.setColorAt(0, light);
      soft.setColorAt(1, dark);
      painter.setPen(QPen(dark.darker(120), 1));
      painter.setBrush(soft);
      painter.drawRoundedRect(area, 8, 8);
      break;
    }
    case Face::kTech:
      painter.setPen(QPen(light, 1.5));
      painter.setBrush(dark);
      painter.drawRoundedRect(area, 4, 4);
      painter.drawLine(QPointF(4, kSide - 5), QPointF(10, kSide - 5));
      break;
    case Face::kDice:
      painter.setPen(QPen(dark, 1));
      painter.setBrush(shade);
      painter.drawRoundedRect(area, 6, 6);
      painter.setBrush(dark.darker(160));
      painter.setPen(Qt::NoPen);
      // The pips sit 6 in from the picture's sides, with centres at 6 and 26.
      for (const QPointF pip :
           {QPointF(6, 6), QPointF(kSide - 6, 6), QPointF(6, kSide - 6), QPointF(kSide - 6, kSide - 6)})
        painter.drawEllipse(pip, 2, 2);
      break;
    case Face::kFlower: {
      painter.setPen(Qt::NoPen);
      painter.setBrush(light);
      const QPointF centre(kSide / 2.0, kSide / 2.0);
      // Six circles, 60 degrees apart, are each drawn above the centre in a rotated system. Their
      // outer edge lies at 8.5 + 7 = 15.5 from the centre, just inside the half side of 16. Saving
      // and restoring keeps one petal's rotation from adding to the next.
      for (int petal = 0; petal < 6; ++petal) {
        painter.save();
        painter.translate(centre);
        painter.rotate(petal * 60.0);
        painter.drawEllipse(QPointF(0, -8.5), 7, 7);
        painter.restore();
      }
      // Drawn last, the middle covers the inner ends of the petals.
      painter.setBrush(dark);
      painter.drawEllipse(centre, 8, 8);
      break;
    }
  }
}

// On the first call the current icon is plain and is stored. On later calls the current icon may
// already carry a face, so it is ignored and the stored one returned.
QIcon PlainIconOf(QObject* holder, const QIcon& current) {
  const QVariant kept = holder->property(kPlainIcon);
  if (kept.isValid()) return kept.value<QIcon>();
  holder->setProperty(kPlainIcon, current);
  return current;
}

}  // namespace

// An unknown row, row 0 and a null icon all give the plain icon back unchanged.
QIcon SkinnedIcon(int row, const QIcon& plain) {
  const ToolbarSkinRow* skin = ToolbarSkinRowAt(row);
  if (!skin || row == 0 || plain.isNull()) return plain;
  QPixmap picture(kSide, kSide);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  // The row was checked against the skin table, but it also indexes kLooks, so a row added to that
  // table needs an entry there too.
  PaintFace(painter, kLooks[row]);
  // (32 - 22) / 2 = 5, so the icon is centred with 5 pixels of the face around it.
  const int offset = (kSide - kInner) / 2;
  painter.drawPixmap(offset, offset, plain.pixmap(kInner, kInner));
  // The painter has to be finished with the pixmap before the icon takes it.
  painter.end();
  return QIcon(picture);
}

void LoadToolbarSkin(QToolBar* const (&toolbars)[3], int row) {
  const ToolbarSkinRow* skin = ToolbarSkinRowAt(row);
  if (!skin) return;
  // The order matches the array: main, zip, security. An id of 0 means the skin leaves that bar as
  // it is.
  const int ids[3] = {skin->mainToolbarId, skin->zipToolbarId, skin->securityToolbarId};
  for (int which = 0; which < 3; ++which) {
    QToolBar* bar = toolbars[which];
    if (!bar || ids[which] == 0) continue;
    bar->setProperty("resourceId", ids[which]);
    bar->setProperty("skinRow", row);
    for (QAction* action : bar->actions()) {
      if (action->isSeparator()) continue;
      // A button placed in the bar as a widget has no default action and shows its own icon, so
      // the icon is set on the button. The other buttons take theirs from the action.
      if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)); button && !button->defaultAction())
        button->setIcon(SkinnedIcon(row, PlainIconOf(button, button->icon())));
      else
        action->setIcon(SkinnedIcon(row, PlainIconOf(action, action->icon())));
    }
  }
}

void ShowToolbarCaptions(QToolBar* const (&toolbars)[3], bool on) {
  const Qt::ToolButtonStyle style = on ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly;
  for (QToolBar* bar : toolbars) {
    if (!bar) continue;
    bar->setToolButtonStyle(style);
    // Buttons placed as widgets do not follow the bar's style by themselves.
    for (QToolButton* button : bar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
      if (!button->defaultAction()) button->setToolButtonStyle(style);
  }
}

// Here customization means only whether the user can drag the bars to another place.
void AllowToolbarCustomization(QToolBar* const (&toolbars)[3], bool on) {
  for (QToolBar* bar : toolbars)
    if (bar) bar->setMovable(on);
}
