/*
 * Holds a theme number and its colours and paints them as a vertical gradient. A load method must
 * run before Paint shows current colours; painting itself reads no settings.
 */
#include "common/ui/widgets/gradient_background.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRect>

#include "platform/ui/colour_scheme.h"
#include "platform/ui/settings_store.h"
#include "platform/ui/system_colours.h"

using parvel_ui::GetSysColour;
using parvel_ui::SysColour;
using parvel_ui::ToQColor;

void CGradientBackground::LoadThemeColours() {
  // Read again on each call, so a changed setting takes effect at the next load.
  m_theme = kThemeSetting.Read(parvel_ui::ProfileKey());
  m_colours = ComputeThemeColours(m_theme, parvel_ui::CurrentColourScheme(), GetSysColour(SysColour::BtnFace),
                                  GetSysColour(SysColour::Window), m_colours);
}

void CGradientBackground::LoadSchemeColours() {
  // Copies just the two gradient ends; the theme number stays as it was.
  const ThemeColours pair = SchemeColours(parvel_ui::CurrentColourScheme());
  m_colours.start = pair.start;
  m_colours.end = pair.end;
}

void CGradientBackground::Paint(QPainter& painter, const QRect& rect) const {
  // The gradient spans the given rectangle, so pass the whole area rather than a part that needs
  // repainting.
  QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
  gradient.setColorAt(0, ToQColor(m_colours.start));
  gradient.setColorAt(1, ToQColor(m_colours.end));
  painter.fillRect(rect, gradient);
}
