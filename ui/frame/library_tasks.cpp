#include "ui/frame/library_tasks.h"

#include <span>

#include "device/device_link.h"
#include "device/flash_image.h"
#include "device/library_blocks.h"
#include "device/usb_worker.h"
#include "model/library_check.h"
#include "toolkit/win_defs.h"
#include "ui/common/message_box.h"
#include "ui/frame/manager_state.h"
#include "ui/frame/page.h"

namespace korvex::ui {

bool saveLibrary(MainFrame& frame, bool* madeStartup, std::optional<ReadResult>* reloaded) {
  ManagerState& state = frame.state();
  model::ConfigLibrary& lib = state.library;
  if (madeStartup != nullptr) *madeStartup = false;
  // A library that could not be read is never replaced without a word: it
  // may be all the player had (a backup keeps it as it is).
  if (state.adapterUnreadable() &&
      showMessageBox("Warning", &frame.window(), kMsgReplaceUnreadable, MB_YESNO) != tk::IDYES) {
    return false;
  }
  switch (lib.ensureStartupForSave()) {
    case model::StartupCheck::NoStartup:
      showMessageBox("Warning", &frame.window(), model::kMsgNoStartup, MB_OK);
      return false;
    case model::StartupCheck::MadeStartup:
      // The new start-up mark is a change of the configuration block, which
      // the save mask below therefore holds.
      if (madeStartup != nullptr) *madeStartup = true;
      break;
    case model::StartupCheck::Ready:
      break;
  }
  device::DeviceLink& link = frame.link();
  std::uint8_t written = state.saveMask();
  for (;;) {
    std::string error;
    if (!device::buildSaveJob(link.job(), written, model::bytesOf(lib.macros().block()), model::bytesOf(lib.block()),
                              model::bytesOf(lib.engineBlock()), error)) {
      link.setLastError(error);
      frame.postUsbError();
      return false;
    }
    // Some blocks only: they go beside what the adapter holds, so that must
    // still be the library last read or saved here. All three replace it.
    if (written != model::kAllBlocks && state.knownBlocks() == model::kAllBlocks) {
      using Block = ManagerState::Block;
      link.job().setExpectedHeads(device::LibraryHeads::of(
          state.knownBlock(Block::Macros), state.knownBlock(Block::Configs), state.knownBlock(Block::Engine)));
    }
    if (frame.runJobWithProgress(progress_mode::kSave) == ProgressResult::Done) break;
    if (link.lastError() != device::kTextLibraryChanged) {
      if (link.jobReachedFlash()) state.noteWriteCutOff();
      frame.postUsbError();
      return false;
    }
    switch (showMessageBox("Warning", &frame.window(), kMsgAdapterChanged, MB_YESNOCANCEL)) {
      case tk::IDYES:
        if (reloaded != nullptr) *reloaded = readLibrary(frame);
        return false;
      case tk::IDNO: written = model::kAllBlocks; break;
      default: return false;
    }
  }
  // Verified by the read-back: the adapter holds these blocks now.
  state.setAdapterUnreadable(false);
  state.adapterWrote(written);
  showMessageBox(kSaveTitle, &frame.window(), kMsgSaveOk, MB_OK);
  return true;
}

std::shared_ptr<const device::LibraryBlocks> readAdapterBlocks(MainFrame& frame, bool twice) {
  // Blocks the checks refuse are read once more before they are judged.
  const model::EngineCatalogue& catalogue = frame.state().catalogue;
  frame.link().setLibraryJudge([&catalogue](const device::LibraryBlocks& b) {
    return model::checkLibraryBlocks(b.macros, b.configs, b.engine, catalogue).loadable();
  });
  const ProgressResult run =
      runTaskWithProgress(frame.window(), frame.worker(), frame.link(), progress_mode::kReadLibrary,
                          twice ? device::UsbTask::ReadLibraryTwice : device::UsbTask::ReadLibrary);
  if (run != ProgressResult::Done) return nullptr;
  return frame.link().libraryBlocks();
}

ReadResult readLibrary(MainFrame& frame, ReadNotes* notes, bool onArrival) {
  const auto blocks = readAdapterBlocks(frame);
  if (!blocks) return ReadResult::Failed;
  ManagerState& state = frame.state();
  if (onArrival) {
    // The adapter that left holds what the manager last read or wrote: what
    // the manager shows, unsaved changes included, stays as it is.
    if (state.adapterHoldsExactly(blocks->macros, blocks->configs, blocks->engine)) return ReadResult::Unchanged;
  }
  const model::LibraryVerdict verdict =
      model::loadLibraryBlocks(state.library, state.catalogue, blocks->macros, blocks->configs, blocks->engine);
  if (!verdict.loadable()) {
    if (notes != nullptr) {
      notes->reason = verdict.reason();
      notes->problems = verdict.problems();
    }
    state.setAdapterUnreadable(true);
    state.forgetAdapter();
    return ReadResult::Unreadable;
  }
  if (notes != nullptr) notes->changes = verdict.notes();
  state.setAdapterUnreadable(false);
  // The editor's record came from the library just replaced.
  state.clearCurrentConfig();
  // The bytes as read: a field the load mended differs from them, so the
  // library shows as unsaved until a Save writes the mended record.
  state.adapterHolds(blocks->macros, blocks->configs, blocks->engine);
  return ReadResult::Loaded;
}

}  // namespace korvex::ui
