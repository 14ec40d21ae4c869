#pragma once
// The open and save dialogs of the exchange files (.kxc, .kxm, .kxl) and the
// import and export runs that put them together with the checks in files/
// and show their messages. The Home page, the configuration editor, the
// macro manager and the curve editor all use these functions.

#include <optional>
#include <string>

#include "files/exchange.h"
#include "files/file_formats.h"
#include "model/config_library.h"
#include "toolkit/services.h"
#include "toolkit/window.h"

namespace korvex::ui {

// The dialog request of a file kind: the filter "kxc(*.kxc)" / "*.kxc" (and
// so on) and "All files", the default extension (the first three characters
// of the filter text), the folder last used for that kind (else the folder
// below), and the proposed name.
tk::FileDialogRequest exchangeFileRequest(files::FileKind kind, std::string title, std::string defaultName = {});

// The folder the dialogs open in before one was used for a kind: the
// user's home folder, where their files live (the program's own folder is
// /usr/bin once installed, and a build folder when run from one), else the
// current folder when no home is known.
std::string exchangeInitialFolder(const char* home);

// The folder a file of `kind` was last opened from or saved to, remembered
// per user (ui/common/user_settings.h); empty when none is known or it has
// gone.
std::string lastExchangeFolder(files::FileKind kind);
void rememberExchangeFolder(files::FileKind kind, const std::string& chosenPath);

// The chosen path, or nothing when the user cancelled. The open dialog
// offers existing files only; the save dialog asks before replacing one.
// True while one of the file dialogs below is open: the library must not be
// replaced under an import or export in progress.
bool fileDialogOpen();

std::optional<std::string> askOpenExchangeFile(tk::WindowImplBase& owner, files::FileKind kind,
                                               const std::string& title);
std::optional<std::string> askSaveExchangeFile(tk::WindowImplBase& owner, files::FileKind kind,
                                               const std::string& title, const std::string& defaultName);

// Runs a whole import: the open dialog, the checks, the occupied-key
// question (Yes goes on, any other answer ends the import) and the messages,
// all owned by `owner`. The result is Accepted when a record was added (or,
// for a curve, the points are ready); every other kind means nothing changed
// and whatever was to be said has been shown.
// With `path` (a file dropped on the window) the open dialog is skipped.
files::ImportOutcome runConfigImport(tk::WindowImplBase& owner, model::ConfigLibrary& lib,
                                     const std::optional<std::string>& path = std::nullopt);
files::ImportOutcome runMacroImport(tk::WindowImplBase& owner, model::ConfigLibrary& lib, int currentIndex,
                                    const std::optional<std::string>& path = std::nullopt);
files::ImportOutcome runCurveImport(tk::WindowImplBase& owner, const std::optional<std::string>& path = std::nullopt);

// True when `path` names a file of `kind` by its extension (any case).
bool hasExchangeExtension(const std::string& path, files::FileKind kind);

// Runs an export of a planned file: the save dialog with the proposed name,
// the write, and the message for the result (none for a cancel, none for
// a curve that was written). Returns the write's result (kWriteCancelled
// for a cancel).
files::IoResult runExport(tk::WindowImplBase& owner, const files::ExportPlan& plan);

}  // namespace korvex::ui
