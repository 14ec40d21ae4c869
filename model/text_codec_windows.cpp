// The text codec on Windows: the thread's ANSI code page through
// MultiByteToWideChar and WideCharToMultiByte, one character at a time, so
// that a character the code page cannot hold becomes '?' on its own and a
// surrogate pair goes over as the one character it is.

#include <windows.h>

#include <charconv>

#include "model/text_codec.h"
#include "model/text_codec_detail.h"

namespace korvex::model {

using detail::untilNul;
using detail::utf8SequenceLength;

namespace {

// The code page a character set's name stands for; 0 when none does.
unsigned codePageOf(const std::string& charset) {
  const std::string n = detail::normalisedCharset(charset);
  struct Named {
    const char* name;
    unsigned codePage;
  };
  static constexpr Named kNames[] = {{"GBK", 936},         {"GB2312", 936},      {"SHIFTJIS", 932},
                                     {"SJIS", 932},        {"BIG5", 950},        {"EUCKR", 949},
                                     {"GB18030", 54936},   {"ISO88591", 28591},  {"LATIN1", 28591},
                                     {"ISO88592", 28592},  {"ISO88595", 28595},  {"KOI8R", 20866}};
  for (const Named& named : kNames) {
    if (n == named.name) return named.codePage;
  }
  std::string_view digits = n;
  for (std::string_view prefix : {"CP", "WINDOWS"}) {
    if (digits.starts_with(prefix)) digits.remove_prefix(prefix.size());
  }
  unsigned number = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (ec != std::errc() || end != digits.data() + digits.size()) return 0;
  return number;
}

// The UTF-16 units of the character of `length` bytes at record[pos], or
// 0 units when those bytes are not one whole character of the code page.
int unitsOf(unsigned codePage, std::string_view record, std::size_t pos, std::size_t length, wchar_t (&units)[4]) {
  return MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, record.data() + pos, static_cast<int>(length), units, 4);
}

// How many bytes the character at record[pos] takes: the shortest run of
// one to four bytes the code page reads as a character, 0 for none.
std::size_t characterLength(unsigned codePage, std::string_view record, std::size_t pos, wchar_t (&units)[4],
                            int& unitCount) {
  for (std::size_t length = 1; length <= 4 && pos + length <= record.size(); ++length) {
    unitCount = unitsOf(codePage, record, pos, length, units);
    if (unitCount > 0) return length;
  }
  unitCount = 0;
  return 0;
}

}  // namespace

struct TextCodec::Impl {
  unsigned codePage = 0;
};

TextCodec::TextCodec(std::string charset) : charset_(std::move(charset)) {
  if (detail::isPassthroughCharset(charset_)) return;
  const unsigned codePage = codePageOf(charset_);
  if (codePage == 0 || codePage == CP_UTF8 || !IsValidCodePage(codePage)) return;
  impl_ = std::make_unique<Impl>();
  impl_->codePage = codePage;
  passthrough_ = false;
}

TextCodec::~TextCodec() = default;

const TextCodec& TextCodec::system() {
  thread_local std::unique_ptr<TextCodec> codec;
  const std::string name = "CP" + std::to_string(GetACP());
  if (!codec || codec->charset() != name) codec = std::make_unique<TextCodec>(name);
  return *codec;
}

std::string TextCodec::toRecord(std::string_view utf8) const {
  utf8 = untilNul(utf8);
  if (passthrough_) return detail::repairUtf8(utf8, "?");
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t len = utf8SequenceLength(utf8, i);
    if (len == 0) {
      out.push_back('?');
      ++i;
      continue;
    }
    const std::u16string units = utf16FromUtf8(utf8.substr(i, len));
    i += len;
    char bytes[8];
    BOOL usedDefault = FALSE;
    const auto* wide = reinterpret_cast<const wchar_t*>(units.data());
    const int count = static_cast<int>(units.size());
    int n = WideCharToMultiByte(impl_->codePage, WC_NO_BEST_FIT_CHARS, wide, count, bytes, sizeof bytes, nullptr,
                                &usedDefault);
    // Some code pages take neither the flag nor the default-character test.
    if (n <= 0 && GetLastError() == ERROR_INVALID_FLAGS) {
      usedDefault = FALSE;
      n = WideCharToMultiByte(impl_->codePage, 0, wide, count, bytes, sizeof bytes, nullptr, nullptr);
    }
    if (n <= 0 || usedDefault) {
      out.push_back('?');
    } else {
      out.append(bytes, static_cast<std::size_t>(n));
    }
  }
  return out;
}

std::string TextCodec::fromRecord(std::string_view record) const {
  record = untilNul(record);
  if (passthrough_) return detail::repairUtf8(record, "\xEF\xBF\xBD");
  std::string out;
  for (std::size_t pos = 0; pos < record.size();) {
    wchar_t units[4];
    int unitCount = 0;
    const std::size_t length = characterLength(impl_->codePage, record, pos, units, unitCount);
    if (length == 0) {
      out.append("\xEF\xBF\xBD");
      ++pos;
      continue;
    }
    out += utf8FromUtf16(std::u16string_view(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(unitCount)));
    pos += length;
  }
  return out;
}

std::string_view TextCodec::cut(std::string_view record, std::size_t maxBytes) const {
  record = untilNul(record);
  if (passthrough_) return record.size() <= maxBytes ? record : cutUtf8(record, maxBytes);
  std::size_t pos = 0;
  while (pos < record.size()) {
    wchar_t units[4];
    int unitCount = 0;
    std::size_t used = characterLength(impl_->codePage, record, pos, units, unitCount);
    if (used == 0) used = 1;  // an unreadable byte counts as one character
    if (pos + used > maxBytes) break;
    pos += used;
  }
  return record.substr(0, pos);
}

}  // namespace korvex::model
