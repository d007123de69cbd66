// The notice that the settings file was damaged and set aside: told once, when a program starts.
#pragma once

#include <QString>

#include <memory>

#include "platform/registry/registry_store.h"

class QMessageBox;
class QWidget;

// The box's text: the damaged file, the name it is kept under, and that fresh settings begin.
QString SettingsStoreNoticeText(const registry::SetAsideNotice& notice);
// The box for the notice, not yet shown.
std::unique_ptr<QMessageBox> MakeSettingsStoreNoticeBox(const registry::SetAsideNotice& notice, QWidget* parent);

// Reads the settings store, so that a damaged file is found and set aside at once, and tells the user
// when this program set one aside: in a box, or on the standard error stream where no window can be
// seen (a run without a display). Called once at every program's start.
void ShowSettingsStoreNotice(QWidget* parent = nullptr);
