// The JSON reader of korvex-files: any document is either refused with a
// JsonError (too deep, not JSON, a bad field) or packs into a file that
// verifies and shows/packs to itself.

#include "fuzz/fuzz_support.h"
#include "tools/korvex_files/record_json.h"

using namespace korvex::files::json;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ImageKind kind;
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> warnings;
  try {
    bytes = packImage(parseJson({data, size}), kind, &warnings);
  } catch (const JsonError&) {
    return 0;
  }
  std::string verdict = verifyImage(kind, bytes);
  // A digest that is not the packed file's, and a record the manager would
  // refuse, are the only warnings.
  for (const std::string& w : warnings) {
    korvex::fuzz::require(w.rfind("digest: ", 0) == 0 || (w.rfind("record: ", 0) == 0 && verdict != "ok"));
  }
  // Pack refuses newer versions; it packs crafted fields, which the checks
  // then name.
  korvex::fuzz::require(verdict == "ok" || verdict.rfind("damaged record: ", 0) == 0);
  ImageKind again;
  korvex::fuzz::require(packImage(showImage(kind, bytes), again) == bytes && again == kind);
  return 0;
}
