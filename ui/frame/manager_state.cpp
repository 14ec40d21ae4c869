#include "ui/frame/manager_state.h"

#include <utility>

namespace korvex::ui {

ManagerState::ManagerState(std::string newsFolder, const model::Catalogue& catalogue)
    : catalogue(catalogue), library(macros, catalogue), news(std::move(newsFolder)) {
  library.setRemovalObserver([this](int index) { onRecordRemoved(index); });
}

void ManagerState::markDirty(std::uint8_t bits) {
  dirty_ = static_cast<std::uint8_t>(dirty_ | bits);
  for (const DirtyObserver& observer : dirtyObservers_) observer(dirty_);
}

void ManagerState::clearDirty() {
  dirty_ = 0;
  for (const DirtyObserver& observer : dirtyObservers_) observer(dirty_);
}

void ManagerState::noteWriteCutOff() {
  adapterUnreadable_ = true;
  writeCutOff_ = true;
  adapterHeads_.reset();
  markDirty(model::kDirtyConfigBlock | model::kDirtyMacroBlock | model::kDirtyEngineBlock);
}

void ManagerState::addDirtyObserver(DirtyObserver observer) {
  if (observer) dirtyObservers_.push_back(std::move(observer));
}

void ManagerState::setCurrentConfig(int index) { current_ = index >= 0 && index < library.count() ? index : -1; }

model::GameConfig* ManagerState::currentConfig() {
  // The whole block may have been replaced since (a reload from the adapter).
  if (current_ < 0 || current_ >= library.count()) return nullptr;
  return &library.config(current_);
}

void ManagerState::onRecordRemoved(int index) {
  if (current_ == index) {
    current_ = -1;
  } else if (current_ > index) {
    --current_;
  }
}

}  // namespace korvex::ui
