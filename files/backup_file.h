#pragma once
// The backup file (.kxb, 98326 bytes): what an adapter's library holds, kept
// safe on the PC and written back later. Like the other kinds it is a header
// of version triples and an MD5 digest over the whole image (digest bytes
// zero), then the payload in its storage layout, here the three library
// blocks exactly as their flash sectors hold them:
//
//   offset     size   content
//   0          3      manager version 1, 90, 0 (written, never checked)
//   3          3      backup format version 1, 0, 0
//   6          16     MD5 digest
//   22         16384  macro block (adapter 0x08008000)
//   16406      16384  configuration block (adapter 0x0800C000)
//   32790      65536  engine block (adapter 0x08010000)
//
// A backup is taken in as a whole or not at all: its size, digest and
// format version (checkFile), then the blocks' own check, the one that
// blocks read back from the adapter pass (model/library_check.h).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/file_formats.h"
#include "model/config_library.h"
#include "model/library_check.h"

namespace korvex::files {

// The three blocks of a backup, each of its exact size.
struct BackupBlocks {
  std::span<const std::uint8_t> macros;
  std::span<const std::uint8_t> configs;
  std::span<const std::uint8_t> engine;
};

// A sealed backup of the three blocks. Blocks of a wrong size give an empty
// image (nothing to write).
std::vector<std::uint8_t> buildBackupFile(const BackupBlocks& blocks);
// A backup of what a library holds in memory.
std::vector<std::uint8_t> buildBackupFile(const model::ConfigLibrary& library);

// The blocks inside an image; only for an image of kBackupFileSize bytes.
BackupBlocks backupBlocksOf(std::span<const std::uint8_t> image);

struct BackupCheck {
  FileCheck file = FileCheck::WrongSize;
  model::LibraryVerdict blocks;  // looked at only when `file` is Ok

  bool ok() const { return file == FileCheck::Ok && blocks.loadable(); }
  // "ok", or why the backup is refused: "digest mismatch", "configuration
  // block: configuration 2 of 4: its console is 7; consoles are 0 to 4", ...
  std::string text() const;
};

// Every check of a backup, in order: size, digest, format version, blocks.
BackupCheck checkBackupFile(std::span<const std::uint8_t> image, const model::EngineCatalogue& catalogue);

// Checks the backup and only when it passes loads its blocks into the
// library (model::loadLibraryBlocks); otherwise the library is unchanged.
BackupCheck loadBackupFile(model::ConfigLibrary& library, const model::EngineCatalogue& catalogue,
                           std::span<const std::uint8_t> image);

}  // namespace korvex::files
