/*
 * Builds a dialog with one tab, the keyboard page, and a Close button. The page gets the caller's
 * key table by reference, together with the categories and the apply callback; the sheet itself
 * holds no key logic.
 */
#include "batch/customize_sheet.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CBatchCustomizeSheet::CBatchCustomizeSheet(CKeyboardAssignments& keys, std::vector<CustomizeCategory> categories,
                                           CKeyboardPage::Apply apply, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle("Customize");
  // Made without a parent; the layout below hands it to the dialog, which then deletes it.
  m_pages = new QTabWidget;
  m_keyboard = new CKeyboardPage(keys, std::move(categories), std::move(apply));
  m_pages->addTab(m_keyboard, "&Keyboard");

  auto* close = new QPushButton("Close");
  close->setObjectName("closeSheet");
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pages);
  layout->addLayout(buttons);
  resize(560, 380);
}
