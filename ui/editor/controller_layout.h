#pragma once
// Where the configuration editor puts the key buttons of each console, and
// how it names the controller input each button drives.
//
// The key-map area is 540 x 440 pixels. Its background is the console's
// controller picture (skin/images/<console>_keymap.svg), drawn for exactly
// these places: a column of key buttons down each side, and a leader line
// from each button's inner edge to the input it drives. The picture's line
// of slot N carries id="slot-N"; the editor's test holds the two together.
// A short caption of the input stands above each line, beside its button.
//
// Key-map slots follow the PS4 order on every console (model/console_buttons.h);
// every slot that names an input on the console has a place, slot 13 only on
// PS4 (the touch pad) and SWITCH (Capture). What differs between the
// consoles is their row of ui/common/console_ui_facts.h. Plain C++, no
// toolkit types.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "model/game_config.h"
#include "ui/common/console_ui_facts.h"

namespace korvex::ui::editor_layout {

inline constexpr int kAreaWidth = 540;
inline constexpr int kAreaHeight = 440;
inline constexpr int kButtonWidth = 106;
inline constexpr int kButtonHeight = 28;
inline constexpr int kLeftColumnX = 2;
inline constexpr int kRightColumnX = 432;
// The caption above the line's horizontal part, beside the button.
inline constexpr int kCaptionWidth = 42;
inline constexpr int kCaptionHeight = 13;
inline constexpr int kCaptionGap = 2;

using ui::KeyPlace;
using ui::Side;

// The places of the console's inputs, by slot; empty for an invalid console.
std::span<const KeyPlace> keyPlaces(model::HostConsole console);

// The button's rectangle in the area, and the caption's above its line.
struct Box {
  int left, top, right, bottom;
};
Box buttonBox(const KeyPlace& place);
Box captionBox(const KeyPlace& place);
// Where the place's leader line starts: the middle of the button's inner edge.
struct Point {
  int x, y;
};
Point lineStart(const KeyPlace& place);

// "ps4_keymap.png", "xboxone_keymap.png", "ps3_keymap.png",
// "xbox360_keymap.png", "switch_pro_keymap.png"; "" for an invalid console.
std::string_view controllerPicture(model::HostConsole console);

// The layout's key buttons, one per PS4 input and one for SWITCH's Capture:
// "btnPlayKey_L1" ... "btnPlayKey_RS_Right", "btnPlayKey_Touch",
// "btnPlayKey_Capture". Their captions are named "lblPlayKey_..." alike.
inline constexpr int kKeyButtonCount = 27;
std::span<const std::string_view> keyButtonNames();
// The key button that shows `slot` on `console`; "" when the slot has no
// input there.
std::string_view keyButtonName(model::HostConsole console, int slot);
// "lblPlayKey_..." for "btnPlayKey_...".
std::string captionName(std::string_view buttonName);

// The caption beside the slot's button ("L1", "D-pad ↑", "LS ↓", "Capture")
// and its tool tip naming the input in full ("Left stick up", "L1 (left
// shoulder button)"); "" when the slot has no input on the console.
std::string slotCaption(model::HostConsole console, int slot);
std::string slotToolTip(model::HostConsole console, int slot);
// The input as a sentence names it ("L1", "Circle", "D-pad up", "Left stick
// up", "LS press"); "" when the slot has no input on the console.
std::string slotSpokenName(model::HostConsole console, int slot);

}  // namespace korvex::ui::editor_layout
