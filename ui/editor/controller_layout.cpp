#include "ui/editor/controller_layout.h"

#include <array>
#include <optional>

#include "model/console_buttons.h"
#include "model/console_facts.h"

namespace korvex::ui::editor_layout {

namespace {

using model::HostConsole;
constexpr Side L = Side::Left;
constexpr Side R = Side::Right;

// Rows of the controller pictures: the buttons of each column are ordered so
// that their leader lines reach the inputs with as few crossings as the
// drawing allows. A column of twelve stands half a row lower than one of
// thirteen.
constexpr KeyPlace kPs4[] = {
    {0, L, 46},   {1, L, 14},   {2, L, 334},  {3, R, 46},   {4, R, 14},   {5, R, 302},  {6, L, 142},
    {7, L, 238},  {8, L, 174},  {9, L, 206},  {10, R, 78},  {11, L, 78},  {12, R, 398}, {13, L, 110},
    {14, R, 110}, {15, R, 206}, {16, R, 142}, {17, R, 174}, {18, L, 270}, {19, L, 366}, {20, L, 302},
    {21, L, 398}, {22, R, 238}, {23, R, 334}, {24, R, 366}, {25, R, 270}};
constexpr KeyPlace kXboxOne[] = {
    {0, L, 62},   {1, L, 30},   {2, L, 126},  {3, R, 78},   {4, R, 46},   {5, R, 334},  {6, L, 286},
    {7, L, 350},  {8, L, 318},  {9, L, 382},  {10, R, 238}, {11, L, 254}, {12, R, 14},  {14, R, 110},
    {15, R, 206}, {16, R, 174}, {17, R, 142}, {18, L, 94},  {19, L, 222}, {20, L, 158}, {21, L, 190},
    {22, R, 270}, {23, R, 366}, {24, R, 398}, {25, R, 302}};
constexpr KeyPlace kPs3[] = {
    {0, L, 62},   {1, L, 30},   {2, L, 318},  {3, R, 46},   {4, R, 14},   {5, R, 334},  {6, L, 126},
    {7, L, 222},  {8, L, 158},  {9, L, 190},  {10, R, 78},  {11, L, 94},  {12, R, 238}, {14, R, 110},
    {15, R, 206}, {16, R, 142}, {17, R, 174}, {18, L, 254}, {19, L, 350}, {20, L, 286}, {21, L, 382},
    {22, R, 270}, {23, R, 366}, {24, R, 398}, {25, R, 302}};
constexpr KeyPlace kXbox360[] = {
    {0, L, 62},   {1, L, 30},   {2, L, 126},  {3, R, 46},   {4, R, 14},   {5, R, 334},  {6, L, 286},
    {7, L, 350},  {8, L, 318},  {9, L, 382},  {10, R, 206}, {11, L, 254}, {12, R, 238}, {14, R, 78},
    {15, R, 174}, {16, R, 110}, {17, R, 142}, {18, L, 94},  {19, L, 222}, {20, L, 158}, {21, L, 190},
    {22, R, 270}, {23, R, 366}, {24, R, 398}, {25, R, 302}};
constexpr KeyPlace kSwitch[] = {
    {0, L, 46},   {1, L, 14},   {2, L, 174},  {3, R, 46},   {4, R, 14},   {5, R, 334},  {6, L, 334},
    {7, L, 366},  {8, L, 302},  {9, L, 398},  {10, R, 78},  {11, L, 110}, {12, R, 174}, {13, L, 270},
    {14, R, 206}, {15, R, 142}, {16, R, 110}, {17, R, 238}, {18, L, 78},  {19, L, 238}, {20, L, 142},
    {21, L, 206}, {22, R, 270}, {23, R, 366}, {24, R, 398}, {25, R, 302}};

constexpr std::array<std::string_view, kKeyButtonCount> kButtonNames = {
    "btnPlayKey_L1",       "btnPlayKey_L2",       "btnPlayKey_L3",       "btnPlayKey_R1",
    "btnPlayKey_R2",       "btnPlayKey_R3",       "btnPlayKey_DpadUp",   "btnPlayKey_DpadDown",
    "btnPlayKey_DpadLeft", "btnPlayKey_DpadRight", "btnPlayKey_Options", "btnPlayKey_Share",
    "btnPlayKey_PS",       "btnPlayKey_Touch",    "btnPlayKey_Triangle", "btnPlayKey_Cross",
    "btnPlayKey_Square",   "btnPlayKey_Circle",   "btnPlayKey_LS_Up",    "btnPlayKey_LS_Down",
    "btnPlayKey_LS_Left",  "btnPlayKey_LS_Right", "btnPlayKey_RS_Up",    "btnPlayKey_RS_Down",
    "btnPlayKey_RS_Left",  "btnPlayKey_RS_Right", "btnPlayKey_Capture"};
constexpr int kCaptureButton = 26;

// Slots of the directions, in the key map's order: up, down, left, right.
constexpr int kDpadUp = 6;
constexpr int kLeftStickUp = 18;
constexpr int kRightStickUp = 22;
constexpr std::string_view kArrows[] = {"↑", "↓", "←", "→"};
constexpr std::string_view kDirections[] = {"up", "down", "left", "right"};

bool isXbox(HostConsole c) { return c == HostConsole::XboxOne || c == HostConsole::Xbox360; }

// The direction group of a slot (0 D-pad, 1 left stick, 2 right stick) and
// its direction, or nothing.
std::optional<std::pair<int, int>> direction(int slot) {
  if (slot >= kDpadUp && slot < kDpadUp + 4) return std::pair{0, slot - kDpadUp};
  if (slot >= kLeftStickUp && slot < kLeftStickUp + 4) return std::pair{1, slot - kLeftStickUp};
  if (slot >= kRightStickUp && slot < kRightStickUp + 4) return std::pair{2, slot - kRightStickUp};
  return std::nullopt;
}

std::string_view inputName(HostConsole console, int slot) {
  // The button table gives the Switch PlayStation names here; its player
  // reads the controller's own: L, ZL, R, ZR and the stick presses.
  static constexpr std::string_view kSwitchShoulders[] = {"L", "ZL", "LS", "R", "ZR", "RS"};
  if (console == HostConsole::Switch && slot >= 0 && slot <= 5) return kSwitchShoulders[slot];
  const std::optional<std::uint8_t> index = model::buttonOfSlot(console, slot);
  return index ? model::buttonName(console, *index) : std::string_view();
}

}  // namespace

std::span<const KeyPlace> keyPlaces(HostConsole console) {
  switch (console) {
    case HostConsole::PS4: return kPs4;
    case HostConsole::XboxOne: return kXboxOne;
    case HostConsole::PS3: return kPs3;
    case HostConsole::Xbox360: return kXbox360;
    case HostConsole::Switch: return kSwitch;
  }
  return {};
}

Box buttonBox(const KeyPlace& place) {
  const int left = place.side == Side::Left ? kLeftColumnX : kRightColumnX;
  return {left, place.top, left + kButtonWidth, place.top + kButtonHeight};
}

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
  if (slot == model::kTouchSlot && console == HostConsole::Switch) return kButtonNames[kCaptureButton];
  if (slot < 0 || slot >= kCaptureButton) return {};
  return kButtonNames[static_cast<std::size_t>(slot)];
}

std::string captionName(std::string_view buttonName) {
  constexpr std::string_view kPrefix = "btn";
  if (buttonName.substr(0, kPrefix.size()) != kPrefix) return {};
  return "lbl" + std::string(buttonName.substr(kPrefix.size()));
}

std::string slotCaption(HostConsole console, int slot) {
  const std::string_view name = inputName(console, slot);
  if (name.empty()) return {};
  if (const auto d = direction(slot)) {
    static constexpr std::string_view kGroups[] = {"D-pad ", "LS ", "RS "};
    return std::string(kGroups[d->first]) + std::string(kArrows[d->second]);
  }
  // XBOX calls the stick presses "L" and "R", which say little on their own.
  if ((isXbox(console) || console == HostConsole::Switch) && (slot == 2 || slot == 5)) {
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
  if (isXbox(console) && (slot == 2 || slot == 5)) return slot == 2 ? "LS press" : "RS press";
  return std::string(name);
}

std::string slotToolTip(HostConsole console, int slot) {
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
    case model::kTouchSlot: return console == HostConsole::PS4 ? "Touch pad (pressed)" : name + " button";
    default: return name + " button";
  }
}

}  // namespace korvex::ui::editor_layout
