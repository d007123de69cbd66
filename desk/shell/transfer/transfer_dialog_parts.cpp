/*
 * Builds the widgets and the layout that the transfer dialogs share. A dialog makes its groups
 * with IconGroup, fills the returned grids through AddRow and hands the groups and two buttons to
 * LayOutDialog, which nests them and sets the fonts. The pieces are created without a parent and
 * get one when they are laid out in a widget, so a piece that is never placed stays the caller's
 * to delete.
 */
#include "desk/shell/transfer/transfer_dialog_parts.h"

#include <QGridLayout>

#include <algorithm>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "common/settings/history_values.h"
#include "common/ui/dialogs/history_combo_box.h"
#include "common/ui/widgets/image_button.h"
#include "common/ui/widgets/transparent_static.h"
#include "platform/ui/shared_font.h"
#include "platform/ui/theme_icons.h"

namespace transfer_dialog {

// The two names are independent: name gives the key of the stored history, objectName is what
// findChild looks for.
CMyHistoryComboBox* HistoryBox(const char* name, const char* objectName) {
  auto* box = new CMyHistoryComboBox;
  box->setEditable(true);
  box->setObjectName(objectName);
  box->m_keyPath = ComboHistory::GroupKey(name);
  box->setMinimumWidth(340);
  return box;
}

QLabel* GroupIcon(const char* themeName, QStyle::StandardPixmap fallback) {
  auto* icon = new QLabel;
  icon->setPixmap(ThemeIcon(themeName, fallback).pixmap(32, 32));
  icon->setFixedSize(36, 36);
  return icon;
}

QGroupBox* IconGroup(const QString& title, QLabel* icon, QGridLayout*& fields) {
  auto* group = new QGroupBox(title);
  auto* row = new QHBoxLayout(group);
  row->addWidget(icon, 0, Qt::AlignTop);
  // The group's layout owns the grid; the caller only borrows it to add rows.
  fields = new QGridLayout;
  row->addLayout(fields, 1);
  return group;
}

CImageButton* PushButton(const QString& text, const char* objectName) {
  auto* button = new CImageButton(text, nullptr, kImageButtonHoverPush);
  button->setObjectName(objectName);
  button->setMinimumWidth(90);
  return button;
}

void AddRow(QGridLayout* grid, int row, const char* label, QWidget* field, QWidget* extra) {
  // The label is read as Latin-1, so UTF-8 text beyond ASCII would come out garbled.
  auto* text = new CTransparentStatic(QString::fromLatin1(label));
  text->setWordWrap(false);
  grid->addWidget(text, row, 0);
  // Room for a full path without scrolling it.
  field->setMinimumWidth(std::max(field->minimumWidth(), 340));
  // Without an extra widget the field spans columns 1 and 2, so its right edge lines up with the
  // rows that have one.
  grid->addWidget(field, row, 1, 1, extra ? 1 : 2);
  if (extra) grid->addWidget(extra, row, 2);
}

void SetBold(QWidget* widget) { widget->setFont(parvel_ui::BoldSharedFont()); }

void SetGroupBold(QGroupBox* group) {
  SetBold(group);
  // Children without a font of their own would inherit the bold, so each gets an explicit plain
  // weight. The search goes through all levels, and nested groups are skipped to keep their titles
  // bold.
  for (QWidget* child : group->findChildren<QWidget*>()) {
    if (qobject_cast<QGroupBox*>(child)) continue;
    QFont font = child->font();
    font.setBold(false);
    child->setFont(font);
  }
}

void LayOutDialog(QWidget* dialog, const QString& title, std::initializer_list<QGroupBox*> groups, QWidget* start,
                  QWidget* close) {
  auto* outer = new QGroupBox(title);
  auto* inner = new QVBoxLayout(outer);
  for (QGroupBox* group : groups) inner->addWidget(group);
  // Runs after the nesting, because SetGroupBold reaches only widgets that are already inside the
  // group.
  SetGroupBold(outer);
  for (QGroupBox* group : groups) SetGroupBold(group);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(start);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(outer);
  layout->addLayout(buttons);
}

}  // namespace transfer_dialog
