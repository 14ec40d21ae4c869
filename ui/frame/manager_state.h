#pragma once
// ManagerState: what every page of the main window shares for the run.
// The macro and configuration libraries, the catalogue, the news buffer,
// the adapter's firmware version as far as the manager knows it, the dirty
// mask of the three flash blocks, derived from what the adapter is known to
// hold (with observers, so the Save indicator always shows it), and the
// configuration the editor and the macro pages work on. One instance lives as long as the main window's pages.

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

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

  // What the adapter is known to hold, block by block: the blocks as the
  // last read that loaded found them, as the last verified Save or restore
  // wrote them. A block never known is taken to be blank, as a fresh
  // adapter's (and a fresh start's) is. This is the one baseline of the
  // dirty state: nothing marks a change by hand.
  enum class Block : std::uint8_t { Macros = model::kDirtyMacroBlock, Configs = model::kDirtyConfigBlock,
                                    Engine = model::kDirtyEngineBlock };
  // A read whose blocks loaded (the bytes as read, before any mend).
  void adapterHolds(std::span<const std::uint8_t> macros, std::span<const std::uint8_t> configs,
                    std::span<const std::uint8_t> engine);
  // A verified Save or restore wrote the library's present `blocks`.
  void adapterWrote(std::uint8_t blocks);
  // What the adapter holds is not known (no read yet, a read that failed or
  // could not be used): every block is taken to be blank.
  void forgetAdapter();
  // The blocks whose content is known (dirty-bit values), and a known
  // block's bytes (empty when unknown).
  std::uint8_t knownBlocks() const { return known_; }
  std::span<const std::uint8_t> knownBlock(Block block) const;
  // True when the three blocks are known and equal these (the current
  // console aside, as for the dirty mask).
  bool adapterHoldsExactly(std::span<const std::uint8_t> macros, std::span<const std::uint8_t> configs,
                           std::span<const std::uint8_t> engine) const;

  // The dirty mask, derived: the blocks of the library that differ from what
  // the adapter is known to hold (the configuration block's current console
  // excepted: switching the console alone is no change). An undone change
  // is no change.
  std::uint8_t dirtyMask() const;
  bool isDirty() const { return dirtyMask() != 0; }
  // The one place every change goes through on its way to the Save
  // indicator: the page host calls it after each notification, message and
  // dropped file, the library's roads after a read or a save. Observers hear
  // the mask when it differs from the one they last heard.
  using DirtyObserver = std::function<void(std::uint8_t mask)>;
  void refreshDirty();
  void addDirtyObserver(DirtyObserver observer);

  // A write of the library (Save, Restore) failed after its erase: the
  // adapter holds no whole library, so its blocks are not known and every
  // block counts as changed until a read loads or a Save writes the three
  // again (the next Save writes all three).
  void noteWriteCutOff();
  bool writeCutOff() const { return writeCutOff_; }

  // What the adapter holds failed the checks when it was read (its blocks
  // are then not known, so the next Save writes all three). A successful
  // load, save or restore clears it.
  void setAdapterUnreadable(bool unreadable) { adapterUnreadable_ = unreadable; }
  bool adapterUnreadable() const { return adapterUnreadable_; }
  // The blocks the next Save writes: nothing while nothing differs; else the
  // blocks that differ and every block whose content is not known (never
  // read, or unreadable), so the adapter ends up holding one whole library.
  std::uint8_t saveMask() const {
    const std::uint8_t dirty = dirtyMask();
    if (dirty == 0) return 0;
    return static_cast<std::uint8_t>(dirty | (model::kAllBlocks & ~known_));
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

  // The baseline of each block: what the adapter is known to hold, or zeros.
  std::span<const std::uint8_t> baseline(Block block) const;
  std::span<std::uint8_t> baselineBytes(Block block);
  std::span<const std::uint8_t> libraryBytes(Block block) const;

  std::vector<std::uint8_t> known_macros_;
  std::vector<std::uint8_t> known_configs_;
  std::vector<std::uint8_t> known_engine_;
  std::uint8_t known_ = 0;
  std::uint8_t heard_ = 0;  // the mask the observers last heard
  bool adapterUnreadable_ = false;
  bool writeCutOff_ = false;
  std::vector<DirtyObserver> dirtyObservers_;
  int current_ = -1;
};

}  // namespace korvex::ui
