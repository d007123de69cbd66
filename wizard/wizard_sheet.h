// The wizard's sheet and the base of its pages. The sheet paints its gradient and an engraved banner
// beside its own Back button, moves between the pages as they decide, asks before quitting, can be
// dragged by any free spot, and remembers the page that was active when it closed.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

#include "common/settings/settings_binding.h"

class CImageButton;
class CMyResizePropSheet;
class QStackedWidget;
class QVBoxLayout;

// The colours of a scheme: 1 blue, 2 olive, 3 silver; 0 (automatic) and any other value as 2.
struct WizardScheme {
  QColor light;
  QColor dark;
};
WizardScheme SheetSchemeColours(int scheme);
// Pages take a value outside 0..3 from the desktop's palette.
WizardScheme PageSchemeColours(int scheme);

class CMyResizePropPage : public QWidget {
  Q_OBJECT
 public:
  explicit CMyResizePropPage(int templateId, QWidget* parent = nullptr);
  int TemplateId() const { return m_templateId; }
  CMyResizePropSheet* Sheet() const { return m_sheet; }
  void SetScheme(int scheme);
  void SetHelpTopic(const QString& topic) { m_helpTopic = topic; }

  // Runs once, before the page is first shown.
  virtual void OnInitDialog() {}
  virtual void OnSetActive() {}
  // The page to go to, WizardPage::Stay, or 0 for the neighbour in the sheet's order.
  virtual int OnWizardNext() { return 0; }
  virtual int OnWizardBack() { return 0; }
  // True to close the sheet.
  virtual bool OnWizardFinish() { return true; }

 protected:
  // The page's layout with its bold title at the top.
  QVBoxLayout* TitledLayout(const QString& title);
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  friend class CMyResizePropSheet;
  int m_templateId;
  WizardScheme m_colours;
  QString m_helpTopic = QStringLiteral("index.html");
  CMyResizePropSheet* m_sheet = nullptr;
  bool m_initialised = false;
};

// Where a sheet with a section of the profile keeps the index of its last active page.
constexpr NumberSetting SheetPageSetting(std::string_view section) { return {section, "CurrentPageIndx", 0}; }

class CMyResizePropSheet : public QDialog {
  Q_OBJECT
 public:
  // startPage -1 takes the stored "CurrentPageIndx" of the section (0 when missing).
  CMyResizePropSheet(const QString& caption, const QString& section, int startPage, QWidget* parent = nullptr);
  ~CMyResizePropSheet() override;

  void AddPage(CMyResizePropPage* page);
  int PageCount() const { return static_cast<int>(m_pages.size()); }
  CMyResizePropPage* Page(int index) const { return m_pages[static_cast<std::size_t>(index)]; }
  CMyResizePropPage* ActivePage() const;
  // Shows the page of the template id; false when the sheet has none.
  bool SetActivePage(int templateId);

  void SetBannerFont(const QString& face, int height, int weight, bool italic, bool underline);
  void SetBannerText(const QString& text) {
    m_bannerText = text;
    update();
  }
  void SetHelpFile(const QString& path) { m_helpFile = path; }
  void SetScheme(int scheme);

  // Back enabled (1), Next enabled (2), finish mode (4: Next reads "Finish"). Remembered process-wide,
  // so flags given before the sheet is shown apply when it is.
  void SetSheetButtons(int flags);
  static void RememberSheetButtons(int flags);
  // Finish mode with this text on the enabled Next button.
  void SetFinishButtonText(const QString& text);
  void EnableFinish(bool enable);
  bool IsFinishMode() const { return m_finishMode; }

  // While a job runs the sheet never closes; a confirmed quit then waits for it.
  void SetBusy(bool busy);
  bool IsBusy() const { return m_busy; }
  // Closes without the quit question (the end of a scheduled run).
  void CloseSheet();

  // Runs the sheet; stores the index of the last active page; returns the dialog result.
  int DoModal();

  CImageButton* BackButton() const { return m_back; }
  CImageButton* NextButton() const { return m_next; }

  void PressBack();
  void PressNext();
  // The quit question; true when the sheet ends.
  bool PressCancel();
  void reject() override;

 signals:
  // A quit was confirmed while a job runs.
  void quitRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  // Enter presses Next (or Finish), as the default button of a wizard.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Activate(int index);
  int IndexOf(int templateId) const;
  QRect BannerRect() const;

  std::vector<CMyResizePropPage*> m_pages;
  QStackedWidget* m_stack;
  CImageButton* m_back;
  CImageButton* m_next;
  CImageButton* m_cancel;
  CImageButton* m_help;
  std::string m_section;
  QString m_bannerText;
  QFont m_bannerFont;
  QString m_helpFile;
  WizardScheme m_colours;
  int m_startPage = 0;
  int m_active = -1;
  bool m_finishMode = false;
  bool m_busy = false;
  bool m_quitWhenIdle = false;
  bool m_closing = false;
};
