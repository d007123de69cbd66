// Wide system string of the records that cross the engine boundary: UTF-16 text where a null
// string is distinct from an empty one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

class BStr {
 public:
  BStr() = default;  // null
  explicit BStr(std::u16string text) : text_(std::move(text)) {}
  static BStr FromUtf8(std::string_view utf8) { return BStr(Utf8ToUtf16(utf8)); }

  bool IsNull() const { return !text_.has_value(); }
  bool IsEmpty() const { return !text_ || text_->empty(); }
  std::size_t Length() const { return text_ ? text_->size() : 0; }

  // The text; a null string reads as empty.
  const std::u16string& Text() const;
  std::string ToUtf8() const { return Utf16ToUtf8(Text()); }

  friend bool operator==(const BStr&, const BStr&) = default;

 private:
  std::optional<std::u16string> text_;
};
