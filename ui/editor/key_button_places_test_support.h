#pragma once
// Where the configuration editor shows a key button, in the main window's
// coordinates: the end-to-end tests click there.

#include <utility>

#include "model/game_config.h"
#include "ui/editor/controller_layout.h"

namespace korvex::e2e {

// The editor's key-map area within the window.
inline constexpr int kKeyMapAreaX = 10, kKeyMapAreaY = 48;

// The middle of `console`'s key button of `slot`; (0, 0) when it has none.
inline std::pair<int, int> keyButtonAt(model::HostConsole console, int slot) {
  namespace layout = ui::editor_layout;
  for (const layout::KeyPlace& place : layout::keyPlaces(console)) {
    if (place.slot != slot) continue;
    const layout::Box b = layout::buttonBox(place);
    return {kKeyMapAreaX + (b.left + b.right) / 2, kKeyMapAreaY + (b.top + b.bottom) / 2};
  }
  return {0, 0};
}

}  // namespace korvex::e2e
