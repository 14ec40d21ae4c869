#include "model/game_config.h"

#include "model/text_codec.h"

namespace korvex::model {

std::string_view consoleName(HostConsole console) {
  switch (console) {
    case HostConsole::PS4: return "PS4";
    case HostConsole::XboxOne: return "XBOX ONE";
    case HostConsole::PS3: return "PS3";
    case HostConsole::Xbox360: return "XBOX 360";
    case HostConsole::Switch: return "SWITCH";
  }
  return "";
}

std::string_view consoleTag(HostConsole console) {
  switch (console) {
    case HostConsole::PS4: return "(PS4)";
    case HostConsole::XboxOne: return "(XBOX ONE)";
    case HostConsole::PS3: return "(PS3)";
    case HostConsole::Xbox360: return "(XBOX 360)";
    case HostConsole::Switch: return "(SWITCH)";
  }
  return "";
}

std::string_view GameConfig::nameText() const { return fieldText(name, kNameBytes); }

void GameConfig::setNameText(std::string_view text, std::size_t maxBytes) {
  copyToField(name, kNameBytes, text, maxBytes < kMaxNameTextBytes ? maxBytes : kMaxNameTextBytes);
}

void GameConfig::terminateName() {
  if (nameText().size() >= kNameBytes) setNameText(nameText());
}

}  // namespace korvex::model
