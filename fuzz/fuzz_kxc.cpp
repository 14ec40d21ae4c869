// Configuration files: the check, the import steps into a library and the
// JSON view, whose pack must give the file back.

#include <memory>

#include "files/exchange.h"
#include "fuzz/fuzz_support.h"
#include "model/catalogue/catalogue.h"
#include "tools/korvex_files/record_json.h"

using namespace korvex;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> in(data, size);
  files::checkConfigFile(in);
  files::json::verifyImage(files::json::ImageKind::Config, in);
  if (size != files::kConfigFileSize) return 0;

  auto img = fuzz::sealed(in, files::kConfigDigestOffset);
  auto macros = std::make_unique<model::MacroLibrary>();
  auto lib = std::make_unique<model::ConfigLibrary>(*macros, model::builtInCatalogue());
  lib->setCurrentConsole(static_cast<model::HostConsole>(img[1] % model::kConsoleCount));
  files::IoResult read{};
  auto first = files::importConfig(*lib, img, read);
  if (first.kind == files::ImportOutcome::Kind::AskOccupiedKey) files::importConfig(*lib, img, read, true);
  files::importConfig(*lib, img, read, true);  // the same name again
  for (int i = 0; i < lib->count(); ++i) files::planConfigExport(*lib, lib->config(i).nameText());

  auto doc = files::json::showImage(files::json::ImageKind::Config, img);
  fuzz::requirePacksBack(doc, img, files::FileKind::Config);
  return 0;
}
