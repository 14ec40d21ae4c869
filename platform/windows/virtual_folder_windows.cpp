// The virtual-adapter folder on Windows: %LOCALAPPDATA%\korvex. The user's
// profile is closed to other users by its rights, so the folder inherits
// that; a reparse point (a link planted in its place) is refused.

#include <windows.h>

#include "platform/virtual/virtual_folder.h"
#include "platform/windows/wide.h"

namespace korvex::platform {

namespace {

bool setError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

bool isAbsolute(const std::string& folder) {
  const bool drive = folder.size() >= 3 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/');
  const bool unc = folder.size() >= 3 && (folder[0] == '\\' || folder[0] == '/') && (folder[1] == '\\' || folder[1] == '/');
  return drive || unc;
}

}  // namespace

bool checkVirtualFolder(const std::string& folder, bool create, std::string* error) {
  if (!isAbsolute(folder)) return setError(error, "virtual adapter folder is not absolute: " + folder);
  const std::wstring wide = widen(folder);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD e = GetLastError();
    if ((e != ERROR_FILE_NOT_FOUND && e != ERROR_PATH_NOT_FOUND) || !create) {
      return setError(error, "cannot use " + folder + ": " + systemErrorText(e));
    }
    if (!CreateDirectoryW(wide.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      return setError(error, "cannot create " + folder + ": " + systemErrorText(GetLastError()));
    }
    attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      return setError(error, "cannot use " + folder + ": " + systemErrorText(GetLastError()));
    }
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return setError(error, folder + " is not a folder");
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return setError(error, folder + " is a link; refusing to use it");
  return true;
}

std::optional<std::string> virtualAdapterFolder(bool create, std::string* error) {
  wchar_t buf[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(L"LOCALAPPDATA", buf, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) {
    setError(error, "LOCALAPPDATA is not set");
    return std::nullopt;
  }
  std::string folder = narrow(std::wstring_view(buf, n));
  while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  folder += "\\korvex";
  if (!checkVirtualFolder(folder, create, error)) return std::nullopt;
  return folder;
}

}  // namespace korvex::platform
