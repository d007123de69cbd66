// The Skins menu: the look of the command bars, the docking panes and the tabs, switched at once.
#include <QApplication>
#include <QTabWidget>

#include "batch/batch_pane_manager.h"
#include "batch/main_frame.h"
#include "batch/zip_list_view.h"
#include "common/ui/looks/command_bar_themes.h"
#include "common/ui/looks/skin_docking_theme.h"

namespace {

std::unique_ptr<parvel_ui::PaintManager> MakeSkinLook(int id) {
  switch (id) {
    case kSkinWindowsXP:
      return std::make_unique<parvel_ui::PaintManager>(parvel_ui::kLookNative);
    case kSkinOfficeXP:
      return std::make_unique<parvel_ui::PaintManager>(parvel_ui::kLookFlat);
    case kSkinIcy:
      return std::make_unique<CIcyCommandBarsTheme>();
    case kSkinMacintosh:
      return std::make_unique<CMacCommandBarsTheme>();
    case kSkinGray:
      return std::make_unique<CGrayCommandBarsTheme>();
    case kSkinGradient:
      return std::make_unique<CGradientCommandBarsTheme>();
    case kSkinBevel:
      return std::make_unique<CBevelCommandBarsTheme>();
    case kSkinFancy:
      return std::make_unique<CFancyCommandBarsTheme>();
    case kSkinDefault:
    case kSkinCustomOffice:
      return std::make_unique<parvel_ui::PaintManager>(parvel_ui::kLookRaised);
    default:
      return std::make_unique<parvel_ui::PaintManager>(parvel_ui::kLookGradient);
  }
}

}  // namespace

void CMainFrame::ReapplySkin() { ApplySkin(SkinToApply(m_settings.guiLooks)); }

void CMainFrame::ApplySkin(int id) {
  id = SkinToApply(id);
  const bool visio = m_settings.visioStyleBars != 0;
  std::unique_ptr<parvel_ui::PaintManager> look = MakeSkinLook(id);
  // The More Skins looks draw their panes with dotted grippers and the bold question mark.
  if (id >= kSkinIcy && id <= kSkinFancy)
    look->SetDockingTheme(std::make_unique<CSkinDockingTheme>(*look, kPaneInfoButtonId));
  QApplication::setStyle(look.release());

  // Pane tabs: the Visio bars give the slanted tabs; the central tabs follow the skin.
  setTabShape(visio ? QTabWidget::Triangular : QTabWidget::Rounded);
  setDocumentMode(visio);
  if (m_tabView) {
    const bool flat = id == kSkinOffice2003 || id == kSkinWindowsXP || id == kSkinOfficeXP;
    m_tabView->setDocumentMode(flat);
    m_tabView->setTabShape(id == kSkinCustomOffice ? QTabWidget::Triangular : QTabWidget::Rounded);
  }
  // The grid's own colours go with the Office 2003 look and the More Skins looks.
  if (m_operationPane) m_operationPane->SetGridColors((id == kSkinOffice2003 && !visio) || id >= kSkinIcy);
  m_settings.guiLooks = id;
  UpdateCommands();
  update();
}
