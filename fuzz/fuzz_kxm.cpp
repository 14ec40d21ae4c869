// Macro files: the check, the import steps for a configuration and the
// JSON view, whose pack must give the file back.

#include <memory>

#include "files/exchange.h"
#include "fuzz/fuzz_support.h"
#include "model/catalogue/catalogue.h"
#include "tools/korvex_files/record_json.h"

using namespace korvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> in(data, size);
  files::checkMacroFile(in);
  files::json::verifyImage(files::json::ImageKind::Macro, in);
  if (size != files::kMacroFileSize) return 0;

  auto img = fuzz::sealed(in, files::kMacroDigestOffset);
  const auto& catalogue = model::builtInCatalogue();
  auto macros = std::make_unique<model::MacroLibrary>();
  auto lib = std::make_unique<model::ConfigLibrary>(*macros, catalogue);
  auto console = static_cast<model::HostConsole>(img[1] % model::kConsoleCount);
  lib->setCurrentConsole(console);
  if (const model::GameConfig* rec = catalogue.catalogueRecord(console, 0)) {
    model::GameConfig owner = *rec;
    owner.switchKey = img[2];
    lib->addConfig(owner);
  }
  files::IoResult read{};
  files::importMacro(*lib, 0, img, read);
  files::importMacro(*lib, 0, img, read, true);
  files::importMacro(*lib, 5, img, read, true);  // no such configuration
  if (macros->count() > 0) files::planMacroExport(*lib, 0, macros->macro(0).macroNameText());

  auto doc = files::json::showImage(files::json::ImageKind::Macro, img);
  fuzz::requirePacksBack(doc, img, files::FileKind::Macro);
  return 0;
}
