#include "model/catalogue/wheel_preset.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

#include "model/catalogue/key_slots.h"
#include "model/key_codes.h"
#include "model/text_codec.h"

namespace korvex::model {

std::string_view WheelEntry::nameText() const { return fieldText(name, sizeof name); }

namespace {

using namespace slot;

// The wheel button (n of Jn, 0 for none) that drives each of the first 18
// key-map slots, L1 through Circle, in each wheel's own button numbering.
// The touch-pad slot stays empty: no wheel has a button for it, and the
// XBOX consoles have no input there. The sticks are left to the wheel's axes.
constexpr int kWheelSlots = 18;
using WheelButtons = std::array<std::uint8_t, kWheelSlots>;

struct ModelLayout {
  std::uint8_t model;
  std::string_view name;
  //                L1 L2 L3 R1 R2 R3 Up Dn Lt Rt Op Sh PS Tch Tri Crs Sqr Cir
  WheelButtons buttons;
};

constexpr std::array<ModelLayout, 7> kModels{{
    {wheel_model::kG27, "Logitech G27", {6, 8, 10, 5, 7, 11, 17, 18, 19, 20, 12, 9, 0, 0, 4, 1, 2, 3}},
    {wheel_model::kG25, "Logitech G25", {6, 9, 11, 5, 10, 12, 13, 14, 15, 16, 8, 7, 0, 0, 4, 1, 2, 3}},
    {wheel_model::kDfgt, "Logitech DFGT", {6, 8, 10, 5, 7, 11, 15, 16, 17, 18, 9, 12, 13, 0, 4, 1, 2, 3}},
    {wheel_model::kDfp, "Logitech DFP", {6, 8, 0, 5, 7, 0, 11, 12, 13, 14, 9, 10, 0, 0, 4, 1, 2, 3}},
    {wheel_model::kG29, "Logitech G29", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0, 15, 16, 17, 18}},
    {wheel_model::kT300rs, "Logitech T300RS", {5, 7, 9, 6, 8, 10, 14, 15, 16, 17, 11, 12, 13, 0, 4, 2, 1, 3}},
    {wheel_model::kG920, "Logitech G920", {5, 0, 10, 6, 0, 9, 12, 13, 14, 15, 8, 7, 11, 0, 4, 1, 3, 2}},
}};

const ModelLayout& layoutOf(std::uint8_t model) {
  for (const ModelLayout& m : kModels)
    if (m.model == model) return m;
  return kModels[0];
}

struct EntryRow {
  std::uint8_t model;
  std::uint16_t angle;
  std::int8_t sensitivity;
};
using EntrySet = std::array<EntryRow, kWheelEntriesPerPreset>;

using namespace wheel_model;
// PS4 games whose wheel support leaves the angle to the game.
constexpr EntrySet kPs4Native{{{kG27, 0, 15}, {kG25, 0, 15}, {kDfgt, 0, 15}, {kDfp, 0, 15}, {kG29, 0, 5}, {kG920, 0, 5}}};
constexpr EntrySet kPs4Rivals{
    {{kG27, 360, 15}, {kG25, 360, 15}, {kDfgt, 360, 15}, {kDfp, 200, 15}, {kG29, 360, 5}, {kT300rs, 360, 8}}};
constexpr EntrySet kPs4Nfs19{
    {{kG27, 360, 15}, {kG25, 360, 15}, {kDfgt, 360, 15}, {kDfp, 360, 15}, {kG29, 360, 5}, {kT300rs, 360, 8}}};
constexpr EntrySet kXbox{
    {{kG27, 210, 15}, {kG25, 210, 15}, {kDfgt, 210, 15}, {kDfp, 200, 15}, {kG29, 210, 5}, {kT300rs, 210, 8}}};
constexpr EntrySet kXboxNfs19{
    {{kG27, 360, 15}, {kG25, 360, 15}, {kDfgt, 360, 15}, {kDfp, 200, 15}, {kG29, 360, 5}, {kT300rs, 360, 8}}};
constexpr EntrySet kXboxExpert{
    {{kG27, 900, 15}, {kG25, 900, 15}, {kDfgt, 900, 15}, {kDfp, 900, 15}, {kG29, 900, 5}, {kT300rs, 900, 8}}};

// A game that expects a function on another button than the usual one
// swaps the two slots' wheel buttons, for every wheel of the record. An
// unused swap is {0, 0} and changes nothing.
struct SlotSwap {
  int a;
  int b;
};
using SlotSwaps = SlotSwap[2];

struct PresetRow {
  std::uint8_t gameId;
  HostConsole console;
  const EntrySet* entries;
  SlotSwaps swaps;
};

constexpr auto PS4 = HostConsole::PS4;
constexpr auto XONE = HostConsole::XboxOne;
constexpr auto X360 = HostConsole::Xbox360;

constexpr PresetRow kRows[] = {
    {89, PS4, &kPs4Native, {}},
    {65, PS4, &kPs4Native, {{kSquare, kCircle}}},
    {84, PS4, &kPs4Native, {{kSquare, kCircle}, {kL1, kR1}}},
    {32, PS4, &kPs4Native, {{kTriangle, kCross}}},
    {43, PS4, &kPs4Native, {{kL2, kR2}, {kDpadUp, kDpadDown}}},
    {88, PS4, &kPs4Native, {{kL2, kR2}, {kTriangle, kSquare}}},
    {74, PS4, &kPs4Native, {{kCross, kSquare}}},
    {85, PS4, &kPs4Native, {{kCross, kSquare}, {kTriangle, kCircle}}},
    {59, PS4, &kPs4Native, {{kCircle, kTriangle}}},
    {54, PS4, &kPs4Native, {{kOptions, kShare}}},
    {67, PS4, &kPs4Native, {{kOptions, kShare}, {kCross, kCircle}}},
    {87, PS4, &kPs4Native, {{kOptions, kShare}, {kSquare, kTriangle}}},
    {68, PS4, &kPs4Native, {{kL3, kR3}, {kDpadLeft, kDpadRight}}},
    {31, PS4, &kPs4Rivals, {{kR1, kR2}}},
    {61, PS4, &kPs4Nfs19, {{kR1, kR2}, {kL1, kL2}}},
    {44, X360, &kXbox, {{kR1, kR2}}},
    {45, XONE, &kXbox, {}},
    {60, XONE, &kXbox, {{kTriangle, kSquare}}},
    {66, XONE, &kXbox, {{kCross, kCircle}}},
    {71, XONE, &kXbox, {{kCross, kCircle}, {kL1, kR1}}},
    {43, XONE, &kXbox, {{kL2, kR2}, {kDpadUp, kDpadDown}}},
    {65, XONE, &kXbox, {{kSquare, kCircle}}},
    {61, XONE, &kXboxNfs19, {{kR1, kR2}, {kL1, kL2}}},
    {90, XONE, &kXboxExpert, {{kOptions, kShare}}},
};
static_assert(std::size(kRows) == kWheelPresetCount);

void fillEntry(WheelEntry& entry, const EntryRow& row, const SlotSwaps& swaps) {
  const ModelLayout& layout = layoutOf(row.model);
  entry = WheelEntry{};
  entry.wheelModel = row.model;
  std::memcpy(entry.name, layout.name.data(), std::min(layout.name.size(), kWheelNameBytes - 1));
  entry.steeringAngle = row.angle;
  entry.joystickSensitivity = row.sensitivity;
  WheelButtons buttons = layout.buttons;
  for (const SlotSwap& s : swaps) std::swap(buttons[s.a], buttons[s.b]);
  for (int s = 0; s < kWheelSlots; ++s)
    entry.keyMap[0][s] = buttons[s] ? static_cast<std::uint8_t>(key::kJoystick1 + buttons[s] - 1) : key::kNone;
}

}  // namespace

void buildWheelPresets(std::span<WheelPreset, kWheelPresetCount> out) {
  for (std::size_t i = 0; i < kWheelPresetCount; ++i) {
    const PresetRow& row = kRows[i];
    WheelPreset& preset = out[i];
    preset = WheelPreset{};
    preset.presetGameId = row.gameId;
    preset.presetConsole = static_cast<std::uint8_t>(row.console);
    preset.wheelCount = kWheelEntriesPerPreset;
    for (int e = 0; e < kWheelEntriesPerPreset; ++e) fillEntry(preset.entries[e], (*row.entries)[e], row.swaps);
  }
}

}  // namespace korvex::model
