/*
 * Two string functions: SplitPageTitle peels one component off an escaped title, so a caller walks
 * the whole path by passing rest back in while more is set, and FormatGroupText fills one name
 * into a message.
 */
#include "common/ui/dialogs/tree_prop_sheet_rules.h"

namespace {

std::string Unescape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash that starts neither escape is kept, also one at the very end: compare accepts a
    // start position equal to the text's size.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '\\') {
      out += '\\';
      ++i;
    } else if (text[i] == '\\' && text.compare(i + 1, 2, "::") == 0) {
      out += "::";
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

PageTitleHead SplitPageTitle(const std::string& title) {
  PageTitleHead head;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = title.find("::", from);
    if (at == std::string::npos) break;
    // In A\\\::B::C three backslashes precede the first "::", so it is text and the split falls
    // before C.
    std::size_t slashes = 0;
    while (slashes < at && title[at - 1 - slashes] == '\\') ++slashes;
    if (slashes % 2 == 0) {
      head.component = Unescape(title.substr(0, at));
      head.rest = title.substr(at + 2);
      head.more = true;
      return head;
    }
    from = at + 1;
  }
  head.component = Unescape(title);
  return head;
}

std::string FormatGroupText(const std::string& format, const std::string& group) {
  std::string out;
  bool used = false;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      if (format[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (format[i + 1] == 's' && !used) {
        out += group;
        used = true;
        ++i;
        continue;
      }
    }
    // A second "%s" and a lone "%" are copied unchanged.
    out += format[i];
  }
  return out;
}
