// The shared state: the dirty mask tells its observers, and the current
// configuration follows removals instead of naming another record.
#include "ui/frame/manager_state.h"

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

TEST_F(ManagerStateTest, DirtyObserversSeeEveryChangeOfTheMask) {
  std::vector<int> seen;
  state.addDirtyObserver([&](std::uint8_t mask) { seen.push_back(mask); });
  state.markDirty(model::kDirtyConfigBlock);
  state.markDirty(model::kDirtyMacroBlock);
  EXPECT_EQ(state.dirtyMask(), 0x03);
  state.clearDirty();
  EXPECT_FALSE(state.isDirty());
  EXPECT_EQ(seen, (std::vector<int>{0x01, 0x03, 0x00}));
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
