/*
 * Takes exchange files in and out, from the choice of a path to the last message. An import uses
 * the path it was given or asks for one, hands it to the import function in files/, and runs that
 * function again once the user agrees to an occupied key; an export asks for a path, writes the
 * plan and reports. Both ask functions build their request the same way, starting in the folder
 * remembered for the kind, and remember the folder of the path chosen. While either dialog is open
 * a shared count is raised, which other code reads through fileDialogOpen.
 */
#include "ui/common/file_dialogs.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <vector>
#include <utility>

#include "files/file_io.h"
#include "ui/common/message_box.h"
#include "ui/common/plain_sentences.h"
#include "ui/common/user_settings.h"

namespace korvex::ui {

// An empty `home` counts as none. With the error code, a current folder that cannot be read gives
// an empty string, not an exception.
std::string exchangeInitialFolder(const char* home) {
  if (home != nullptr && *home != '\0') return home;
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

namespace {

// Drops the "*." of the pattern, so "*.kxc" gives the key "folder.kxc" and each extension keeps a
// folder of its own.
std::string folderKey(files::FileKind kind) {
  return "folder." + std::string(files::filterPattern(kind)).substr(2);
}

}  // namespace

std::string lastExchangeFolder(files::FileKind kind) {
  const std::optional<std::string> folder = userSetting(folderKey(kind));
  std::error_code ec;
  // The error code makes a folder that cannot be examined count as gone, so the request falls back
  // to the initial folder without an exception.
  return folder && std::filesystem::is_directory(*folder, ec) ? *folder : std::string();
}

void rememberExchangeFolder(files::FileKind kind, const std::string& chosenPath) {
  // "/home/a/x.kxc" gives "/home/a"; a bare "x.kxc" has no parent, and the folder remembered
  // before stays.
  const std::string folder = std::filesystem::path(chosenPath).parent_path().string();
  // Remembering is a comfort: a settings file that cannot be written changes nothing.
  if (!folder.empty()) setUserSetting(folderKey(kind), folder);
}

tk::FileDialogRequest exchangeFileRequest(files::FileKind kind, std::string title, std::string defaultName) {
  tk::FileDialogRequest request;
  request.title = std::move(title);
  const std::string filter(files::filterText(kind));
  request.filters.push_back(tk::FileFilter{filter, {std::string(files::filterPattern(kind))}});
  request.filters.push_back(tk::FileFilter{"All files", {"*"}});
  request.initialFolder = lastExchangeFolder(kind);
  if (request.initialFolder.empty()) {
    request.initialFolder = exchangeInitialFolder(std::getenv("HOME"));
  }
  request.defaultName = std::move(defaultName);
  // "kxc(*.kxc)" gives "kxc", so a filter text has to begin with its three-letter extension.
  request.defaultExtension = filter.substr(0, 3);
  return request;
}

namespace {

int g_openFileDialogs = 0;  // UI thread only

// Counts a file dialog while it is open (its nested loop delivers messages).
struct FileDialogOpen {
  // With a count, not a flag, the end of one dialog does not hide another that is still open. The
  // destructor also lowers it when the dialog throws.
  FileDialogOpen() { ++g_openFileDialogs; }
  ~FileDialogOpen() { --g_openFileDialogs; }
  // A copy would lower the count a second time without having raised it.
  FileDialogOpen(const FileDialogOpen&) = delete;
  FileDialogOpen& operator=(const FileDialogOpen&) = delete;
};

}  // namespace

bool fileDialogOpen() { return g_openFileDialogs > 0; }

std::optional<std::string> askOpenExchangeFile(tk::WindowImplBase& owner, files::FileKind kind,
                                               const std::string& title) {
  tk::FileDialogRequest request = exchangeFileRequest(kind, title);
  request.confirmOverwrite = false;
  // Must exist before the dialog call, since messages delivered by the nested loop may ask
  // fileDialogOpen.
  const FileDialogOpen open;
  std::optional<std::string> path = tk::getOpenFileName(&owner, request);
  if (path) rememberExchangeFolder(kind, *path);
  return path;
}

std::optional<std::string> askSaveExchangeFile(tk::WindowImplBase& owner, files::FileKind kind,
                                               const std::string& title, const std::string& defaultName) {
  tk::FileDialogRequest request = exchangeFileRequest(kind, title, defaultName);
  request.confirmOverwrite = true;
  const FileDialogOpen open;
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

// `import` is called with the path and whether the user has agreed to the occupied key. The first
// call passes false; only a Yes leads to the second, with true. A cancelled dialog or a No returns
// a default outcome and shows nothing more.
template <class Import>
files::ImportOutcome runImport(tk::WindowImplBase& owner, files::FileKind kind, const char* title,
                               const std::optional<std::string>& given, Import import) {
  // A given path skips askOpenExchangeFile, so a dropped file leaves the remembered folder as it
  // was.
  const std::optional<std::string> path = given ? given : askOpenExchangeFile(owner, kind, title);
  if (!path) return files::ImportOutcome{};
  files::ImportOutcome out = import(*path, false);
  if (out.kind == files::ImportOutcome::Kind::AskOccupiedKey) {
    if (!present(owner, out)) return files::ImportOutcome{};
    // The file is read and checked again as a whole, so what is added is
    // exactly what passed every check.
    out = import(*path, true);
  }
  // Shows the message of whichever call came last; the second call may fail where the first one
  // only asked, as the file is read anew.
  present(owner, out);
  return out;
}

}  // namespace

files::ImportOutcome runConfigImport(tk::WindowImplBase& owner, model::ConfigLibrary& lib,
                                     const std::optional<std::string>& path) {
  return runImport(owner, files::FileKind::Config, files::kTitleImportConfig, path,
                   [&](const std::string& path, bool confirmed) {
                     // This `path` is the lambda's own, the one runImport settled on; the outer
                     // one may be empty.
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
  // The confirmed flag goes unused, since a curve import touches no library.
  return runImport(owner, files::FileKind::Curve, files::kTitleImportCurve, path,
                   [](const std::string& path, bool) { return files::importCurveFile(path); });
}

bool hasExchangeExtension(const std::string& path, files::FileKind kind) {
  const std::string ext = "." + std::string(files::filterPattern(kind)).substr(2);
  // A path that is no longer than the extension has no name before it, so ".kxc" alone is refused;
  // this also keeps the index below from going under zero.
  if (path.size() <= ext.size()) return false;
  for (std::size_t i = 0; i < ext.size(); ++i) {
    const char c = path[path.size() - ext.size() + i];
    // Only the path is lowered, so the pattern must be in lower case: "A.KXC" matches ".kxc" from
    // index 1 on. The cast is needed because tolower is undefined for negative char values.
    if (std::tolower(static_cast<unsigned char>(c)) != ext[i]) return false;
  }
  return true;
}

files::IoResult runExport(tk::WindowImplBase& owner, const files::ExportPlan& plan) {
  const std::optional<std::string> path = askSaveExchangeFile(owner, plan.kind, plan.title, plan.defaultFileName);
  // Starts as cancelled, so a closed dialog takes the same way through exportMessage as a write
  // does.
  files::IoResult written{files::kWriteCancelled, 0};
  if (path) written = files::writeExport(plan, *path);
  if (const auto message = files::exportMessage(plan, written)) {
    showMessageBox(message->title, &owner, message->text, message->style, fileFailureSentence(message->text));
  }
  return written;
}

}  // namespace korvex::ui
