#pragma once
// UTF-8 helpers shared by the text codec's per-system conversions.

#include <cstddef>
#include <string>
#include <string_view>

namespace korvex::model::detail {

// Length of the well-formed UTF-8 sequence at s[i], or 0 when the bytes
// there do not form one (overlongs, surrogates and values beyond U+10FFFF
// are not well formed).
std::size_t utf8SequenceLength(std::string_view s, std::size_t i);
// The code point of the well-formed sequence of `len` bytes at s[i].
char32_t decodeUtf8(std::string_view s, std::size_t i, std::size_t len);
void appendUtf8(std::string& out, char32_t c);
std::string_view untilNul(std::string_view s);
// Well-formed sequences kept, every other byte replaced by `replacement`.
std::string repairUtf8(std::string_view s, std::string_view replacement);
// Upper case without '-' and '_': "utf-8" and "UTF8" compare equal.
std::string normalisedCharset(const std::string& name);
// Whether a character set's name stands for UTF-8 or plain ASCII.
bool isPassthroughCharset(const std::string& name);

}  // namespace korvex::model::detail
