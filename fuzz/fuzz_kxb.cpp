// Backup files: the check of the raw input, then a sound backup changed by
// the input and sealed again, so the block checks, the load and the library
// operations behind them see fuzzed blocks. A backup is 98 KiB, too much to
// mutate whole, so past the raw check the input is a list of patches:
//   3 bytes offset into the blocks (little-endian, wrapped), 1 byte length,
//   then that many bytes (fewer when the input ends).
// The load must agree with the check and must leave the library untouched
// when it refuses.

#include <cstring>
#include <memory>
#include <vector>

#include "files/backup_file.h"
#include "files/exchange.h"
#include "fuzz/fuzz_support.h"
#include "model/catalogue/catalogue.h"
#include "model/library_check.h"
#include "model/record_bounds.h"
#include "tools/korvex_files/record_json.h"

using namespace korvex;

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Library {
  model::MacroLibrary macros;
  model::ConfigLibrary lib{macros, model::builtInCatalogue()};

  Bytes blocks() const { return model::libraryImage(lib); }
};

// A sound backup to patch: configurations on three consoles with macros.
const Bytes& baseBackup() {
  static const Bytes image = [] {
    const auto& cat = model::builtInCatalogue();
    auto l = std::make_unique<Library>();
    l->lib.newConfig(*cat.catalogueRecord(model::HostConsole::PS4, 6), "Shooter");
    l->lib.newConfig(*cat.catalogueRecord(model::HostConsole::PS4, 18), "Racer");
    l->lib.setCurrentConsole(model::HostConsole::Xbox360);
    l->lib.newConfig(*cat.catalogueRecord(model::HostConsole::Xbox360, 0), "Old");
    l->lib.setCurrentConsole(model::HostConsole::Switch);
    l->lib.newConfig(*cat.catalogueRecord(model::HostConsole::Switch, 1), "Ink");
    l->macros.newMacro(l->lib.config(0));
    l->macros.newMacro(l->lib.config(3));
    l->macros.macro(1).stepCount = 3;
    for (auto& step : l->macros.macro(1).steps) step.holdMs = model::kDefaultHoldMs;
    return files::buildBackupFile(l->lib);
  }();
  return image;
}

void applyPatches(std::span<const std::uint8_t> in, Bytes& image) {
  const std::size_t payload = files::kBackupFileSize - files::kBackupMacroOffset;
  std::size_t i = 0;
  while (i + 4 <= in.size()) {
    const std::size_t at = (in[i] | in[i + 1] << 8 | in[i + 2] << 16) % payload + files::kBackupMacroOffset;
    std::size_t n = in[i + 3];
    i += 4;
    n = std::min({n, in.size() - i, image.size() - at});
    std::memcpy(image.data() + at, in.data() + i, n);
    i += n;
  }
}

// Library operations that walk the records, as the pages would after a load.
void useLibrary(model::ConfigLibrary& lib) {
  for (int i = 0; i < lib.count(); ++i) {
    const model::GameConfig& c = lib.config(i);
    lib.pickSwitchKey(c);
    lib.findConflictingKey(c);
    lib.isKeyUsedInConfig(c, 58);
    lib.findEngineRecord(c);
    files::planConfigExport(lib, c.nameText());
  }
  for (model::HostConsole console : model::kAllConsoles) {
    lib.countOnConsole(console);
    lib.startupIndex(console);
    lib.pickFreeColor(console);
  }
  lib.isKeyUsedAnywhere(30);
  for (int i = 0; i < lib.macros().count(); ++i) {
    const model::MacroRecord& m = lib.macros().macro(i);
    lib.macros().findMacro(m.macroNameText(), m.ownerNameText(), static_cast<model::HostConsole>(m.macroConsole));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> in(data, size);
  const auto& catalogue = model::builtInCatalogue();
  files::checkBackupFile(in, catalogue);
  files::json::verifyImage(files::json::ImageKind::Backup, in);

  Bytes image = baseBackup();
  applyPatches(in, image);
  files::sealImage(image, files::kBackupDigestOffset);
  const files::BackupCheck check = files::checkBackupFile(image, catalogue);
  fuzz::require(check.file == files::FileCheck::Ok);

  auto target = std::make_unique<Library>();
  target->lib.newConfig(*catalogue.catalogueRecord(model::HostConsole::PS4, 0), "Keep");
  const Bytes before = target->blocks();
  const files::BackupCheck loaded = files::loadBackupFile(target->lib, catalogue, image);
  fuzz::require(loaded.ok() == check.ok());
  fuzz::require(loaded.text() == check.text());
  if (!loaded.ok()) {
    fuzz::require(target->blocks() == before);
  } else {
    // Every field a load leaves is within its bounds.
    for (int i = 0; i < target->lib.count(); ++i) {
      model::GameConfig c = target->lib.config(i);
      fuzz::require(model::mendConfigFields(c).empty());
    }
    for (int i = 0; i < target->lib.macros().count(); ++i) {
      model::MacroRecord m = target->lib.macros().macro(i);
      fuzz::require(model::mendMacroFields(m).empty());
    }
    // Sound blocks without mended fields arrive byte for byte; empty ones as zeros.
    const Bytes after = target->blocks();
    const files::BackupBlocks blocks = files::backupBlocksOf(image);
    std::size_t at = 0;
    for (auto [part, verdict] : {std::pair{blocks.macros, loaded.blocks.macros},
                                 std::pair{blocks.configs, loaded.blocks.configs},
                                 std::pair{blocks.engine, loaded.blocks.engine}}) {
      const bool sound = verdict.state == model::BlockState::Sound;
      if (verdict.mended.empty()) {
        for (std::size_t k = 0; k < part.size(); ++k) fuzz::require(after[at + k] == (sound ? part[k] : 0));
      }
      at += part.size();
    }
    useLibrary(target->lib);
  }
  files::json::prettyJson(files::json::showImage(files::json::ImageKind::Backup, image));
  return 0;
}
