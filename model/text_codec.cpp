#include "model/text_codec.h"

#include <cctype>
#include <cstring>

#include "model/text_codec_detail.h"

namespace korvex::model {

using detail::utf8SequenceLength;

namespace detail {

// Length of the well-formed UTF-8 sequence at s[i], or 0 when the bytes
// there do not form one (overlongs, surrogates and values beyond U+10FFFF
// are not well formed).
std::size_t utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) return 1;
  std::size_t len;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    const unsigned char l = k == 1 ? lo : 0x80;
    const unsigned char h = k == 1 ? hi : 0xBF;
    if (b < l || b > h) return 0;
  }
  return len;
}

std::string_view untilNul(std::string_view s) {
  const auto nul = s.find('\0');
  return nul == std::string_view::npos ? s : s.substr(0, nul);
}

std::string repairUtf8(std::string_view s, std::string_view replacement) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = utf8SequenceLength(s, i);
    if (len == 0) {
      out.append(replacement);
      ++i;
    } else {
      out.append(s.substr(i, len));
      i += len;
    }
  }
  return out;
}

std::string normalisedCharset(const std::string& name) {
  std::string n;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    n.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  }
  return n;
}

bool isPassthroughCharset(const std::string& name) {
  const std::string n = normalisedCharset(name);
  return n.empty() || n == "UTF8" || n == "ANSIX3.41968" || n == "ASCII" || n == "USASCII" ||
         n == "646";
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

char32_t decodeUtf8(std::string_view s, std::size_t i, std::size_t len) {
  const auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
  switch (len) {
    case 1: return b(0);
    case 2: return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    case 3: return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    default: return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
  }
}

}  // namespace detail

std::u16string utf16FromUtf8(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const std::size_t len = utf8SequenceLength(utf8, i);
    if (len == 0) {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    const char32_t c = detail::decodeUtf8(utf8, i, len);
    i += len;
    if (c < 0x10000) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    }
  }
  return out;
}

std::string utf8FromUtf16(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (std::size_t i = 0; i < utf16.size(); ++i) {
    const char16_t u = utf16[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      detail::appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (utf16[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      detail::appendUtf8(out, 0xFFFD);  // a lone surrogate
    } else {
      detail::appendUtf8(out, u);
    }
  }
  return out;
}

std::string toRecordText(std::string_view utf8) { return TextCodec::system().toRecord(utf8); }
std::string fromRecordText(std::string_view record) { return TextCodec::system().fromRecord(record); }
std::string_view cutRecordText(std::string_view record, std::size_t maxBytes) {
  return TextCodec::system().cut(record, maxBytes);
}

std::string_view cutUtf8(std::string_view utf8, std::size_t maxBytes) {
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    std::size_t len = utf8SequenceLength(utf8, pos);
    if (len == 0) len = 1;  // a stray byte is its own character
    if (pos + len > maxBytes) break;
    pos += len;
  }
  return utf8.substr(0, pos);
}

bool isWellFormedUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = utf8SequenceLength(s, i);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string_view fieldText(const char* field, std::size_t size) {
  const void* nul = std::memchr(field, 0, size);
  return std::string_view(field, nul != nullptr ? static_cast<const char*>(nul) - field : size);
}

void copyToField(char* field, std::size_t size, std::string_view text, std::size_t maxTextBytes) {
  if (size == 0) return;
  // The text may be a view into the field itself (a name cut in place), so
  // it is moved before the rest of the field is cleared.
  const std::string_view cut = cutRecordText(text, std::min(maxTextBytes, size - 1));
  std::memmove(field, cut.data(), cut.size());
  std::memset(field + cut.size(), 0, size - cut.size());
}

}  // namespace korvex::model
