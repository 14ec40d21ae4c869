#include "tools/korvexctl/library_commands.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

#include "device/boot_image.h"
#include "device/flash_image.h"
#include "device/library_blocks.h"
#include "device/upgrade.h"
#include "device/usb_messages.h"
#include "files/backup_file.h"
#include "files/file_io.h"
#include "model/catalogue/catalogue.h"
#include "model/library_check.h"
#include "tools/korvexctl/progress_line.h"

namespace korvex::ctl {

namespace {

using device::UsbResult;
using device::code;

// How long the worker is given to end its task once the adapter is gone
// (its next transfer fails at once or after its time-out) or once the task
// was told to stop (it stops before its next chunk).
constexpr std::chrono::milliseconds kTaskEndWait{5000};
constexpr std::chrono::milliseconds kRemovalNoticeWait{500};

enum class TaskEnd { Done, Failed, Stopped };

// Runs one flash task under a percentage line; Done when it reached 100.
// The worker's failure text is read only once the worker has posted its
// end, so it is never empty or another task's. `ifStopped` says what the
// adapter holds when Ctrl-C or SIGTERM stops the task between chunks.
TaskEnd runTask(Session& session, device::UsbTask task, const char* title, const char* ifStopped) {
  // No title: a task too short for a progress line of its own.
  std::optional<ProgressLine> line;
  if (title != nullptr) line.emplace(title, 10);
  bool done = false, failed = false, removed = false;
  if (!session.worker().postTask(task, kProgressWindow)) {
    std::fprintf(stderr, "korvexctl: the USB worker is not running\n");
    return TaskEnd::Failed;
  }
  const auto onMessage = [&](const Message& m) {
    if (m.message == code(UsbResult::AdapterRemoved)) removed = true;
    if (m.window != kProgressWindow) return false;
    if (m.message == code(UsbResult::TaskProgress)) {
      if (line) line->show(static_cast<unsigned>(m.wParam), "%");
      done = m.wParam >= 100;
    } else if (m.message == code(UsbResult::UsbError)) {
      failed = true;
    }
    return done || failed;
  };
  Session::Wait wait = session.run(onMessage);
  const bool interrupted = wait == Session::Wait::Interrupted;
  if (interrupted) {
    session.worker().cancelTask();
    wait = session.run(onMessage, kTaskEndWait);
  }
  if (line) line->end();
  if (interrupted) {
    const bool ended = done && !failed;
    std::fprintf(stderr, "korvexctl: interrupted; %s\n", ended ? "the task had just ended" : ifStopped);
    return ended ? TaskEnd::Done : TaskEnd::Stopped;
  }
  if (!failed) return done ? TaskEnd::Done : TaskEnd::Failed;
  // The worker often sees a vanished adapter before the removal's notice
  // arrives; a moment's wait lets the message say which it was.
  if (!removed) {
    session.run([&](const Message& m) { return removed = m.message == code(UsbResult::AdapterRemoved); },
                kRemovalNoticeWait);
  }
  std::string text = session.link().lastError();
  if (text.empty()) text = "the adapter gave no reason";
  if (removed) {
    std::fprintf(stderr, "korvexctl: the adapter was removed during the task (USB error: %s)\n", text.c_str());
  } else {
    std::fprintf(stderr, "korvexctl: USB error: %s\n", text.c_str());
  }
  return TaskEnd::Failed;
}

constexpr const char* kIncomplete =
    "the adapter's library is incomplete; run 'korvexctl restore' again, or Save in Korvex Manager, to mend it";
constexpr const char* kReadStopped = "nothing was written; the adapter's library is as it was";

bool libraryReachable(Session& session, const Judged& adapter) {
  if (adapter.usbError) {
    std::fprintf(stderr, "korvexctl: USB error: %s\n", session.link().lastError().c_str());
    return false;
  }
  switch (static_cast<device::DeviceResult>(adapter.verdict)) {
    case device::DeviceResult::Unsupported:
    case device::DeviceResult::NeedsUpgrade: return true;
    case device::DeviceResult::ResumeUpgrade:
      std::fprintf(stderr, "korvexctl: the adapter is in its own upgrade; finish it first (korvexctl upgrade)\n");
      return false;
    case device::DeviceResult::Damaged: std::fprintf(stderr, "korvexctl: %s\n", device::kTextDamaged); return false;
    case device::DeviceResult::WrongWorkMode:
      std::fprintf(stderr, "korvexctl: %s\n", device::kTextWrongWorkMode);
      return false;
    default: std::fprintf(stderr, "korvexctl: unexpected verdict %u\n", adapter.verdict); return false;
  }
}

// The blocks the adapter holds, read under progress; null on a failure.
// What the checks refuse is read once more before it is judged; `task`
// ReadLibraryTwice takes the blocks only from two reads that agree.
std::shared_ptr<const device::LibraryBlocks> readLibrary(Session& session,
                                                         device::UsbTask task = device::UsbTask::ReadLibrary) {
  session.link().setLibraryJudge([](const device::LibraryBlocks& b) {
    return model::checkLibraryBlocks(b.macros, b.configs, b.engine, model::builtInCatalogue()).loadable();
  });
  if (runTask(session, task, "Reading Korvex", kReadStopped) != TaskEnd::Done) return nullptr;
  auto blocks = session.link().libraryBlocks();
  if (!blocks) std::fprintf(stderr, "korvexctl: the adapter's blocks did not arrive\n");
  return blocks;
}

// A boot image's header opens the sector it was written into.
bool mayHoldBootImage(std::span<const std::uint8_t> head) {
  return head.size() >= device::boot::kMagic.size() &&
         std::equal(device::boot::kMagic.begin(), device::boot::kMagic.end(), head.begin());
}

// The prepare job of an upgrade puts its two images where the library lives.
bool holdsPreparedUpgrade(const device::LibraryBlocks& blocks) {
  if (!device::boot::checkImage(blocks.configs) && !device::boot::checkImage(blocks.engine)) return false;
  std::fprintf(stderr,
               "korvexctl: the adapter holds a prepared boot loader upgrade, not a library; unplug it and plug it "
               "back in to finish the upgrade first\n");
  return true;
}

std::string contents(const model::LibraryVerdict& v) {
  return std::to_string(v.configs.records) + " configuration(s) and " + std::to_string(v.macros.records) +
         " macro(s)";
}

}  // namespace

bool readBackup(const std::string& path, std::vector<std::uint8_t>& image) {
  // One byte more than a backup, so a longer file shows as the wrong size.
  const files::IoResult read = files::readWholeFile(path, image, files::kBackupFileSize + 1);
  if (!read.ok() && read.code != files::kReadWrongSize) {
    std::fprintf(stderr, "korvexctl: %s: cannot read: %s\n", path.c_str(), std::strerror(read.systemError));
    return false;
  }
  if (!read.ok()) image.clear();
  const files::BackupCheck check = files::checkBackupFile(image, model::builtInCatalogue());
  if (!check.ok()) {
    std::fprintf(stderr, "korvexctl: %s is refused: %s; nothing was written\n", path.c_str(), check.text().c_str());
    return false;
  }
  return true;
}

int backupLibrary(Session& session, const Judged& adapter, const std::string& path) {
  if (!libraryReachable(session, adapter)) return 1;
  // The link has no checksum of its own: a backup is taken only from two
  // reads that agree, so data damaged on its way back is never kept.
  const auto blocks = readLibrary(session, device::UsbTask::ReadLibraryTwice);
  if (!blocks || holdsPreparedUpgrade(*blocks)) return 1;
  const std::vector<std::uint8_t> image =
      files::buildBackupFile(files::BackupBlocks{blocks->macros, blocks->configs, blocks->engine});
  const files::BackupCheck check = files::checkBackupFile(image, model::builtInCatalogue());
  if (!check.ok()) {
    // A backup that could never be restored would only mislead.
    std::fprintf(stderr, "korvexctl: what the adapter holds could not be read: %s; no backup was written\n",
                 check.text().c_str());
    return 1;
  }
  if (const files::IoResult written = files::writeFileAtomic(path, image); !written.ok()) {
    std::fprintf(stderr, "korvexctl: %s: cannot write: %s\n", path.c_str(), std::strerror(written.systemError));
    return 1;
  }
  std::printf("Backed up %s into %s\n", contents(check.blocks).c_str(), path.c_str());
  return 0;
}

int restoreLibrary(Session& session, const Judged& adapter, const std::vector<std::uint8_t>& image) {
  if (!libraryReachable(session, adapter)) return 1;
  // A prepared upgrade's images must not be overwritten. Each opens its
  // sector with its header, so the head chunks tell whether one may be
  // there, and only then is the whole library read to check them.
  if (runTask(session, device::UsbTask::ReadLibraryHeads, nullptr, kReadStopped) != TaskEnd::Done) {
    return 1;
  }
  const auto heads = session.link().libraryHeads();
  if (!heads) {
    std::fprintf(stderr, "korvexctl: the adapter's blocks did not arrive\n");
    return 1;
  }
  if (mayHoldBootImage(heads->heads[1]) || mayHoldBootImage(heads->heads[2])) {
    const auto current = readLibrary(session);
    if (!current || holdsPreparedUpgrade(*current)) return 1;
  }
  const files::BackupBlocks blocks = files::backupBlocksOf(image);
  std::string error;
  if (!device::buildSaveJob(session.link().job(), kDirtyMacroBlock | kDirtyConfigBlock | kDirtyEngineBlock,
                            blocks.macros, blocks.configs, blocks.engine, error)) {
    std::fprintf(stderr, "korvexctl: %s\n", error.c_str());
    return 1;
  }
  if (const TaskEnd end = runTask(session, device::UsbTask::WriteJob, "Restoring Korvex", kIncomplete);
      end != TaskEnd::Done) {
    // A job that failed before its erase changed nothing; anything later
    // left the library cut off, which its next read refuses until it is
    // written whole.
    const bool nothingWritten = !session.link().jobReachedFlash();
    if (end == TaskEnd::Failed) std::fprintf(stderr, "korvexctl: %s\n", nothingWritten ? kReadStopped : kIncomplete);
    return 1;
  }
  const files::BackupCheck check = files::checkBackupFile(image, model::builtInCatalogue());
  std::printf("Restored %s; the adapter holds them, read back and compared\n", contents(check.blocks).c_str());
  return 0;
}

}  // namespace korvex::ctl
