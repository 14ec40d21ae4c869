#include <iconv.h>
#include <langinfo.h>

#include <algorithm>
#include <cerrno>

#include "model/text_codec.h"
#include "model/text_codec_detail.h"

// The text codec on POSIX systems: the locale's character set through iconv.

namespace korvex::model {

using detail::isPassthroughCharset;
using detail::repairUtf8;
using detail::untilNul;
using detail::utf8SequenceLength;

namespace {

const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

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

}  // namespace korvex::model
