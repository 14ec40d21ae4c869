#pragma once
// ManagerState: what every page of the main window shares for the run.
// The macro and configuration libraries, the catalogue, the news buffer,
// the adapter's firmware version as far as the manager knows it, the dirty
// mask of the three flash blocks (with observers, so the Save indicator
// always shows it), and the configuration the editor and the macro pages
// work on. One instance lives as long as the main window's pages.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "device/flash_image.h"
#include "files/news_record.h"
#include "model/catalogue/catalogue.h"
#include "model/config_library.h"
#include "model/dirty_bits.h"
#include "model/macro_library.h"

namespace korvex::ui {

class ManagerState {
 public:
  // `newsFolder`: where "messagefile.kxn" is written (the program's folder).
  explicit ManagerState(std::string newsFolder, const model::Catalogue& catalogue = model::builtInCatalogue());
  ManagerState(const ManagerState&) = delete;
  ManagerState& operator=(const ManagerState&) = delete;

  const model::Catalogue& catalogue;
  model::MacroLibrary macros;
  model::ConfigLibrary library;
  files::NewsBuffer news;
  // Nothing reads a firmware version from the adapter, so it stays 0.0.0
  // unless something that learns it fills it in.
  std::array<std::uint8_t, 3> firmwareVersion{};

  // The dirty mask. Every change tells the observers the new mask.
  using DirtyObserver = std::function<void(std::uint8_t mask)>;
  void markDirty(std::uint8_t bits);
  void clearDirty();
  std::uint8_t dirtyMask() const { return dirty_; }
  bool isDirty() const { return dirty_ != 0; }
  void addDirtyObserver(DirtyObserver observer);

  // What the adapter holds failed the checks when it was read: the next
  // Save writes all three blocks, so the adapter holds one whole library
  // again. A successful load or save clears it (and a cut-off write).
  void setAdapterUnreadable(bool unreadable) {
    adapterUnreadable_ = unreadable;
    if (!unreadable) writeCutOff_ = false;
  }
  bool adapterUnreadable() const { return adapterUnreadable_; }
  // A write of the library (Save, Restore) failed after it had erased:
  // the adapter holds no whole library, everything is dirty and the next
  // Save writes all three blocks.
  void noteWriteCutOff();
  bool writeCutOff() const { return writeCutOff_; }

  // The head chunks of the library the adapter was last known to hold (read
  // and loaded, or saved); none when that is not known. A Save of some
  // blocks writes only if the adapter still holds these.
  const std::optional<device::LibraryHeads>& adapterHeads() const { return adapterHeads_; }
  void setAdapterHeads(std::optional<device::LibraryHeads> heads) { adapterHeads_ = std::move(heads); }
  // The blocks the next Save writes.
  std::uint8_t saveMask() const {
    return adapterUnreadable_ && dirty_ != 0
               ? static_cast<std::uint8_t>(model::kDirtyConfigBlock | model::kDirtyMacroBlock | model::kDirtyEngineBlock)
               : dirty_;
  }

  std::uint8_t currentConsole() const { return library.block().currentConsole; }

  // The configuration the editor and the macro pages work on, by library
  // index: removing that record forgets it, removing one before it moves the
  // index along, so it never names another record or a freed slot.
  void setCurrentConfig(int index);
  void clearCurrentConfig() { current_ = -1; }
  int currentConfigIndex() const { return current_; }
  model::GameConfig* currentConfig();

 private:
  void onRecordRemoved(int index);

  std::uint8_t dirty_ = 0;
  bool adapterUnreadable_ = false;
  bool writeCutOff_ = false;
  std::optional<device::LibraryHeads> adapterHeads_;
  std::vector<DirtyObserver> dirtyObservers_;
  int current_ = -1;
};

}  // namespace korvex::ui
