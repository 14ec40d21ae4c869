#include "model/game_config.h"

#include "model/console_facts.h"
#include "model/text_codec.h"

namespace korvex::model {

std::string_view consoleName(HostConsole console) { return factsOf(console).name; }

std::string_view consoleTag(HostConsole console) { return factsOf(console).tag; }

std::string_view GameConfig::nameText() const { return fieldText(name, kNameBytes); }

void GameConfig::setNameText(std::string_view text, std::size_t maxBytes) {
  copyToField(name, kNameBytes, text, maxBytes < kMaxNameTextBytes ? maxBytes : kMaxNameTextBytes);
}

void GameConfig::terminateName() {
  if (nameText().size() >= kNameBytes) setNameText(nameText());
}

}  // namespace korvex::model
