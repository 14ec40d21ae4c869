#include "tools/korvexctl/library_commands.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "device/boot_image.h"
#include "device/flash_image.h"
#include "device/library_blocks.h"
#include "device/upgrade.h"
#include "device/usb_messages.h"
#include "files/backup_file.h"
#include "files/file_io.h"
#include "model/catalogue/catalogue.h"
#include "tools/korvexctl/progress_line.h"

namespace korvex::ctl {

namespace {

using device::UsbResult;
using device::code;

// Runs one flash task under a percentage line; true when it reached 100.
bool runTask(Session& session, device::UsbTask task, const char* title) {
  ProgressLine line(title, 10);
  bool done = false, failed = false;
  if (!session.worker().postTask(task, kProgressWindow)) {
    std::fprintf(stderr, "korvexctl: the USB worker is not running\n");
    return false;
  }
  const auto wait = session.run([&](const Message& m) {
    if (m.message == code(UsbResult::AdapterRemoved)) failed = true;
    if (m.window != kProgressWindow) return failed;
    if (m.message == code(UsbResult::TaskProgress)) {
      line.show(static_cast<unsigned>(m.wParam), "%");
      done = m.wParam >= 100;
    } else if (m.message == code(UsbResult::UsbError)) {
      failed = true;
    }
    return done || failed;
  });
  line.end();
  if (wait == Session::Wait::Interrupted) {
    std::fprintf(stderr, "korvexctl: interrupted\n");
    return false;
  }
  if (failed) std::fprintf(stderr, "korvexctl: USB error: %s\n", session.link().lastError().c_str());
  return done && !failed;
}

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
std::shared_ptr<const device::LibraryBlocks> readLibrary(Session& session) {
  if (!runTask(session, device::UsbTask::ReadLibrary, "Reading Korvex")) return nullptr;
  auto blocks = session.link().libraryBlocks();
  if (!blocks) std::fprintf(stderr, "korvexctl: the adapter's blocks did not arrive\n");
  return blocks;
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
  const auto blocks = readLibrary(session);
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
  // Reading first keeps a prepared upgrade's images from being overwritten.
  const auto current = readLibrary(session);
  if (!current || holdsPreparedUpgrade(*current)) return 1;
  const files::BackupBlocks blocks = files::backupBlocksOf(image);
  std::string error;
  if (!device::buildSaveJob(session.link().job(), kDirtyMacroBlock | kDirtyConfigBlock | kDirtyEngineBlock,
                            blocks.macros, blocks.configs, blocks.engine, error)) {
    std::fprintf(stderr, "korvexctl: %s\n", error.c_str());
    return 1;
  }
  if (!runTask(session, device::UsbTask::WriteJob, "Restoring Korvex")) return 1;
  const files::BackupCheck check = files::checkBackupFile(image, model::builtInCatalogue());
  std::printf("Restored %s; the adapter holds them, read back and compared\n", contents(check.blocks).c_str());
  return 0;
}

}  // namespace korvex::ctl
