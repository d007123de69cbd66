/*
 * Checks the history boxes against the registry values they leave behind. Most tests fill a box,
 * save it explicitly or by letting it go out of scope, and then read the values back through a
 * separate store or a second box. The last test types real keys into both kinds of history box,
 * because the completion it guards against acts only on keyboard input.
 */
#include "common/ui/dialogs/history_combo_box.h"

#include <QLineEdit>
#include <QTest>

#include <functional>
#include <memory>

#include "common/ui/dialogs/profile_history_combo_box.h"

#include "platform/ui/testing/qt_test_app.h"

namespace {

using HistoryComboBox = parvel_ui_test::QtTest;

const std::string kKey = ComboHistory::GroupKey("NewArcNameHistory");

// The stored values <prefix>0 .. <prefix>15, "-" for a missing one.
std::vector<std::string> Stored(const char* prefix) {
  // Reads through a store of its own, so a value counts only if the box really wrote it out and
  // did not just keep it in its own object.
  std::vector<std::string> values;
  registry::Store store;
  // Sixteen covers the larger limit, that of the extended box, and so also the seven values of a
  // plain one.
  for (int i = 0; i < 16; ++i) {
    registry::Value value;
    const bool found =
        store.GetValue("HKEY_CURRENT_USER\\" + kKey, prefix + std::to_string(i), &value) == registry::kOk;
    values.push_back(found ? value.text : "-");
  }
  while (!values.empty() && values.back() == "-") values.pop_back();
  // Only the dashes at the end are dropped; a gap between two stored values still shows as "-" and
  // fails the comparison.
  return values;
}

TEST_F(HistoryComboBox, SavesEntriesThenTheEditTextWhileThereIsRoom) {
  const struct {
    std::vector<std::string> entries;  // top first
    const char* edit;
    std::vector<std::string> stored;
  } cases[] = {
      {{"B", "A"}, "", {"B", "A"}},
      {{"c", "b", "a"}, "typed", {"c", "b", "a", "typed"}},
      {{"7", "6", "5", "4", "3", "2", "1"}, "typed", {"7", "6", "5", "4", "3", "2", "1"}},
      {{"only"}, "", {"only"}},  // the numbers of an earlier, longer save go
  };
  // The edit text follows the rows only while there is room: three rows and "typed" make four
  // values, while seven rows already fill the limit and "typed" is left out. The cases share one
  // key, so the last also proves that values 1 to 6 of the case before it are deleted.
  for (const auto& c : cases) {
    CMyHistoryComboBox box;
    box.m_keyPath = kKey;
    for (const std::string& entry : c.entries) box.addItem(QString::fromStdString(entry));
    // Has to come after the rows are added, since the first row added to an empty box sets the
    // edit text.
    box.setEditText(c.edit);
    EXPECT_EQ(box.SaveHistory(), 1);
    EXPECT_EQ(Stored("History"), c.stored);
  }
}

TEST_F(HistoryComboBox, LoadsInStoredOrderWithTheTopSelected) {
  {
    // The inner block ends this box's life before the second one loads; its destructor does the
    // saving.
    CMyHistoryComboBox box;
    box.m_keyPath = kKey;
    box.addItem("B");
    box.addItem("A");
    box.setEditText("");
  }  // saved when it goes away
  CMyHistoryComboBox box;
  box.m_keyPath = kKey;
  EXPECT_EQ(box.LoadHistory(), 1);
  ASSERT_EQ(box.count(), 2);
  EXPECT_EQ(box.itemText(0), "B");
  EXPECT_EQ(box.itemText(1), "A");
  // Loading selects row 0, so the topmost entry also appears in the edit.
  EXPECT_EQ(box.currentText(), "B");
}

TEST_F(HistoryComboBox, AddToHistoryRemembersAtOnceAndComparesExactly) {
  CMyHistoryComboBox box;
  box.m_keyPath = kKey;
  EXPECT_EQ(box.AddToHistory("/a.zip", true), 1);  // a fresh profile: the key is made
  EXPECT_EQ(Stored("History"), (std::vector<std::string>{"/a.zip"}));
  // Differs from the stored text only in case, so it counts as new and goes on top.
  EXPECT_EQ(box.AddToHistory("/A.zip", true), 1);
  // Already stored, so the order stays "/A.zip", "/a.zip"; only the edit text changes.
  EXPECT_EQ(box.AddToHistory("/a.zip", true), 1);
  EXPECT_EQ(Stored("History"), (std::vector<std::string>{"/A.zip", "/a.zip"}));
  EXPECT_EQ(box.currentText(), "/a.zip");

  // Without a key path both calls report 0, and no History0 may turn up directly below the root.
  CMyHistoryComboBox keyless;
  EXPECT_EQ(keyless.AddToHistory("x", true), 0);
  EXPECT_EQ(keyless.SaveHistory(), 0);
  EXPECT_FALSE(registry::Store().KeyExists("HKEY_CURRENT_USER\\History0"));
}

TEST_F(HistoryComboBox, ExtendedBoxesKeepPathsAsItems) {
  {
    CMyHistoryComboBoxExtended box;
    box.m_keyPath = kKey;
    // A plain box would return 0 in this state, since its key cannot be opened yet.
    EXPECT_EQ(box.LoadHistory(), 1);  // no key yet: nothing, and no failure
    box.addItem("/home/u/b");
    box.addItem("/home/u/a.zip");
  }
  EXPECT_EQ(Stored("Item"), (std::vector<std::string>{"/home/u/b", "/home/u/a.zip"}));
  CMyHistoryComboBoxExtended box;
  box.m_keyPath = kKey;
  box.LoadHistory();
  EXPECT_EQ(box.count(), 2);
}

// A typed folder that begins a recent one stays what was typed: the command goes where the user said.
TEST_F(HistoryComboBox, WhatIsTypedIsWhatIsUsed) {
  // Each maker lists "/x/w/crcx", of which the typed "/x/w" is a prefix, the case in which inline
  // completion would fill in the rest. Returning both as QComboBox lets one loop check them.
  const auto profile = [] {
    auto box = std::make_unique<CProfileHistoryComboBox>();
    box->LoadHistory("FolderHistory", "Folder", true);
    box->AddEntry("/x/w/crcx");
    return std::unique_ptr<QComboBox>(std::move(box));
  };
  const auto history = [] {
    auto box = std::make_unique<CMyHistoryComboBoxExtended>();
    box->m_keyPath = kKey;
    box->AddToHistory("/x/w/crcx", false);
    return std::unique_ptr<QComboBox>(std::move(box));
  };
  for (const std::function<std::unique_ptr<QComboBox>()>& make :
       std::vector<std::function<std::unique_ptr<QComboBox>()>>{profile, history}) {
    const std::unique_ptr<QComboBox> box = make();
    box->show();
    box->activateWindow();
    // Key events need a focused line edit, and focus needs an active window, so the test stops
    // here if the window does not become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(box.get()));
    // Adding the recent folder can leave it in the edit; typing has to start from nothing.
    box->lineEdit()->clear();
    box->lineEdit()->setFocus();
    QTest::keyClicks(box->lineEdit(), "/x/w");
    EXPECT_EQ(box->currentText().toStdString(), "/x/w");
    // Return is a second chance for the box to swap the text for a matching row, so the text is
    // checked again.
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(box->currentText().toStdString(), "/x/w");
  }
}

}  // namespace
