#include "model/text_codec.h"

#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstring>

namespace korvex::model {
namespace {

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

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

// Runs iconv over `in`, appending to `out`. On a byte sequence the source set
// cannot read, `onBad` appends its replacement and says how many input bytes
// to skip. Returns false only on an unexpected iconv failure.
template <typename OnBad>
void convertAll(iconv_t cd, std::string_view in, std::string& out, OnBad onBad) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* inPtr = const_cast<char*>(in.data());
  std::size_t inLeft = in.size();
  char buffer[256];
  while (inLeft > 0) {
    char* outPtr = buffer;
    std::size_t outLeft = sizeof buffer;
    const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    out.append(buffer, sizeof buffer - outLeft);
    if (rc != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ, EINVAL (incomplete sequence at the end) or anything else:
    // replace and skip, never loop without progress.
    const std::size_t skip = std::max<std::size_t>(1, std::min(inLeft, onBad(std::string_view(inPtr, inLeft))));
    inPtr += skip;
    inLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* outPtr = buffer;
  std::size_t outLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
  out.append(buffer, sizeof buffer - outLeft);
}

}  // namespace

struct TextCodec::Impl {
  iconv_t toRecord = kNoIconv;    // UTF-8 -> set
  iconv_t fromRecord = kNoIconv;  // set -> UTF-8
  iconv_t toWide = kNoIconv;      // set -> UTF-32, for character boundaries

  ~Impl() {
    for (iconv_t cd : {toRecord, fromRecord, toWide}) {
      if (cd != kNoIconv) iconv_close(cd);
    }
  }
};

TextCodec::TextCodec(std::string charset) : charset_(std::move(charset)) {
  if (isPassthroughCharset(charset_)) return;
  auto impl = std::make_unique<Impl>();
  impl->toRecord = iconv_open(charset_.c_str(), "UTF-8");
  impl->fromRecord = iconv_open("UTF-8", charset_.c_str());
  impl->toWide = iconv_open("UTF-32LE", charset_.c_str());
  if (impl->toRecord == kNoIconv || impl->fromRecord == kNoIconv || impl->toWide == kNoIconv) return;
  impl_ = std::move(impl);
  passthrough_ = false;
}

TextCodec::~TextCodec() = default;

const TextCodec& TextCodec::system() {
  // iconv descriptors carry state, so each thread keeps its own codec.
  thread_local std::unique_ptr<TextCodec> codec;
  const char* set = nl_langinfo(CODESET);
  const std::string name = set != nullptr ? set : "";
  if (!codec || codec->charset() != name) codec = std::make_unique<TextCodec>(name);
  return *codec;
}

std::string TextCodec::toRecord(std::string_view utf8) const {
  utf8 = untilNul(utf8);
  if (passthrough_) return repairUtf8(utf8, "?");
  std::string out;
  convertAll(impl_->toRecord, utf8, out, [&out](std::string_view rest) {
    out.push_back('?');
    const std::size_t len = utf8SequenceLength(rest, 0);
    return len == 0 ? std::size_t{1} : len;
  });
  return out;
}

std::string TextCodec::fromRecord(std::string_view record) const {
  record = untilNul(record);
  if (passthrough_) return repairUtf8(record, "\xEF\xBF\xBD");
  std::string out;
  convertAll(impl_->fromRecord, record, out, [&out](std::string_view) {
    out.append("\xEF\xBF\xBD");
    return std::size_t{1};
  });
  return out;
}

std::string_view TextCodec::cut(std::string_view record, std::size_t maxBytes) const {
  record = untilNul(record);
  if (record.size() <= maxBytes && passthrough_) return record;
  if (passthrough_) return cutUtf8(record, maxBytes);
  // Convert one character at a time: with room for a single UTF-32 unit
  // iconv consumes exactly one character per call.
  iconv_t cd = impl_->toWide;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::size_t pos = 0;
  while (pos < record.size()) {
    char* inPtr = const_cast<char*>(record.data() + pos);
    std::size_t inLeft = record.size() - pos;
    char unit[4];
    char* outPtr = unit;
    std::size_t outLeft = sizeof unit;
    const std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    std::size_t used = static_cast<std::size_t>(inPtr - (record.data() + pos));
    if (rc == static_cast<std::size_t>(-1) && used == 0) {
      if (errno == EINVAL) break;  // an incomplete character ends the text
      used = 1;                    // an unreadable byte counts as one character
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    if (pos + used > maxBytes) break;
    pos += used;
  }
  return record.substr(0, pos);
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
