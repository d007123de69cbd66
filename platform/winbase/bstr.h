// Wide system string of the records that cross the engine boundary: UTF-16 text where a null
// string is distinct from an empty one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

bool IsAscii(std::string_view text);
// Where the first byte at or after pos that is not ASCII stands; the size when there is none.
std::size_t FirstNonAscii(std::string_view text, std::size_t pos);
// The text as it reads back from its system string: bytes that are not UTF-8 become U+FFFD, one for
// each byte. Well-formed UTF-8 comes back as it is, without a copy; other text is made in storage.
std::string_view NormalisedUtf8(std::string_view utf8, std::string& storage);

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
