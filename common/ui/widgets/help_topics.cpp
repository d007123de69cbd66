/*
 * Keeps one handler for the whole program; setting an empty one removes it.
 */
#include "common/ui/widgets/help_topics.h"

namespace {

// Created on first use, so even early start-up code can install a handler.
HelpTopicHandler& Handler() {
  static HelpTopicHandler handler;
  return handler;
}

}  // namespace

void SetHelpTopicHandler(HelpTopicHandler handler) { Handler() = std::move(handler); }

bool HasHelpTopicHandler() { return static_cast<bool>(Handler()); }

bool ShowHelpTopic(const QString& topic) {
  if (!Handler()) return false;
  Handler()(topic);
  return true;
}
