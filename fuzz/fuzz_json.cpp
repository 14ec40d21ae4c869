// The JSON reader of korvex-files: any document is either refused with a
// JsonError or packs into a file that verifies and shows/packs to itself.

#include "fuzz/fuzz_support.h"
#include "tools/korvex_files/record_json.h"

using namespace korvex::files::json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Json doc = Json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return 0;
  ImageKind kind;
  std::vector<std::uint8_t> bytes;
  try {
    bytes = packImage(doc, kind);
  } catch (const JsonError&) {
    return 0;
  }
  std::string verdict = verifyImage(kind, bytes);
  // Only the version a document asks for can make its file unreadable here.
  korvex::fuzz::require(verdict == "ok" || verdict.rfind("newer format version", 0) == 0);
  ImageKind again;
  korvex::fuzz::require(packImage(showImage(kind, bytes), again) == bytes && again == kind);
  return 0;
}
