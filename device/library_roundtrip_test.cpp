// The whole road of a library through an emulated adapter: saved by the
// worker, read back, checked and loaded; kept in a backup and restored into
// another adapter.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "device/testing/recording_sink.h"
#include "device/usb_worker.h"
#include "files/backup_file.h"
#include "model/catalogue/catalogue.h"
#include "model/library_check.h"
#include "sim/adapter_emulator.h"
#include "sim/emulator_transport.h"

namespace korvex::device {
namespace {

using testing::Posted;
using testing::RecordingSink;
using Bytes = std::vector<std::uint8_t>;

constexpr WindowId kOwner = 1;
constexpr WindowId kDialog = 2;
constexpr std::uint32_t kProgress = code(UsbResult::TaskProgress);
constexpr std::uint32_t kError = code(UsbResult::UsbError);
constexpr std::uint8_t kAllBlocks = kDirtyMacroBlock | kDirtyConfigBlock | kDirtyEngineBlock;

Bytes copyOf(std::span<const std::uint8_t> b) { return {b.begin(), b.end()}; }

struct Library {
  model::MacroLibrary macros;
  model::ConfigLibrary lib{macros, model::builtInCatalogue()};

  Bytes macroBytes() const { return copyOf(model::bytesOf(macros.block())); }
  Bytes configBytes() const { return copyOf(model::bytesOf(lib.block())); }
  Bytes engineBytes() const { return copyOf(model::bytesOf(lib.engineBlock())); }
};

std::unique_ptr<Library> sampleLibrary() {
  auto l = std::make_unique<Library>();
  const auto& cat = model::builtInCatalogue();
  for (int i = 0; i < 5; ++i) {
    const std::string name = "Game " + std::to_string(i);
    EXPECT_EQ(l->lib.newConfig(*cat.catalogueRecord(model::HostConsole::PS4, i * 7), name),
              model::AddConfigResult::Added);
  }
  l->lib.setCurrentConsole(model::HostConsole::PS3);
  EXPECT_EQ(l->lib.newConfig(*cat.catalogueRecord(model::HostConsole::PS3, 2), "Old one"),
            model::AddConfigResult::Added);
  for (int owner : {0, 0, 5}) EXPECT_EQ(l->macros.newMacro(l->lib.config(owner)), model::NewMacroResult::Added);
  return l;
}

// One emulated adapter with the manager's link and worker in front of it.
class Adapter {
 public:
  Adapter() {
    link_.setDevicePath("/dev/hidraw3");
    EXPECT_EQ(worker_.startWorker(kOwner), 0);
  }
  sim::AdapterEmulator& emulator() { return *emulator_; }
  DeviceLink& link() { return link_; }

  // Runs one task to its end; true for a 100 without an error.
  bool run(UsbTask task) {
    sink_.clear();
    EXPECT_TRUE(worker_.postTask(task, kDialog));
    EXPECT_TRUE(sink_.waitUntil([](const std::vector<Posted>& all) {
      return !all.empty() && (all.back().message == kError || all.back().wParam == 100);
    }));
    return sink_.withMessage(kError).empty();
  }
  bool save(std::uint8_t mask, std::span<const std::uint8_t> macros, std::span<const std::uint8_t> configs,
            std::span<const std::uint8_t> engine) {
    std::string error;
    EXPECT_TRUE(buildSaveJob(link_.job(), mask, macros, configs, engine, error)) << error;
    return run(UsbTask::WriteJob);
  }
  bool save(const Library& l) { return save(kAllBlocks, l.macroBytes(), l.configBytes(), l.engineBytes()); }
  // Every library sector filled with `fill` (0xFF: erased).
  bool fill(std::uint8_t fill) {
    return save(kAllBlocks, Bytes(kMacroBlockSize, fill), Bytes(kConfigBlockSize, fill), Bytes(kEngineBlockSize, fill));
  }
  std::shared_ptr<const LibraryBlocks> read() {
    if (!run(UsbTask::ReadLibrary)) return nullptr;
    return link_.libraryBlocks();
  }
  Bytes flash() const { return emulator_->readFlash(kFlashBase, sim::kFlashSize); }

 private:
  std::shared_ptr<sim::AdapterEmulator> emulator_ = std::make_shared<sim::AdapterEmulator>();
  DeviceLink link_{std::make_shared<sim::EmulatorTransportFactory>(emulator_)};
  RecordingSink sink_;
  UsbWorker worker_{link_, sink_};
};

model::LibraryVerdict load(Library& target, const LibraryBlocks& blocks) {
  return model::loadLibraryBlocks(target.lib, model::builtInCatalogue(), blocks.macros, blocks.configs, blocks.engine);
}

TEST(LibraryRoundTrip, ASavedLibraryIsReadBackAndLoadedByteForByte) {
  const auto source = sampleLibrary();
  Adapter adapter;
  ASSERT_TRUE(adapter.save(*source)) << adapter.link().lastError();
  const auto blocks = adapter.read();
  ASSERT_NE(blocks, nullptr) << adapter.link().lastError();

  Library fresh;  // a manager started again: empty until it loads
  const model::LibraryVerdict verdict = load(fresh, *blocks);
  ASSERT_TRUE(verdict.loadable()) << verdict.reason();
  EXPECT_EQ(verdict.configs.records, 6);
  EXPECT_EQ(verdict.macros.records, 3);
  EXPECT_EQ(fresh.macroBytes(), source->macroBytes());
  EXPECT_EQ(fresh.configBytes(), source->configBytes());
  EXPECT_EQ(fresh.engineBytes(), source->engineBytes());
  EXPECT_EQ(fresh.lib.count(), 6);
  EXPECT_EQ(fresh.lib.findConfig("Old one", model::HostConsole::PS3), &fresh.lib.config(5));
}

TEST(LibraryRoundTrip, ErasedAndZeroAdaptersLoadAsAnEmptyLibrary) {
  for (std::uint8_t fill : {std::uint8_t{0xFF}, std::uint8_t{0x00}}) {
    SCOPED_TRACE(int(fill));
    Adapter adapter;
    ASSERT_TRUE(adapter.fill(fill)) << adapter.link().lastError();
    const auto blocks = adapter.read();
    ASSERT_NE(blocks, nullptr);
    auto target = sampleLibrary();
    ASSERT_TRUE(load(*target, *blocks).loadable());
    EXPECT_EQ(target->lib.count(), 0);
    EXPECT_EQ(target->macros.count(), 0);
    EXPECT_EQ(target->configBytes(), Bytes(kConfigBlockSize, 0));
  }
}

TEST(LibraryRoundTrip, DamagedAdapterBlocksLeaveTheLibraryUnchanged) {
  struct Case {
    const char* name;
    std::size_t offset;  // in the configuration block
    std::uint8_t value;
    const char* reason;
  };
  const std::size_t record1 = offsetof(model::ConfigBlock, configs);
  const Case cases[] = {
      {"a count of 17", offsetof(model::ConfigBlock, count), 17,
       "configuration block: it holds 17 configurations; at most 16 fit"},
      {"a console of 9", offsetof(model::ConfigBlock, currentConsole), 9,
       "configuration block: the current console is 9; consoles are 0 to 4"},
      {"a name without NUL", record1 + model::kNameBytes - 1, 'x',
       "configuration block: configuration 1 of 6: its name has no terminating NUL"},
      {"an unknown game", record1 + offsetof(model::GameConfig, gameId), 250,
       "configuration block: configuration 1 of 6: its game 250 is not in the catalogue for PS4"},
  };
  const auto source = sampleLibrary();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes configs = source->configBytes();
    if (c.offset == record1 + model::kNameBytes - 1) std::memset(&configs[record1], 'x', model::kNameBytes);
    configs[c.offset] = c.value;
    Adapter adapter;
    ASSERT_TRUE(adapter.save(kAllBlocks, source->macroBytes(), configs, source->engineBytes()));
    const auto blocks = adapter.read();
    ASSERT_NE(blocks, nullptr);
    Library target;
    ASSERT_EQ(target.lib.newConfig(*model::builtInCatalogue().catalogueRecord(model::HostConsole::PS4, 1), "Mine"),
              model::AddConfigResult::Added);
    const Bytes before = target.configBytes();
    const model::LibraryVerdict verdict = load(target, *blocks);
    EXPECT_FALSE(verdict.loadable());
    EXPECT_EQ(verdict.reason(), c.reason);
    EXPECT_EQ(target.configBytes(), before);
    EXPECT_EQ(target.lib.count(), 1);
  }
  // A new adapter's sectors are erased before any save: an empty library.
  Adapter unsaved;
  const auto blocks = unsaved.read();
  ASSERT_NE(blocks, nullptr);
  Library target;
  EXPECT_TRUE(load(target, *blocks).loadable());
  EXPECT_EQ(target.lib.count(), 0);
}

TEST(LibraryRoundTrip, BackupThenRestoreIntoAnErasedAdapterGivesIdenticalFlash) {
  Adapter first;
  ASSERT_TRUE(first.save(*sampleLibrary()));
  const auto blocks = first.read();
  ASSERT_NE(blocks, nullptr);
  const Bytes backup = files::buildBackupFile(files::BackupBlocks{blocks->macros, blocks->configs, blocks->engine});
  ASSERT_EQ(files::checkBackupFile(backup, model::builtInCatalogue()).text(), "ok");

  Adapter second;
  ASSERT_TRUE(second.fill(0xFF));
  ASSERT_NE(second.flash(), first.flash());
  const files::BackupBlocks restored = files::backupBlocksOf(backup);
  ASSERT_TRUE(second.save(kAllBlocks, restored.macros, restored.configs, restored.engine))
      << second.link().lastError();
  EXPECT_EQ(second.flash(), first.flash());
}

// Another library to write over the first: other consoles, other names,
// more macros.
std::unique_ptr<Library> otherLibrary() {
  auto l = std::make_unique<Library>();
  const auto& cat = model::builtInCatalogue();
  l->lib.setCurrentConsole(model::HostConsole::XboxOne);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(l->lib.newConfig(*cat.catalogueRecord(model::HostConsole::XboxOne, i * 5 + 1), "Other " + std::to_string(i)),
              model::AddConfigResult::Added);
  }
  for (int owner : {0, 1, 1, 2, 2}) EXPECT_EQ(l->macros.newMacro(l->lib.config(owner)), model::NewMacroResult::Added);
  return l;
}

struct Image {
  Bytes macros, configs, engine;
  bool operator==(const Image&) const = default;
};
Image imageOf(const Library& l) { return {l.macroBytes(), l.configBytes(), l.engineBytes()}; }
Image imageOf(const LibraryBlocks& b) { return {copyOf(b.macros), copyOf(b.configs), copyOf(b.engine)}; }

// A job over library `before` cut off by `fault` leaves an adapter whose
// next read is refused by the checks or holds exactly `before` or `after`.
void expectNoMix(const char* fault, std::uint8_t mask, const Image& before, const Image& after) {
  SCOPED_TRACE(fault);
  Adapter adapter;
  ASSERT_TRUE(adapter.save(kAllBlocks, before.macros, before.configs, before.engine));
  std::string error;
  adapter.emulator().setFaults(*sim::parseFaults(fault, error));
  EXPECT_FALSE(adapter.save(mask, after.macros, after.configs, after.engine)) << "the job was not cut off";
  adapter.emulator().setFaults({});
  adapter.emulator().replug();
  const auto blocks = adapter.read();
  ASSERT_NE(blocks, nullptr) << adapter.link().lastError();
  const model::LibraryVerdict verdict =
      model::checkLibraryBlocks(blocks->macros, blocks->configs, blocks->engine, model::builtInCatalogue());
  if (!verdict.loadable()) return;
  const Image held = imageOf(*blocks);
  EXPECT_TRUE(held == before || held == after) << "a cut-off job left a library the checks accept: "
                                               << verdict.configs.records << " configuration(s), "
                                               << verdict.macros.records << " macro(s)";
}

TEST(LibraryRoundTrip, ACutOffSaveNeverLeavesAMixThatReadsAsSound) {
  const Image a = imageOf(*sampleLibrary());
  const Image b = imageOf(*otherLibrary());
  // A whole library is 1893 chunks: the bodies of the macro (315),
  // configuration (315) and engine (1260) blocks, then the three heads.
  for (const char* fault :
       {"remove-after:1", "remove-after:150", "remove-after:315", "remove-after:316", "remove-after:480",
        "remove-after:630", "remove-after:631", "remove-after:700", "remove-after:1500", "remove-after:1890",
        "remove-after:1891", "remove-after:1892", "remove-after:1893", "drop-write", "drop-write+330",
        "drop-write+640", "drop-write+1500", "drop-write+1890", "drop-write+1891", "drop-write+1892"}) {
    expectNoMix(fault, kAllBlocks, a, b);
  }
  // The manager's Save of a new configuration writes the configuration and
  // engine blocks only (1577 chunks) beside the macros the adapter keeps.
  auto grown = sampleLibrary();
  ASSERT_EQ(grown->lib.newConfig(*model::builtInCatalogue().catalogueRecord(model::HostConsole::PS3, 4), "New one"),
            model::AddConfigResult::Added);
  const Image c = imageOf(*grown);
  ASSERT_EQ(c.macros, a.macros);
  for (const char* fault : {"remove-after:1", "remove-after:300", "remove-after:316", "remove-after:560",
                            "remove-after:1575", "remove-after:1576", "drop-write+560", "drop-write+1575",
                            "drop-write+1576"}) {
    expectNoMix(fault, kDirtyConfigBlock | kDirtyEngineBlock, a, c);
  }
}

TEST(LibraryRoundTrip, ARestoreWhoseChunkIsDroppedFailsNamingTheAddress) {
  const Bytes backup = files::buildBackupFile(sampleLibrary()->lib);
  const files::BackupBlocks restored = files::backupBlocksOf(backup);
  Adapter adapter;
  std::string error;
  adapter.emulator().setFaults(*sim::parseFaults("drop-write+400", error));
  EXPECT_FALSE(adapter.save(kAllBlocks, restored.macros, restored.configs, restored.engine));
  // Write chunk 401 is the configuration block's 87th: the macro block's
  // body (315 chunks) goes first, and every head waits for the end.
  EXPECT_EQ(adapter.link().lastError(), "Verify Flash: the adapter does not hold what was written at 0x0800D178");
}

}  // namespace
}  // namespace korvex::device
