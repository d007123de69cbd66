// The OK and Cancel buttons of the file and folder dialogs: OK bold and the default, both named for tests.
#pragma once

#include <QString>

class QPushButton;
class QWidget;

QPushButton* MakeDefaultOkButton(const QString& text, QWidget* parent);
QPushButton* MakeCancelButton(QWidget* parent);
