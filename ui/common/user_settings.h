#pragma once
// The few per-user comforts the manager remembers between runs (the folder
// last used for each kind of file, the main window's place), one "key=value"
// line each in "$XDG_CONFIG_HOME/korvex/settings" (else
// "~/.config/korvex/settings"). Nothing of a player's data lives here, and a
// settings file that cannot be read or written changes nothing else.

#include <optional>
#include <string>
#include <string_view>

namespace korvex::ui {

std::optional<std::string> userSetting(std::string_view key);
// Keys and values are single lines without "=" in the key.
void setUserSetting(std::string_view key, std::string_view value);

}  // namespace korvex::ui
