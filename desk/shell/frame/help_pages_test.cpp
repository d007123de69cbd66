// The help pages name the program's controls by the texts the program shows: every name a page sets in
// bold is a text of the dialog the page is about, of the main window (menus, toolbars, panes, the list's
// context menu) or of the start page.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <memory>

#include "common/ui/dialogs/add_files_dlg.h"
#include "common/ui/dialogs/ask_user_dlg.h"
#include "common/ui/dialogs/browse_folder_dlg.h"
#include "common/ui/dialogs/encryption_dlg.h"
#include "common/ui/dialogs/extract_to_dlg.h"
#include "desk/archive/testing/archive_fixtures.h"
#include "desk/archive/window/archive_list_view.h"
#include "desk/archive/window/child_frame.h"
#include "desk/archive/window/rename_zip_dlg.h"
#include "desk/archive/window/sfx_builder_dlg.h"
#include "desk/shell/frame/favorites_dlg.h"
#include "desk/shell/frame/main_frame.h"
#include "desk/shell/frame/new_zip_dialog.h"
#include "desk/shell/panes/task_pane.h"
#include "platform/ui/testing/qt_test_app.h"
#include "testing/test_env.h"

namespace {

using HelpPages = parvel_ui_test::QtTest;

// A text as a page writes it: no mnemonic, no closing colon or dots.
QString Plain(QString text) {
  // A doubled ampersand stands for a real one, so it is parked as a control character while the
  // single mnemonic marks are removed. Save && &Open... becomes Save & Open... here, and the loop
  // below takes off the dots.
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
  // A name broken over two lines in a page's source comes out with a single space.
  text = text.simplified();
  while (text.endsWith(u':') || text.endsWith(u'.')) text.chop(1);
  return text.trimmed();
}

// Puts each line of a text in the set as a name of its own, so a label of two lines gives two
// names.
void AddLines(QSet<QString>& texts, const QString& text) {
  // A less-than sign counts as markup only before a letter, a slash or an exclamation mark, so a
  // plain text such as a < b is left as it is and not read as HTML.
  static const QRegularExpression tag(QStringLiteral("<[A-Za-z/!]"));
  const QString plain = text.contains(tag) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
  for (const QString& line : plain.split(u'\n')) texts.insert(Plain(line));
}

// Collects the texts of the widgets under root, hidden ones included, so a dialog need not be
// shown to be read. The title of root is added separately because findChildren returns descendants
// and not the object it is called on.
QSet<QString> TextsOf(const QWidget& root) {
  QSet<QString> texts;
  AddLines(texts, root.windowTitle());
  for (const QWidget* widget : root.findChildren<QWidget*>()) {
    AddLines(texts, widget->windowTitle());
    if (auto* label = qobject_cast<const QLabel*>(widget)) AddLines(texts, label->text());
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) AddLines(texts, button->text());
    if (auto* group = qobject_cast<const QGroupBox*>(widget)) AddLines(texts, group->title());
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) AddLines(texts, edit->placeholderText());
    if (auto* menu = qobject_cast<const QMenu*>(widget)) AddLines(texts, menu->title());
    if (auto* combo = qobject_cast<const QComboBox*>(widget))
      for (int row = 0; row < combo->count(); ++row) AddLines(texts, combo->itemText(row));
  }
  // The task pane paints its rows.
  for (const CTaskListBox* tasks : root.findChildren<CTaskListBox*>())
    for (const TaskGroup& group : tasks->Groups().Groups()) {
      AddLines(texts, QString::fromStdString(group.name));
      for (const TaskEntry& entry : group.entries) AddLines(texts, QString::fromStdString(entry.text));
    }
  // The entries of menus and toolbars are actions, not widgets; a submenu's title is read through
  // the action that opens it.
  for (const QAction* action : root.findChildren<QAction*>()) {
    AddLines(texts, action->text());
    if (action->menu()) AddLines(texts, action->menu()->title());
  }
  return texts;
}

// The names a page sets in bold; a menu path ("File > New ZIP") gives each of its steps.
QStringList BoldNames(const std::string& page) {
  QStringList names;
  // The shortest match is taken, so two bold names on one line stay two, and the dot also matches
  // a line break inside a name.
  const QRegularExpression bold(QStringLiteral("<b>(.*?)</b>"), QRegularExpression::DotMatchesEverythingOption);
  for (const QRegularExpressionMatch& match : bold.globalMatch(QString::fromStdString(page))) {
    // Turned to plain text before the split, so a path written with an escaped greater-than sign
    // is cut too.
    const QString text = QTextDocumentFragment::fromHtml(match.captured(1)).toPlainText();
    for (const QString& step : text.split(QStringLiteral(" > "))) names.append(Plain(step));
  }
  return names;
}

// Takes the texts of the window, its list menu and the start page as known for every page, adds
// those of the page's own dialogs, and looks each bold name up in that set. Renaming a control can
// therefore fail here until the page follows.
TEST_F(HelpPages, BoldNamesAreTheProgramsOwnTexts) {
  CMainFrame frame;
  ASSERT_TRUE(frame.Create());
  frame.show();
  ASSERT_EQ(frame.OpenArchive(QString::fromStdString(archive_fixtures::SampleZip()), nullptr, true), 0);
  QSet<QString> window = TextsOf(frame);
  // The member list's context menu, read while it is open.
  QTimer::singleShot(0, [&window] {
    // Showing the menu blocks until it closes, so this runs from the timer queued before; without
    // the close below the call would not return.
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    window.unite(TextsOf(*menu));
    menu->close();
  });
  frame.ShowContextMenu(frame.ActiveArchiveWindow()->ListView(), IMainFrameWidgets::kArchiveListMenu, 0);
  AddLines(window, QString::fromStdString(
                       parvel_test::ReadFile(parvel_test::SourceDir() + "/desk/shell/pages/StartPage.html")));

  const std::string archive = archive_fixtures::SampleZip();
  const QString path = QString::fromStdString(archive);
  using Dialog = std::function<std::unique_ptr<QWidget>()>;
  // A dialog with its options shown or hidden by its toggle, for the toggle's texts.
  const auto toggled = [](std::unique_ptr<QWidget> dialog, int clicks) {
    // One click and two clicks give the two states of the options, whichever one the dialog starts
    // in; a dialog with no such button is returned as it came.
    if (auto* toggle = dialog->findChild<QAbstractButton*>("toggle"))
      for (int i = 0; i < clicks; ++i) toggle->click();
    return dialog;
  };
  const struct {
    const char* page;
    // Functions and not dialogs, so each dialog is built only when its page is checked; an empty
    // list leaves the page with the window's texts alone.
    std::vector<Dialog> dialogs;
  } pages[] = {
      {"explorer extraction_dlg.html",
       {[] { return std::make_unique<CXTendedUnZipToDlg>(QString(), nullptr); },
        [&] { return std::make_unique<CParvelAskUsrCallback>(0, 0, path, QStringLiteral("readme.txt"), nullptr); }}},
      {"add_files.html",
       {[&] { return toggled(std::make_unique<CXTAddFilesDialog>(QStringLiteral("Add")), 1); },
        [&] { return toggled(std::make_unique<CXTAddFilesDialog>(QStringLiteral("Add")), 2); }}},
      {"explorer encryption_dlg.html",
       {[] { return std::make_unique<CZIPandAESForAddEncryptionDlg>(nullptr, nullptr); },
        [] { return std::make_unique<CXTAddFilesDialog>(QStringLiteral("Add")); }}},
      {"explorer favorites_zipfilesdlg.html",
       {[] { return std::make_unique<CParvelArchiveFavoritesDlg>(QString(), nullptr); }}},
      {"explorer sfx_builder_dlg.html", {[&] { return std::make_unique<CParvelOstrelSFXBuilder>(path, nullptr); }}},
      {"CD_Saving.html", {[&] {
         return toggled(
             std::make_unique<CXTNewZIPFileDialog>(QStringLiteral("New"), QStringLiteral("ZIP Files (*.zip)")), 1);
       }}},
      {"explorer dialog_boxes.html",
       {[&] { return std::make_unique<CRenameZipDlg>(path, true); },
        [] { return std::make_unique<CXTendedBrowseForFolderDialog>(QString()); }}},
      {"main_window.html", {}},
      {"ostrel howto.html", {}},
      {"faq.html", {}},
      {"explorer tools and_modules.html", {}},
  };
  for (const auto& p : pages) {
    SCOPED_TRACE(p.page);
    // A fresh copy for each page keeps one page's dialog texts from vouching for another's names.
    QSet<QString> known = window;
    for (const Dialog& make : p.dialogs) known.unite(TextsOf(*make()));
    const std::string html = parvel_test::ReadFile(parvel_test::SourceDir() + "/desk/shell/help/" + p.page);
    // An empty page has no bold names and would otherwise pass unnoticed.
    ASSERT_FALSE(html.empty());
    for (const QString& name : BoldNames(html))
      EXPECT_TRUE(known.contains(name)) << "\"" << name.toStdString() << "\" is no text of the program";
  }
}

}  // namespace
