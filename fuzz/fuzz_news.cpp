// News records: the bounds-checked parser, the intake rules, marking read
// and the JSON view, whose pack must give the record back.

#include <memory>

#include "files/news_record.h"
#include "fuzz/fuzz_support.h"
#include "tools/korvex_files/record_json.h"

using namespace korvex;

namespace {

// Writes of the news file fail here, so fuzzing never touches the disk.
constexpr const char* kNoFolder = "/nonexistent-korvex-fuzz";

std::vector<std::uint8_t> newsSealed(std::span<const std::uint8_t> in) {
  std::vector<std::uint8_t> rec(in.begin(), in.end());
  if (rec.size() >= files::kNewsStampOffset) {
    files::Digest d = files::newsDigest(rec);
    std::copy(d.begin(), d.end(), rec.begin() + files::kNewsDigestOffset);
  }
  return rec;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact-size copy, so any read past the record's end is caught.
  std::vector<std::uint8_t> raw(data, data + size);
  files::NewsDamage damage;
  auto parsed = files::parseNews(raw, &damage);
  if (parsed) fuzz::require(parsed->textOffset + parsed->text.size() + 1 + parsed->trailing == size);
  files::json::verifyImage(files::json::ImageKind::News, raw);

  auto rec = newsSealed(raw);
  auto buffer = std::make_unique<files::NewsBuffer>(kNoFolder);
  auto result = buffer->intake(rec);
  fuzz::require((result.kind == files::NewsBuffer::Intake::Accepted) == !buffer->empty());
  buffer->intake(rec);  // the same stamp again is never newer
  buffer->open();
  fuzz::require(!buffer->unread());

  if (files::parseNews(rec) && rec.size() <= files::kNewsMaxRecordSize) {
    auto doc = files::json::showImage(files::json::ImageKind::News, rec);
    files::json::ImageKind kind;
    fuzz::require(files::json::packImage(doc, kind) == rec);
  }
  return 0;
}
