#include "files/backup_file.h"

#include <algorithm>

#include "files/md5.h"

namespace korvex::files {

std::vector<std::uint8_t> buildBackupFile(const BackupBlocks& blocks) {
  if (blocks.macros.size() != model::kMacroBlockSize || blocks.configs.size() != model::kConfigBlockSize ||
      blocks.engine.size() != model::kEngineBlockSize) {
    return {};
  }
  std::vector<std::uint8_t> image(kBackupFileSize, 0);
  putVersion(image, kBackupManagerVersionOffset, kManagerVersion);
  putVersion(image, kBackupFormatVersionOffset, kBackupFormatVersion);
  std::copy(blocks.macros.begin(), blocks.macros.end(), image.begin() + kBackupMacroOffset);
  std::copy(blocks.configs.begin(), blocks.configs.end(), image.begin() + kBackupConfigOffset);
  std::copy(blocks.engine.begin(), blocks.engine.end(), image.begin() + kBackupEngineOffset);
  sealImage(image, kBackupDigestOffset);
  return image;
}

std::vector<std::uint8_t> buildBackupFile(const model::ConfigLibrary& library) {
  return buildBackupFile(BackupBlocks{model::bytesOf(library.macros().block()), model::bytesOf(library.block()),
                                      model::bytesOf(library.engineBlock())});
}

BackupBlocks backupBlocksOf(std::span<const std::uint8_t> image) {
  if (image.size() != kBackupFileSize) return {};
  return BackupBlocks{image.subspan(kBackupMacroOffset, model::kMacroBlockSize),
                      image.subspan(kBackupConfigOffset, model::kConfigBlockSize),
                      image.subspan(kBackupEngineOffset, model::kEngineBlockSize)};
}

std::string BackupCheck::text() const {
  if (file != FileCheck::Ok) return fileCheckText(file);
  if (!blocks.loadable()) return blocks.reason();
  return "ok";
}

BackupCheck checkBackupFile(std::span<const std::uint8_t> image, const model::EngineCatalogue& catalogue) {
  BackupCheck check;
  check.file = checkFile(FileKind::Backup, image);
  if (check.file != FileCheck::Ok) return check;
  const BackupBlocks blocks = backupBlocksOf(image);
  check.blocks = model::checkLibraryBlocks(blocks.macros, blocks.configs, blocks.engine, catalogue);
  return check;
}

BackupCheck loadBackupFile(model::ConfigLibrary& library, const model::EngineCatalogue& catalogue,
                           std::span<const std::uint8_t> image) {
  BackupCheck check;
  check.file = checkFile(FileKind::Backup, image);
  if (check.file != FileCheck::Ok) return check;
  const BackupBlocks blocks = backupBlocksOf(image);
  check.blocks = model::loadLibraryBlocks(library, catalogue, blocks.macros, blocks.configs, blocks.engine);
  return check;
}

}  // namespace korvex::files
