#include "ui/frame/manager_state.h"

#include <cstddef>
#include <cstring>
#include <utility>

#include "model/library_check.h"

namespace korvex::ui {

ManagerState::ManagerState(std::string newsFolder, const model::Catalogue& catalogue)
    : catalogue(catalogue),
      library(macros, catalogue),
      news(std::move(newsFolder)),
      known_macros_(model::kMacroBlockSize, 0),
      known_configs_(model::kConfigBlockSize, 0),
      known_engine_(model::kEngineBlockSize, 0) {
  library.setRemovalObserver([this](int index) { onRecordRemoved(index); });
}

namespace {

constexpr ManagerState::Block kBlocks[] = {ManagerState::Block::Macros, ManagerState::Block::Configs,
                                           ManagerState::Block::Engine};

std::uint8_t bitOf(ManagerState::Block block) { return static_cast<std::uint8_t>(block); }

// The current console: saved with the configuration block, but no change.
constexpr std::size_t kCurrentConsoleOffset = offsetof(model::ConfigBlock, currentConsole);

bool sameBlock(ManagerState::Block block, std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  if (a.size() != b.size()) return false;
  if (block != ManagerState::Block::Configs) return std::memcmp(a.data(), b.data(), a.size()) == 0;
  return std::memcmp(a.data(), b.data(), kCurrentConsoleOffset) == 0 &&
         std::memcmp(a.data() + kCurrentConsoleOffset + 1, b.data() + kCurrentConsoleOffset + 1,
                     a.size() - kCurrentConsoleOffset - 1) == 0;
}

}  // namespace

std::span<const std::uint8_t> ManagerState::libraryBytes(Block block) const {
  switch (block) {
    case Block::Macros: return model::bytesOf(library.macros().block());
    case Block::Configs: return model::bytesOf(library.block());
    case Block::Engine: return model::bytesOf(library.engineBlock());
  }
  return {};
}

std::span<std::uint8_t> ManagerState::baselineBytes(Block block) {
  switch (block) {
    case Block::Macros: return known_macros_;
    case Block::Configs: return known_configs_;
    case Block::Engine: return known_engine_;
  }
  return {};
}

std::span<const std::uint8_t> ManagerState::baseline(Block block) const {
  return const_cast<ManagerState*>(this)->baselineBytes(block);
}

std::span<const std::uint8_t> ManagerState::knownBlock(Block block) const {
  return (known_ & bitOf(block)) != 0 ? baseline(block) : std::span<const std::uint8_t>();
}

void ManagerState::adapterHolds(std::span<const std::uint8_t> macros, std::span<const std::uint8_t> configs,
                                std::span<const std::uint8_t> engine) {
  const std::span<const std::uint8_t> read[] = {macros, configs, engine};
  for (int i = 0; i < 3; ++i) {
    std::span<std::uint8_t> into = baselineBytes(kBlocks[i]);
    if (read[i].size() != into.size()) continue;
    std::memcpy(into.data(), read[i].data(), into.size());
    known_ = static_cast<std::uint8_t>(known_ | bitOf(kBlocks[i]));
  }
  writeCutOff_ = false;
  refreshDirty();
}

void ManagerState::adapterWrote(std::uint8_t blocks) {
  for (Block block : kBlocks) {
    if ((blocks & bitOf(block)) == 0) continue;
    const std::span<const std::uint8_t> now = libraryBytes(block);
    std::memcpy(baselineBytes(block).data(), now.data(), now.size());
    known_ = static_cast<std::uint8_t>(known_ | bitOf(block));
  }
  // A whole library written again ends a cut-off write's mark.
  if (known_ == model::kAllBlocks) writeCutOff_ = false;
  refreshDirty();
}

void ManagerState::noteWriteCutOff() {
  writeCutOff_ = true;
  forgetAdapter();
}

void ManagerState::forgetAdapter() {
  for (Block block : kBlocks) {
    std::span<std::uint8_t> b = baselineBytes(block);
    std::memset(b.data(), 0, b.size());
  }
  known_ = 0;
  refreshDirty();
}

bool ManagerState::adapterHoldsExactly(std::span<const std::uint8_t> macros, std::span<const std::uint8_t> configs,
                                       std::span<const std::uint8_t> engine) const {
  constexpr std::uint8_t all = model::kDirtyMacroBlock | model::kDirtyConfigBlock | model::kDirtyEngineBlock;
  if (known_ != all) return false;
  const std::span<const std::uint8_t> read[] = {macros, configs, engine};
  for (int i = 0; i < 3; ++i) {
    if (!sameBlock(kBlocks[i], read[i], baseline(kBlocks[i]))) return false;
  }
  return true;
}

std::uint8_t ManagerState::dirtyMask() const {
  if (writeCutOff_) return model::kAllBlocks;
  std::uint8_t mask = 0;
  for (Block block : kBlocks) {
    if (!sameBlock(block, libraryBytes(block), baseline(block))) mask = static_cast<std::uint8_t>(mask | bitOf(block));
  }
  return mask;
}

void ManagerState::refreshDirty() {
  const std::uint8_t mask = dirtyMask();
  if (mask == heard_) return;
  heard_ = mask;
  for (const DirtyObserver& observer : dirtyObservers_) observer(mask);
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
