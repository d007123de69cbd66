/*
 * Builds the common pieces of the transfer dialogs: history boxes, icon groups, buttons and label
 * rows. The widgets are made without a parent and belong to the caller until a layout of its
 * dialog takes them over.
 */
#include "desk/shell/transfer_dialog_parts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include "common/history_values.h"
#include "common/ui/history_combo_box.h"
#include "common/ui/image_button.h"
#include "common/ui/transparent_static.h"
#include "platform/ui/shared_font.h"
#include "platform/ui/theme_icons.h"

namespace transfer_dialog {

CMyHistoryComboBox* HistoryBox(const char* name, const char* objectName) {
  auto* box = new CMyHistoryComboBox;
  box->setEditable(true);
  box->setObjectName(objectName);
  box->m_keyPath = ComboHistory::GroupKey(name);
  box->setMinimumWidth(240);
  return box;
}

QLabel* GroupIcon(const char* themeName, QStyle::StandardPixmap fallback) {
  auto* icon = new QLabel;
  icon->setPixmap(ThemeIcon(themeName, fallback).pixmap(32, 32));
  icon->setFixedSize(36, 36);
  return icon;
}

// Hands back the still empty grid through fields, for AddRow to fill. The group's layout already
// owns that grid, so the caller must not delete it. The icon keeps its width, and the grid takes
// the rest.
QGroupBox* IconGroup(const QString& title, QLabel* icon, QGridLayout*& fields) {
  auto* group = new QGroupBox(title);
  auto* row = new QHBoxLayout(group);
  row->addWidget(icon, 0, Qt::AlignTop);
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

// Without an extra widget the field spans columns 1 and 2, so its right edge lines up with rows
// that have one.
void AddRow(QGridLayout* grid, int row, const char* label, QWidget* field, QWidget* extra) {
  grid->addWidget(new CTransparentStatic(QString::fromLatin1(label)), row, 0);
  grid->addWidget(field, row, 1, 1, extra ? 1 : 2);
  if (extra) grid->addWidget(extra, row, 2);
}

void SetBold(QWidget* widget) { widget->setFont(parvel_ui::BoldSharedFont()); }

// Children inherit the group's bold font, so each is set back, leaving only group titles bold.
// Call it after the rows are added: a widget that joins later would inherit bold. The search goes
// through all levels, so the contents of nested groups are reset too.
void SetGroupBold(QGroupBox* group) {
  SetBold(group);
  for (QWidget* child : group->findChildren<QWidget*>()) {
    if (qobject_cast<QGroupBox*>(child)) continue;
    QFont font = child->font();
    font.setBold(false);
    child->setFont(font);
  }
}

}  // namespace transfer_dialog
