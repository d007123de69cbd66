// The pieces the transfer dialogs are built of: history boxes, groups with their icon, buttons and
// labelled rows, in the look the three dialogs share.
#pragma once

#include <QStyle>

#include <initializer_list>

class CImageButton;
class CMyHistoryComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QString;
class QWidget;

namespace transfer_dialog {

// An editable box keeping its texts under the history name.
CMyHistoryComboBox* HistoryBox(const char* name, const char* objectName);
QLabel* GroupIcon(const char* themeName, QStyle::StandardPixmap fallback);
// A group with its decorating icon left of the fields, which go to *fields.
QGroupBox* IconGroup(const QString& title, QLabel* icon, QGridLayout*& fields);
CImageButton* PushButton(const QString& text, const char* objectName);
void AddRow(QGridLayout* grid, int row, const char* label, QWidget* field, QWidget* extra = nullptr);
void SetBold(QWidget* widget);
// Bold group titles without bold fields inside them.
void SetGroupBold(QGroupBox* group);
// The dialog's layout: one bold outer group holding the groups, then the start and close buttons.
void LayOutDialog(QWidget* dialog, const QString& title, std::initializer_list<QGroupBox*> groups, QWidget* start,
                  QWidget* close);

}  // namespace transfer_dialog
