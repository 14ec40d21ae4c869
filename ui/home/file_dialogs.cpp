#include "ui/home/file_dialogs.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <vector>
#include <utility>

#include "files/file_io.h"
#include "ui/common/message_box.h"
#include "ui/common/plain_sentences.h"

namespace korvex::ui {

std::string exchangeInitialFolder(const std::string& programFolder, const char* home) {
  if (!programFolder.empty() && ::access(programFolder.c_str(), W_OK) == 0) return programFolder;
  if (home != nullptr && *home != '\0') return home;
  return programFolder;
}

namespace {

namespace fs = std::filesystem;

// "$XDG_CONFIG_HOME/korvex/folders" (else ~/.config/korvex/folders): one
// line "kxc=/path" for each kind of file.
fs::path foldersFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && *config == '/') return fs::path(config) / "korvex" / "folders";
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  return fs::path(home) / ".config" / "korvex" / "folders";
}

std::string kindKey(files::FileKind kind) { return std::string(files::filterPattern(kind)).substr(2); }

std::vector<std::pair<std::string, std::string>> readFolders() {
  std::vector<std::pair<std::string, std::string>> entries;
  const fs::path file = foldersFile();
  if (file.empty()) return entries;
  std::vector<std::uint8_t> bytes;
  if (!files::readWholeFile(file.string(), bytes, 64 * 1024).ok()) return entries;
  std::string line;
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    if (i == bytes.size() || bytes[i] == '\n') {
      const std::size_t eq = line.find('=');
      if (eq != std::string::npos && eq > 0) entries.emplace_back(line.substr(0, eq), line.substr(eq + 1));
      line.clear();
    } else {
      line += static_cast<char>(bytes[i]);
    }
  }
  return entries;
}

}  // namespace

std::string lastExchangeFolder(files::FileKind kind) {
  for (const auto& [key, folder] : readFolders()) {
    std::error_code ec;
    if (key == kindKey(kind) && fs::is_directory(folder, ec)) return folder;
  }
  return {};
}

void rememberExchangeFolder(files::FileKind kind, const std::string& chosenPath) {
  const fs::path file = foldersFile();
  const std::string folder = fs::path(chosenPath).parent_path().string();
  if (file.empty() || folder.empty() || folder.find('\n') != std::string::npos) return;
  std::string text;
  for (const auto& [key, value] : readFolders()) {
    if (key != kindKey(kind)) text += key + "=" + value + "\n";
  }
  text += kindKey(kind) + "=" + folder + "\n";
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  // Remembering is a comfort: a folder that cannot be written changes nothing.
  files::writeFileAtomic(file.string(), {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

tk::FileDialogRequest exchangeFileRequest(files::FileKind kind, std::string title, std::string defaultName) {
  tk::FileDialogRequest request;
  request.title = std::move(title);
  const std::string filter(files::filterText(kind));
  request.filters.push_back(tk::FileFilter{filter, {std::string(files::filterPattern(kind))}});
  request.filters.push_back(tk::FileFilter{"All files", {"*"}});
  request.initialFolder = lastExchangeFolder(kind);
  if (request.initialFolder.empty()) {
    request.initialFolder = exchangeInitialFolder(files::executableFolder(), std::getenv("HOME"));
  }
  request.defaultName = std::move(defaultName);
  request.defaultExtension = filter.substr(0, 3);
  return request;
}

std::optional<std::string> askOpenExchangeFile(tk::WindowImplBase& owner, files::FileKind kind,
                                               const std::string& title) {
  tk::FileDialogRequest request = exchangeFileRequest(kind, title);
  request.confirmOverwrite = false;
  std::optional<std::string> path = tk::getOpenFileName(&owner, request);
  if (path) rememberExchangeFolder(kind, *path);
  return path;
}

std::optional<std::string> askSaveExchangeFile(tk::WindowImplBase& owner, files::FileKind kind,
                                               const std::string& title, const std::string& defaultName) {
  tk::FileDialogRequest request = exchangeFileRequest(kind, title, defaultName);
  request.confirmOverwrite = true;
  std::optional<std::string> path = tk::getSaveFileName(&owner, request);
  if (path) rememberExchangeFolder(kind, *path);
  return path;
}

namespace {

// Shows what an outcome says; for the occupied-key question returns whether
// the user answered Yes.
bool present(tk::WindowImplBase& owner, const files::ImportOutcome& out) {
  using Kind = files::ImportOutcome::Kind;
  if (out.kind == Kind::Message) {
    showMessageBox(out.title, &owner, out.text, out.style, fileFailureSentence(out.text));
  } else if (out.kind == Kind::AskOccupiedKey) {
    return showMessageBox(out.title, &owner, out.text, files::kStyleYesNo) == tk::IDYES;
  }
  return false;
}

template <class Import>
files::ImportOutcome runImport(tk::WindowImplBase& owner, files::FileKind kind, const char* title,
                               const std::optional<std::string>& given, Import import) {
  const std::optional<std::string> path = given ? given : askOpenExchangeFile(owner, kind, title);
  if (!path) return files::ImportOutcome{};
  files::ImportOutcome out = import(*path, false);
  if (out.kind == files::ImportOutcome::Kind::AskOccupiedKey) {
    if (!present(owner, out)) return files::ImportOutcome{};
    // The file is read and checked again as a whole, so what is added is
    // exactly what passed every check.
    out = import(*path, true);
  }
  present(owner, out);
  return out;
}

}  // namespace

files::ImportOutcome runConfigImport(tk::WindowImplBase& owner, model::ConfigLibrary& lib,
                                     const std::optional<std::string>& path) {
  return runImport(owner, files::FileKind::Config, files::kTitleImportConfig, path,
                   [&](const std::string& path, bool confirmed) {
                     return files::importConfigFile(lib, path, confirmed);
                   });
}

files::ImportOutcome runMacroImport(tk::WindowImplBase& owner, model::ConfigLibrary& lib, int currentIndex,
                                    const std::optional<std::string>& path) {
  return runImport(owner, files::FileKind::Macro, files::kTitleImportMacro, path,
                   [&](const std::string& path, bool confirmed) {
                     return files::importMacroFile(lib, currentIndex, path, confirmed);
                   });
}

files::ImportOutcome runCurveImport(tk::WindowImplBase& owner, const std::optional<std::string>& path) {
  return runImport(owner, files::FileKind::Curve, files::kTitleImportCurve, path,
                   [](const std::string& path, bool) { return files::importCurveFile(path); });
}

bool hasExchangeExtension(const std::string& path, files::FileKind kind) {
  const std::string ext = "." + std::string(files::filterPattern(kind)).substr(2);
  if (path.size() <= ext.size()) return false;
  for (std::size_t i = 0; i < ext.size(); ++i) {
    const char c = path[path.size() - ext.size() + i];
    if (std::tolower(static_cast<unsigned char>(c)) != ext[i]) return false;
  }
  return true;
}

files::IoResult runExport(tk::WindowImplBase& owner, const files::ExportPlan& plan) {
  const std::optional<std::string> path = askSaveExchangeFile(owner, plan.kind, plan.title, plan.defaultFileName);
  files::IoResult written{files::kWriteCancelled, 0};
  if (path) written = files::writeExport(plan, *path);
  if (const auto message = files::exportMessage(plan, written)) {
    showMessageBox(message->title, &owner, message->text, message->style, fileFailureSentence(message->text));
  }
  return written;
}

}  // namespace korvex::ui
