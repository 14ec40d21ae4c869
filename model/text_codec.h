#pragma once
// Conversion between UI text (UTF-8 std::string) and record text: the 8-bit
// text that names hold in records and files, in the character set of the
// process's locale (LC_CTYPE, nl_langinfo(CODESET)) on POSIX systems, the
// thread's ANSI code page on Windows ("CP936"; text_codec_windows.cpp).
//
// A UTF-8 locale, and the C/POSIX locale (whose "ANSI_X3.4-1968" set is a
// subset of UTF-8 and would otherwise turn every non-ASCII name into '?'),
// pass text through unchanged apart from repairing invalid UTF-8. Any other
// set goes through iconv; a character the set cannot hold becomes '?', as a
// Windows narrow conversion does with its default character.
//
// Cutting a record text to N bytes never splits a multi-byte character.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace korvex::model {

class TextCodec {
 public:
  // A codec for the named character set ("UTF-8", "GBK", "ISO-8859-1", ...).
  // An unknown set falls back to UTF-8 passthrough; isPassthrough() says so.
  explicit TextCodec(std::string charset);
  ~TextCodec();
  TextCodec(const TextCodec&) = delete;
  TextCodec& operator=(const TextCodec&) = delete;

  // The codec of the process's current locale. Re-created when the locale's
  // character set changes; the reference stays valid until then.
  static const TextCodec& system();

  const std::string& charset() const { return charset_; }
  bool isPassthrough() const { return passthrough_; }

  // UTF-8 UI text to record text.
  std::string toRecord(std::string_view utf8) const;
  // Record text to UTF-8 UI text; stops at the first NUL.
  std::string fromRecord(std::string_view record) const;
  // The longest prefix of `record` of at most `maxBytes` bytes that ends on
  // a character boundary (and before any NUL).
  std::string_view cut(std::string_view record, std::size_t maxBytes) const;

 private:
  struct Impl;
  std::string charset_;
  bool passthrough_ = true;
  std::unique_ptr<Impl> impl_;
};

// The same through the process's codec.
std::string toRecordText(std::string_view utf8);
std::string fromRecordText(std::string_view record);
std::string_view cutRecordText(std::string_view record, std::size_t maxBytes);

// The longest prefix of at most `maxBytes` bytes that splits no well-formed
// UTF-8 sequence (a stray byte counts as a character of its own).
std::string_view cutUtf8(std::string_view utf8, std::size_t maxBytes);

// UTF-8 and UTF-16, as Windows' wide functions take names and paths. An
// ill-formed byte or a lone surrogate becomes U+FFFD.
std::u16string utf16FromUtf8(std::string_view utf8);
std::string utf8FromUtf16(std::u16string_view utf16);

// True when the bytes are well-formed UTF-8 throughout (no overlong forms,
// surrogates or values beyond U+10FFFF).
bool isWellFormedUtf8(std::string_view s);

// The text of a fixed NUL-padded field: up to the first NUL, never more than
// `size` bytes, so a field without NUL is still read safely.
std::string_view fieldText(const char* field, std::size_t size);

// Zero the `size`-byte field and copy `text` in, cut by the process's codec
// to at most min(maxTextBytes, size - 1) bytes, so a NUL always remains.
// `text` may point into the field itself.
void copyToField(char* field, std::size_t size, std::string_view text, std::size_t maxTextBytes);
inline void copyToField(char* field, std::size_t size, std::string_view text) {
  copyToField(field, size, text, size == 0 ? 0 : size - 1);
}

}  // namespace korvex::model
