#include "ui/frame/library_tasks.h"

#include <span>

#include "device/device_link.h"
#include "device/flash_image.h"
#include "device/library_blocks.h"
#include "device/usb_worker.h"
#include "model/library_check.h"
#include "ui/common/message_box.h"
#include "ui/frame/manager_state.h"
#include "ui/frame/page.h"

namespace korvex::ui {

bool saveLibrary(MainFrame& frame, bool* madeStartup, std::optional<ReadResult>* reloaded) {
  ManagerState& state = frame.state();
  model::ConfigLibrary& lib = state.library;
  if (madeStartup != nullptr) *madeStartup = false;
  switch (lib.ensureStartupForSave()) {
    case model::StartupCheck::NoStartup:
      showMessageBox("Warning", &frame.window(), model::kMsgNoStartup, MB_OK);
      return false;
    case model::StartupCheck::MadeStartup:
      // The new start-up mark lives in the configuration block, which must
      // then be written whatever else changed.
      state.markDirty(model::kDirtyConfigBlock);
      if (madeStartup != nullptr) *madeStartup = true;
      break;
    case model::StartupCheck::Ready:
      break;
  }
  device::DeviceLink& link = frame.link();
  constexpr std::uint8_t kAllBlocks = model::kDirtyConfigBlock | model::kDirtyMacroBlock | model::kDirtyEngineBlock;
  std::uint8_t mask = state.saveMask();
  for (;;) {
    std::string error;
    if (!device::buildSaveJob(link.job(), mask, model::bytesOf(lib.macros().block()), model::bytesOf(lib.block()),
                              model::bytesOf(lib.engineBlock()), error)) {
      link.setLastError(error);
      frame.postUsbError();
      return false;
    }
    // Some blocks only: they go beside what the adapter holds, so that must
    // still be the library last read or saved here. All three replace it.
    if (mask != kAllBlocks) link.job().setExpectedHeads(state.adapterHeads());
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
      case tk::IDNO: mask = kAllBlocks; break;
      default: return false;
    }
  }
  // What the adapter now holds: the blocks written, beside those it kept.
  device::LibraryHeads heads = state.adapterHeads().value_or(device::LibraryHeads{});
  const device::LibraryHeads written = device::LibraryHeads::of(
      model::bytesOf(lib.macros().block()), model::bytesOf(lib.block()), model::bytesOf(lib.engineBlock()));
  const std::uint8_t bits[3] = {model::kDirtyMacroBlock, model::kDirtyConfigBlock, model::kDirtyEngineBlock};
  for (std::size_t i = 0; i < 3; ++i)
    if ((mask & bits[i]) != 0) heads.heads[i] = written.heads[i];
  state.setAdapterHeads(mask == kAllBlocks || state.adapterHeads() ? std::optional(heads) : std::nullopt);
  state.clearDirty();
  state.setAdapterUnreadable(false);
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

ReadResult readLibrary(MainFrame& frame, std::string* reason) {
  const auto blocks = readAdapterBlocks(frame);
  if (!blocks) return ReadResult::Failed;
  ManagerState& state = frame.state();
  const model::LibraryVerdict verdict =
      model::loadLibraryBlocks(state.library, state.catalogue, blocks->macros, blocks->configs, blocks->engine);
  if (!verdict.loadable()) {
    if (reason != nullptr) *reason = verdict.reason();
    state.setAdapterUnreadable(true);
    state.setAdapterHeads(std::nullopt);
    return ReadResult::Unreadable;
  }
  state.setAdapterUnreadable(false);
  state.setAdapterHeads(device::LibraryHeads::of(blocks->macros, blocks->configs, blocks->engine));
  // The editor's record came from the library just replaced.
  state.clearCurrentConfig();
  state.clearDirty();
  return ReadResult::Loaded;
}

}  // namespace korvex::ui
