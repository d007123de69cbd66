/*
 * Decides, without any window, what a warning says and which icon it gets: one function fills a
 * single argument into a format, the other maps an icon number and the button kind to an icon.
 */
#include "common/ui/dialogs/warn_message_box_rules.h"

QString FormatWarnMessage(const QString& format, const QString& textArgument, int numberArgument) {
  QString argument;
  if (!textArgument.isEmpty()) {
    argument = textArgument;
  } else if (numberArgument != -1) {
    // Used only when the text is empty; -1 stands for no number, so it cannot itself be shown.
    argument = QString::number(numberArgument);
  }
  QString result;
  bool substituted = false;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c != u'%' || i + 1 == format.size()) {
      result += c;
      continue;
    }
    const QChar next = format[i + 1];
    if (next == u'%') {
      result += u'%';
      ++i;
    } else if (!substituted && (next == u's' || next == u'd')) {
      // Only the first placeholder is filled, and %s and %d count alike: "%d files in %s" with 3
      // gives "3 files in %s".
      result += argument;
      substituted = true;
      ++i;
    } else {
      result += c;
    }
  }
  return result;
}

WarnIcon WarnIconFor(int iconKind, bool singleOk) {
  switch (iconKind) {
    case 0:
      return singleOk ? WarnIcon::Program : WarnIcon::Information;
    case 1:
      return WarnIcon::Exclamation;
    case 2:
      return WarnIcon::Error;
    default:
      // Any other number, negative ones included, means no icon.
      return WarnIcon::None;
  }
}
