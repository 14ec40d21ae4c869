// The shared state: the dirty mask tells its observers, and the current
// configuration follows removals instead of naming another record.
#include "ui/frame/manager_state.h"

#include "model/library_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvex::ui {
namespace {

using model::HostConsole;

class ManagerStateTest : public ::testing::Test {
 protected:
  void add(const std::string& name) {
    const model::GameConfig& preset = *state.catalogue.catalogueRecord(HostConsole::PS4, 0);
    ASSERT_EQ(state.library.newConfig(preset, name), model::AddConfigResult::Added);
  }
  std::string currentName() {
    const model::GameConfig* c = state.currentConfig();
    return c != nullptr ? std::string(c->nameText()) : "<none>";
  }

  ManagerState state{::testing::TempDir()};
};

// The mask is what differs from what the adapter is known to hold; the
// observers hear it when the one place every change goes through is passed.
TEST_F(ManagerStateTest, TheDirtyMaskIsWhatDiffersFromWhatTheAdapterHolds) {
  std::vector<int> seen;
  state.addDirtyObserver([&](std::uint8_t mask) { seen.push_back(mask); });
  EXPECT_EQ(state.dirtyMask(), 0);  // a fresh start is a fresh adapter
  EXPECT_EQ(state.knownBlocks(), 0);

  add("A");
  EXPECT_EQ(state.dirtyMask(), model::kDirtyConfigBlock | model::kDirtyEngineBlock);
  state.refreshDirty();
  state.refreshDirty();  // nothing new: nothing heard
  ASSERT_TRUE(state.macros.newMacro(state.library.config(0)) == model::NewMacroResult::Added);
  state.refreshDirty();
  EXPECT_EQ(seen, (std::vector<int>{0x05, 0x07}));

  // A verified save of the configuration and engine blocks.
  state.adapterWrote(model::kDirtyConfigBlock | model::kDirtyEngineBlock);
  EXPECT_EQ(state.dirtyMask(), model::kDirtyMacroBlock);
  EXPECT_EQ(state.knownBlock(ManagerState::Block::Macros).size(), 0u);
  EXPECT_EQ(state.knownBlock(ManagerState::Block::Configs).size(), model::kConfigBlockSize);

  // A change undone is no change; the current console alone is none either.
  state.adapterWrote(model::kAllBlocks);
  const std::uint16_t before = state.library.config(0).hipSensitivity.get();
  state.library.config(0).hipSensitivity = static_cast<std::uint16_t>(before + 1);
  EXPECT_EQ(state.dirtyMask(), model::kDirtyConfigBlock);
  state.library.config(0).hipSensitivity = before;
  EXPECT_EQ(state.dirtyMask(), 0);
  state.library.stepConsole();
  EXPECT_EQ(state.dirtyMask(), 0);
  state.refreshDirty();
  EXPECT_EQ(seen.back(), 0);

  // What a read found becomes the baseline; forgetting it is a blank adapter.
  const auto macros = model::bytesOf(state.library.macros().block());
  const auto configs = model::bytesOf(state.library.block());
  const auto engine = model::bytesOf(state.library.engineBlock());
  EXPECT_TRUE(state.adapterHoldsExactly(macros, configs, engine));
  state.forgetAdapter();
  EXPECT_FALSE(state.adapterHoldsExactly(macros, configs, engine));
  EXPECT_EQ(state.dirtyMask(), model::kAllBlocks);
  const std::vector<std::uint8_t> read(configs.begin(), configs.end());
  state.library.config(0).hipSensitivity = static_cast<std::uint16_t>(before + 5);
  state.adapterHolds(macros, read, engine);
  EXPECT_EQ(state.dirtyMask(), model::kDirtyConfigBlock);
  EXPECT_EQ(state.knownBlocks(), model::kAllBlocks);
}

TEST_F(ManagerStateTest, TheCurrentConfigurationFollowsRemovals) {
  for (const char* name : {"A", "B", "C"}) add(name);
  struct Case {
    int current;
    const char* removed;
    const char* after;
  } cases[] = {
      {1, "B", "<none>"},  // the record the editor points at
      {2, "A", "C"},       // one before it: the index moves along
      {0, "C", "A"},       // one behind it: nothing moves
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed);
    while (state.library.count() > 0) state.library.deleteConfig(state.library.config(0).nameText());
    for (const char* name : {"A", "B", "C"}) add(name);
    state.setCurrentConfig(c.current);
    state.library.deleteConfig(c.removed);
    EXPECT_EQ(currentName(), c.after);
  }
  // An index outside the library names nothing.
  state.setCurrentConfig(7);
  EXPECT_EQ(state.currentConfig(), nullptr);
}

}  // namespace
}  // namespace korvex::ui
