/*
 * Places the editor's key buttons, captions and leader lines, and names the input behind a key-map
 * slot. Geometry builds up in steps: a KeyPlace gives the button's box, the box gives the start of
 * the line, and the caption is set from that point. Text starts at inputName, whose empty result
 * makes the caption, the spoken name and the tool tip empty too. What varies by console is looked
 * up by console, so nothing here keeps state.
 */
#include "ui/editor/controller_layout.h"

#include <array>
#include <optional>

#include "model/console_buttons.h"
#include "model/console_facts.h"
#include "ui/common/console_ui_facts.h"

namespace korvex::ui::editor_layout {

namespace {

using model::HostConsole;
// Indexed by slot up to the right stick, so the order must match the key map: index 13 is Touch,
// 18 is LS_Up.
constexpr std::array<std::string_view, kKeyButtonCount> kButtonNames = {
    "btnPlayKey_L1",       "btnPlayKey_L2",       "btnPlayKey_L3",       "btnPlayKey_R1",
    "btnPlayKey_R2",       "btnPlayKey_R3",       "btnPlayKey_DpadUp",   "btnPlayKey_DpadDown",
    "btnPlayKey_DpadLeft", "btnPlayKey_DpadRight", "btnPlayKey_Options", "btnPlayKey_Share",
    "btnPlayKey_PS",       "btnPlayKey_Touch",    "btnPlayKey_Triangle", "btnPlayKey_Cross",
    "btnPlayKey_Square",   "btnPlayKey_Circle",   "btnPlayKey_LS_Up",    "btnPlayKey_LS_Down",
    "btnPlayKey_LS_Left",  "btnPlayKey_LS_Right", "btnPlayKey_RS_Up",    "btnPlayKey_RS_Down",
    "btnPlayKey_RS_Left",  "btnPlayKey_RS_Right", "btnPlayKey_Capture"};
// An index into kButtonNames, not a slot: SWITCH's Capture is slot 13, and slot 26 has no button.
constexpr int kCaptureButton = 26;

// Slots of the directions, in the key map's order: up, down, left, right.
constexpr int kDpadUp = 6;
constexpr int kLeftStickUp = 18;
constexpr int kRightStickUp = 22;
constexpr std::string_view kArrows[] = {"↑", "↓", "←", "→"};
constexpr std::string_view kDirections[] = {"up", "down", "left", "right"};

// The direction group of a slot (0 D-pad, 1 left stick, 2 right stick) and
// its direction, or nothing.
std::optional<std::pair<int, int>> direction(int slot) {
  // Slot 20 falls in the second group: 20 - 18 = 2, which gives {1, 2}, left stick left.
  if (slot >= kDpadUp && slot < kDpadUp + 4) return std::pair{0, slot - kDpadUp};
  if (slot >= kLeftStickUp && slot < kLeftStickUp + 4) return std::pair{1, slot - kLeftStickUp};
  if (slot >= kRightStickUp && slot < kRightStickUp + 4) return std::pair{2, slot - kRightStickUp};
  return std::nullopt;
}

std::string_view inputName(HostConsole console, int slot) {
  // Where the button table gives PlayStation names, the player reads the
  // controller's own (SWITCH: L, ZL, R, ZR and the stick presses).
  if (slot >= 0 && slot < kShoulderSlots) {
    // The range check above keeps this index valid. An empty own name falls through to the button
    // table.
    const std::string_view own = uiFactsOf(console).shoulderNames[static_cast<std::size_t>(slot)];
    if (!own.empty()) return own;
  }
  const std::optional<std::uint8_t> index = model::buttonOfSlot(console, slot);
  return index ? model::buttonName(console, *index) : std::string_view();
}

}  // namespace

std::span<const KeyPlace> keyPlaces(HostConsole console) { return uiFactsOf(console).keyPlaces; }

// The left column spans x 2 to 108 and the right one 432 to 538, which leaves 2 pixels to each
// side of the area.
Box buttonBox(const KeyPlace& place) {
  const int left = place.side == Side::Left ? kLeftColumnX : kRightColumnX;
  return {left, place.top, left + kButtonWidth, place.top + kButtonHeight};
}

// For a left place with top 100 the line starts at (108, 114), so the caption spans x 110 to 152
// and y 100 to 113, one pixel above the line. A right place mirrors this: x 388 to 430.
Box captionBox(const KeyPlace& place) {
  const Point start = lineStart(place);
  const int top = start.y - kCaptionHeight - 1;
  if (place.side == Side::Left) {
    return {start.x + kCaptionGap, top, start.x + kCaptionGap + kCaptionWidth, start.y - 1};
  }
  return {start.x - kCaptionGap - kCaptionWidth, top, start.x - kCaptionGap, start.y - 1};
}

Point lineStart(const KeyPlace& place) {
  const Box b = buttonBox(place);
  return {place.side == Side::Left ? b.right : b.left, place.top + kButtonHeight / 2};
}

std::string_view controllerPicture(HostConsole console) { return model::factsOf(console).controllerPicture; }

std::span<const std::string_view> keyButtonNames() { return kButtonNames; }

std::string_view keyButtonName(HostConsole console, int slot) {
  if (!model::buttonOfSlot(console, slot)) return {};
  // Must come before the table lookup: the touch slot's button depends on the console, while the
  // table's entry 13 is always Touch.
  if (slot == model::kTouchSlot) return uiFactsOf(console).touchSlotButton;
  // Stops short of the Capture entry, which a slot number must not reach directly.
  if (slot < 0 || slot >= kCaptureButton) return {};
  return kButtonNames[static_cast<std::size_t>(slot)];
}

std::string captionName(std::string_view buttonName) {
  constexpr std::string_view kPrefix = "btn";
  // A name without the prefix gives an empty string; one shorter than the prefix is handled too,
  // as substr cuts at the end.
  if (buttonName.substr(0, kPrefix.size()) != kPrefix) return {};
  return "lbl" + std::string(buttonName.substr(kPrefix.size()));
}

std::string slotCaption(HostConsole console, int slot) {
  const std::string_view name = inputName(console, slot);
  // Needed before the direction test, which looks at the slot number alone and would caption an
  // input the console lacks.
  if (name.empty()) return {};
  if (const auto d = direction(slot)) {
    static constexpr std::string_view kGroups[] = {"D-pad ", "LS ", "RS "};
    return std::string(kGroups[d->first]) + std::string(kArrows[d->second]);
  }
  // XBOX calls the stick presses "L" and "R", which say little on their own.
  if (uiFactsOf(console).captionStickPresses && (slot == 2 || slot == 5)) {
    return slot == 2 ? "LS press" : "RS press";
  }
  return std::string(name);
}

std::string slotSpokenName(HostConsole console, int slot) {
  const std::string_view name = inputName(console, slot);
  if (name.empty()) return {};
  if (const auto d = direction(slot)) {
    static constexpr std::string_view kGroups[] = {"D-pad ", "Left stick ", "Right stick "};
    return std::string(kGroups[d->first]) + std::string(kDirections[d->second]);
  }
  // Has its own flag, apart from the caption's, so a console can shorten one text and not the
  // other.
  if (uiFactsOf(console).spokenStickPresses && (slot == 2 || slot == 5)) return slot == 2 ? "LS press" : "RS press";
  return std::string(name);
}

std::string slotToolTip(HostConsole console, int slot) {
  // Keeps the controller's own name even where the caption replaces it: XBOX 360 slot 2 is
  // captioned "LS press", but its tip reads "L (left stick pressed)".
  const std::string name(inputName(console, slot));
  if (name.empty()) return {};
  if (const auto d = direction(slot)) {
    static constexpr std::string_view kGroups[] = {"D-pad ", "Left stick ", "Right stick ", };
    return std::string(kGroups[d->first]) + std::string(kDirections[d->second]);
  }
  switch (slot) {
    case 0: return name + " (left shoulder button)";
    case 1: return name + " (left trigger)";
    case 2: return name + " (left stick pressed)";
    case 3: return name + " (right shoulder button)";
    case 4: return name + " (right trigger)";
    case 5: return name + " (right stick pressed)";
    case model::kTouchSlot: {
      const std::string_view own = uiFactsOf(console).touchSlotToolTip;
      return own.empty() ? name + " button" : std::string(own);
    }
    default: return name + " button";
  }
}

}  // namespace korvex::ui::editor_layout
