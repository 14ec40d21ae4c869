#include "ui/common/user_settings.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "files/file_io.h"

namespace korvex::ui {

namespace {

namespace fs = std::filesystem;

fs::path settingsFile() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && *config == '/') return fs::path(config) / "korvex" / "settings";
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  return fs::path(home) / ".config" / "korvex" / "settings";
}

std::vector<std::pair<std::string, std::string>> readSettings() {
  std::vector<std::pair<std::string, std::string>> entries;
  const fs::path file = settingsFile();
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

std::optional<std::string> userSetting(std::string_view key) {
  for (const auto& [k, value] : readSettings()) {
    if (k == key) return value;
  }
  return std::nullopt;
}

void setUserSetting(std::string_view key, std::string_view value) {
  const fs::path file = settingsFile();
  if (file.empty() || key.empty() || key.find_first_of("=\n") != std::string_view::npos ||
      value.find('\n') != std::string_view::npos) {
    return;
  }
  std::string text;
  for (const auto& [k, v] : readSettings()) {
    if (k != key) text += k + "=" + v + "\n";
  }
  text += std::string(key) + "=" + std::string(value) + "\n";
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  files::writeFileAtomic(file.string(), {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

}  // namespace korvex::ui
