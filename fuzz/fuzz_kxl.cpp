// Curve files: the check, the import and the JSON view, whose pack must
// give the file back.

#include <algorithm>

#include "files/exchange.h"
#include "fuzz/fuzz_support.h"
#include "tools/korvex_files/record_json.h"

using namespace korvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> in(data, size);
  files::checkCurveFile(in);
  files::importCurve(in, files::IoResult{});
  files::json::verifyImage(files::json::ImageKind::Curve, in);
  if (size != files::kCurveFileSize) return 0;

  auto img = fuzz::sealed(in, files::kCurveDigestOffset);
  auto out = files::importCurve(img, files::IoResult{});
  if (out.kind == files::ImportOutcome::Kind::Accepted) {
    // The points taken in make the same curve bytes when written out again.
    auto rebuilt = files::buildCurveFile(out.hipY, out.adsY);
    fuzz::require(std::equal(rebuilt.begin() + files::kCurveHipOffset, rebuilt.end(),
                             img.begin() + files::kCurveHipOffset));
  }
  auto doc = files::json::showImage(files::json::ImageKind::Curve, img);
  fuzz::requirePacksBack(doc, img, files::FileKind::Curve);
  return 0;
}
