// The tip of the day: one tip at a time from the tips file, "Next Tip", and "&Show Tip of the Day next
// time". Remembers in the profile's "Tip" section where reading stopped ("FilePos", with the file's
// "TimeStamp") and whether to show at start ("StartUp", 0 = show).
#pragma once

#include <QString>

#include "common/settings/settings_binding.h"
#include "common/ui/dialogs/tips_reader.h"
#include "common/ui/widgets/gradient_dialog.h"

class CImageButton;
class CLabelCtrl;
class CTransparentStatic;
class QWidget;

constexpr const char* kTipsFileName = "ParvelOstrelQenHintsAndTipsFile.txt";
constexpr const char* kTipSection = "Tip";
inline constexpr NumberSetting kTipStartUp{kTipSection, "StartUp", 0};
inline constexpr NumberSetting kTipFilePos{kTipSection, "FilePos", 0};
inline constexpr TextSetting kTipTimeStamp{kTipSection, "TimeStamp", ""};

class CParvelOstrelSpecialTipOfTheDay : public CParvelOstrelGradientDlg {
  Q_OBJECT
 public:
  // tipsFile: the path of the tips file; empty or missing: the tips file name in the current folder.
  CParvelOstrelSpecialTipOfTheDay(const QString& tipsFile, QWidget* parent);
  ~CParvelOstrelSpecialTipOfTheDay() override;

  // The stored choice: true unless "StartUp" says not to show at start.
  static bool ShowsAtStartUp();

  void SetTipsFileName(const QString& path);
  void SetHeadingText(const QString& text) { m_heading = text; }
  QString TipText() const { return m_tip; }
  QString HeadingText() const { return m_heading; }
  bool ShowAtStartUp() const { return m_showAtStartUp; }

  void ReadNextTip();

 protected:
  void OnInitDialog() override;
  void accept() override;

 private:
  void StoreStartUp() const;

  class TipPanel;

  QString m_fileName;
  QString m_heading;
  QString m_tip;
  bool m_showAtStartUp = true;
  CTipsReader m_reader;

  CLabelCtrl* m_title;
  TipPanel* m_panel;
  CImageButton* m_check;
  CImageButton* m_next;
  CTransparentStatic* m_credit;
};
