#include "files/backup_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "files/md5.h"
#include "model/catalogue/catalogue.h"

namespace korvex::files {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Library {
  model::MacroLibrary macros;
  model::ConfigLibrary lib{macros, model::builtInCatalogue()};

  Bytes blocks() const { return model::libraryImage(lib); }
};

std::unique_ptr<Library> sampleLibrary() {
  auto l = std::make_unique<Library>();
  const auto& cat = model::builtInCatalogue();
  EXPECT_EQ(l->lib.newConfig(*cat.catalogueRecord(model::HostConsole::PS4, 3), "Alpha"),
            model::AddConfigResult::Added);
  l->lib.setCurrentConsole(model::HostConsole::Switch);
  EXPECT_EQ(l->lib.newConfig(*cat.catalogueRecord(model::HostConsole::Switch, 1), "Bravo"),
            model::AddConfigResult::Added);
  EXPECT_EQ(l->macros.newMacro(l->lib.config(1)), model::NewMacroResult::Added);
  return l;
}

TEST(BackupFile, LayoutDigestAndRoundTrip) {
  const auto source = sampleLibrary();
  const Bytes image = buildBackupFile(source->lib);
  ASSERT_EQ(image.size(), 98326u);
  EXPECT_EQ(Bytes(image.begin(), image.begin() + 6), (Bytes{1, 90, 0, 1, 0, 0}));
  Bytes zeroed = image;
  std::fill(zeroed.begin() + 6, zeroed.begin() + 22, 0);
  const Digest d = md5(zeroed);
  EXPECT_TRUE(std::equal(d.begin(), d.end(), image.begin() + 6));
  EXPECT_EQ(Bytes(image.begin() + 22, image.end()), source->blocks());
  EXPECT_EQ(fileLayout(FileKind::Backup).size, image.size());
  EXPECT_EQ(fileExtension(FileKind::Backup), "kxb");
  EXPECT_EQ(filterText(FileKind::Backup), "kxb(*.kxb)");

  Library target;
  const BackupCheck check = loadBackupFile(target.lib, model::builtInCatalogue(), image);
  ASSERT_TRUE(check.ok()) << check.text();
  EXPECT_EQ(check.text(), "ok");
  EXPECT_EQ(target.blocks(), source->blocks());
  EXPECT_EQ(target.lib.count(), 2);
  EXPECT_EQ(target.macros.count(), 1);
}

TEST(BackupFile, AnEmptyLibraryMakesABackupThatRestoresEmpty) {
  Library empty;
  const Bytes image = buildBackupFile(empty.lib);
  auto target = sampleLibrary();
  const BackupCheck check = loadBackupFile(target->lib, model::builtInCatalogue(), image);
  ASSERT_TRUE(check.ok()) << check.text();
  EXPECT_EQ(check.blocks.configs.state, model::BlockState::Empty);
  EXPECT_EQ(target->lib.count(), 0);
  EXPECT_EQ(target->blocks(), Bytes(kBackupFileSize - kBackupMacroOffset, 0));
}

TEST(BackupFile, DamagedBackupsAreRefusedAndLeaveTheLibraryAsItWas) {
  struct Case {
    const char* name;
    std::function<void(Bytes&)> damage;
    const char* text;
  };
  auto sealed = [](std::function<void(Bytes&)> change) {
    return [change](Bytes& b) {
      change(b);
      sealImage(b, kBackupDigestOffset);
    };
  };
  const std::size_t configs = kBackupConfigOffset;
  const std::size_t macros = kBackupMacroOffset;
  const std::size_t game2 = configs + offsetof(model::ConfigBlock, configs) + model::kGameConfigSize +
                            offsetof(model::GameConfig, gameId);
  const Case cases[] = {
      {"one byte short", [](Bytes& b) { b.pop_back(); }, "wrong size"},
      {"one byte more", [](Bytes& b) { b.push_back(0); }, "wrong size"},
      {"an engine byte changed", [](Bytes& b) { b[kBackupEngineOffset + 5000] ^= 1; }, "digest mismatch"},
      {"the manager version changed", [](Bytes& b) { b[1] = 91; }, "digest mismatch"},
      {"a newer format", sealed([](Bytes& b) { b[kBackupFormatVersionOffset + 2] = 1; }), "newer format version"},
      {"a count of 17", sealed([&](Bytes& b) { b[configs + offsetof(model::ConfigBlock, count)] = 17; }),
       "configuration block: it holds 17 configurations; at most 16 fit"},
      {"a macro console of 9",
       sealed([&](Bytes& b) {
         b[macros + offsetof(model::MacroBlock, macros) + offsetof(model::MacroRecord, macroConsole)] = 9;
       }),
       "macro block: macro 1 of 1: its console is 9; consoles are 0 to 4"},
      {"an unknown game",  // the second record is a SWITCH one; game 0 is not offered there
       sealed([&](Bytes& b) { b[game2] = 0; }),
       "configuration block: configuration 2 of 2: its game 0 is not in the catalogue for SWITCH"},
  };
  const Bytes good = buildBackupFile(sampleLibrary()->lib);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes image = good;
    c.damage(image);
    EXPECT_EQ(checkBackupFile(image, model::builtInCatalogue()).text(), c.text);
    Library target;
    ASSERT_EQ(target.lib.newConfig(*model::builtInCatalogue().catalogueRecord(model::HostConsole::PS4, 0), "Keep"),
              model::AddConfigResult::Added);
    const Bytes before = target.blocks();
    const BackupCheck check = loadBackupFile(target.lib, model::builtInCatalogue(), image);
    EXPECT_FALSE(check.ok());
    EXPECT_EQ(check.text(), c.text);
    EXPECT_EQ(target.blocks(), before);
  }
}

TEST(BackupFile, BlocksOfTheWrongSizeMakeNoBackup) {
  const Bytes macros(model::kMacroBlockSize), configs(model::kConfigBlockSize), engine(model::kEngineBlockSize);
  EXPECT_EQ(buildBackupFile(BackupBlocks{macros, configs, engine}).size(), kBackupFileSize);
  EXPECT_TRUE(buildBackupFile(BackupBlocks{macros, Bytes(100), engine}).empty());
  EXPECT_TRUE(backupBlocksOf(Bytes(100)).macros.empty());
}

}  // namespace
}  // namespace korvex::files
