// How the toolkit's dialogs show a help topic: the program installs its help launcher at start; until
// it does, the dialogs' Help buttons are disabled.
#pragma once

#include <QString>

#include <functional>

using HelpTopicHandler = std::function<void(const QString& topic)>;

void SetHelpTopicHandler(HelpTopicHandler handler);
bool HasHelpTopicHandler();
// False when no launcher is installed.
bool ShowHelpTopic(const QString& topic);
