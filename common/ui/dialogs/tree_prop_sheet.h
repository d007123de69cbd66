// A property sheet whose pages are chosen from a tree at its left. A page titled "Group::Page" becomes
// the node Page under the node Group; a group node without a page of its own shows a centred message.
// In tree mode the tab strip stays but is hidden, and a page frame with an optional caption band (the
// page's title and icon) holds the pages. With tree mode off the sheet is an ordinary tabbed sheet.
#pragma once

#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

// One page of the sheet.
class CTreePropPage : public QWidget {
  Q_OBJECT
 public:
  explicit CTreePropPage(const QString& title, const QIcon& icon = QIcon(), QWidget* parent = nullptr);
  QString Title() const { return m_title; }
  QIcon Icon() const { return m_icon; }
  // Asked before another page or a group node takes this page's place; false keeps the page.
  virtual bool OnKillActive() { return true; }

 private:
  QString m_title;
  QIcon m_icon;
};

// The frame the pages sit in: the caption band at the top, or the message when no page shows.
class CTreeSheetPageFrame : public QWidget {
  Q_OBJECT
 public:
  // Centred both ways on one line, as a group message reads best.
  static constexpr int kDefaultMessageFormat = Qt::AlignCenter | Qt::TextSingleLine;

  explicit CTreeSheetPageFrame(QWidget* parent = nullptr);
  void SetCaptionVisible(bool visible);
  void SetCaptionBandHeight(int pixels);
  void SetCaptionText(const QString& text, const QIcon& icon);
  void SetMessageText(const QString& text);
  void SetMessageFormat(int alignmentFlags);

  bool CaptionVisible() const { return m_captionShown; }
  int CaptionBandHeight() const { return m_captionHeight; }
  QString CaptionText() const { return m_captionText; }
  QIcon CaptionIcon() const { return m_captionIcon; }
  QString MessageText() const { return m_messageText; }
  QRect CaptionRect() const;
  QRect MessageRect() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  virtual void PaintCaption(QPainter& painter, const QRect& rect, const QString& text, const QIcon& icon);
  virtual void PaintMessage(QPainter& painter, const QRect& rect);

 private:
  bool m_captionShown = false;
  int m_captionHeight = 0;
  QString m_captionText;
  QIcon m_captionIcon;
  QString m_messageText;
  int m_messageFormat = kDefaultMessageFormat;
};

class CTreePropSheet : public QDialog {
  Q_OBJECT
 public:
  explicit CTreePropSheet(const QString& caption = QString(), QWidget* parent = nullptr);
  ~CTreePropSheet() override;

  // Refused (false, nothing changed) once the sheet is built; the flags count only with the tree.
  bool SetPageTreeMode(bool useTree, bool pageCaptions, bool treeIcons);
  bool PageTreeMode() const { return m_treeMode; }
  // Before the sheet is built: the group message's format (one "%s", the group's text), the icons of
  // group nodes (0) and of pages without an icon of their own (1).
  void SetGroupMessageFormat(const QString& format) { m_groupFormat = format; }
  void SetDefaultImages(const QIcon& group, const QIcon& page);

  // Builds the tree, the frame and the tabs; runs on the first show when not called before.
  void Create();
  bool IsCreated() const { return m_created; }

  // The sheet takes the page; the tree follows pages added or removed while the sheet is open.
  void AddPage(CTreePropPage* page);
  void RemovePage(int index);
  CTreePropPage* GetPage(int index) const;
  int GetActiveIndex() const;
  // The current page is asked to give way first; false when it refuses or the index names no page.
  bool SetActivePage(int index);

  QTreeWidget* PageTree() const { return m_tree; }
  CTreeSheetPageFrame* PageFrame() const { return m_frame; }
  QTabWidget* TabControl() const { return m_tabs; }
  // The tree item of a page; null for an index outside the pages.
  QTreeWidgetItem* FindPageItem(int index) const;

 protected:
  virtual QString FormatGroupMessage(const QString& format, const QString& groupText) const;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int FillPageTree();
  QTreeWidgetItem* InsertPath(const QString& path, QTreeWidgetItem* parent);
  void SelectCurrentPageItem();
  void OnTreeSelection(QTreeWidgetItem* current, QTreeWidgetItem* previous);
  void UpdateCaption(QTreeWidgetItem* item);
  QTreeWidgetItem* NextItem(QTreeWidgetItem* item) const;
  QTreeWidgetItem* PreviousItem(QTreeWidgetItem* item) const;
  void MoveSelection(bool forward);

  bool m_treeMode = true;
  bool m_pageCaptions = false;
  bool m_treeIcons = false;
  bool m_created = false;
  bool m_selectionGuard = false;
  QString m_groupFormat;
  QIcon m_defaultImages[2];
  bool m_hasDefaultImages = false;
  int m_shownIndex = -1;  // the page showing, for the veto on a tab click

  QTabWidget* m_tabs = nullptr;
  QTreeWidget* m_tree = nullptr;
  CTreeSheetPageFrame* m_frame = nullptr;
};
