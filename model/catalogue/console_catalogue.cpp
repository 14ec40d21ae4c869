/*
 * Builds the default configuration records of the five consoles from compile-time tables. A
 * console's list names its games in order; each game id leads to one shared row that picks a genre
 * and a few key changes, and the genre supplies the base key map and aim settings. Racing games
 * have no genre map and take theirs from the wheel presets, so the presets must be complete before
 * buildConsoleCatalogues runs. Compile-time checks confirm that listed games have a row, which the
 * record builder relies on without testing again.
 */
#include "model/catalogue/console_catalogue.h"

#include <cstring>

#include "model/catalogue/game_preset.h"
#include "model/catalogue/key_slots.h"
#include "model/console_buttons.h"
#include "model/key_codes.h"

namespace korvex::model {
namespace {

using namespace slot;

// Takes capital letters only, as an offset from A: 'Q' is 16 places after 'A', so it gives kA +
// 16.
constexpr std::uint8_t letter(char c) { return static_cast<std::uint8_t>(key::kA + (c - 'A')); }
// Zero needs its own case because its key comes after 9, not before 1; the formula would give k1 -
// 1, which is the Z key.
constexpr std::uint8_t digit(int n) { return static_cast<std::uint8_t>(n == 0 ? key::k0 : key::k1 + n - 1); }

constexpr std::uint8_t kLmb = key::kMouseLeft;
constexpr std::uint8_t kRmb = key::kMouseRight;
constexpr std::uint8_t kMmb = key::kMouseMiddle;
constexpr std::uint8_t kShift = key::kLeftShift;
constexpr std::uint8_t kCtrl = key::kLeftCtrl;
// Not the same as kNone: this value, 255, marks a stick direction that belongs to the mouse, while
// kNone, 0, leaves a slot empty.
constexpr std::uint8_t kMouse = key::kUnmapped;  // the mouse drives the right stick

using KeyRow = std::array<std::uint8_t, kSlotsUsed>;

// Group 0 of each genre, slot by slot in the order of key_slots.h:
//   L1 L2 L3 R1 R2 R3 | DpadUp Down Left Right | Options Share PS Touch |
//   Triangle Cross Square Circle | LS up down left right | RS up down left right
constexpr KeyRow kCustomKeys{
    letter('Q'), kRmb, kShift, letter('G'), kLmb, letter('E'),
    key::kUp, key::kDown, key::kLeft, key::kRight,
    key::kPause, key::kScrLk, key::kEscape, key::kTab,
    digit(1), key::kSpaceBar, letter('R'), letter('C'),
    letter('W'), letter('S'), letter('A'), letter('D'),
    kMouse, kMouse, kMouse, kMouse};

// First-person shooters: aim and fire on the mouse, tactical and lethal on
// Q and G, killstreaks or gadgets on the number row.
constexpr KeyRow kShooterKeys{
    letter('Q'), kRmb, kShift, letter('G'), kLmb, letter('V'),
    digit(3), digit(4), digit(5), digit(6),
    key::kEscape, letter('M'), key::kHome, key::kTab,
    digit(1), key::kSpaceBar, letter('R'), letter('C'),
    letter('W'), letter('S'), letter('A'), letter('D'),
    kMouse, kMouse, kMouse, kMouse};

// Third-person action and adventure: interact on E, the map on the touch
// pad, the camera shoulder on the middle button.
constexpr KeyRow kActionKeys{
    letter('Q'), kRmb, kShift, letter('G'), kLmb, kMmb,
    digit(1), digit(2), digit(3), digit(4),
    key::kEscape, letter('P'), key::kHome, letter('M'),
    letter('E'), key::kSpaceBar, letter('F'), kCtrl,
    letter('W'), letter('S'), letter('A'), letter('D'),
    kMouse, kMouse, kMouse, kMouse};

// Rhythm games: the lanes on the home row, menus on the arrow keys, no mouse.
constexpr KeyRow kRhythmKeys{
    kShift, letter('A'), key::kNone, key::kRightShift, 51 /* ;: */, key::kNone,
    letter('D'), key::kSpaceBar, letter('S'), letter('F'),
    key::kEscape, key::kBackspace, key::kHome, key::kTab,
    letter('K'), key::kEnter, letter('J'), letter('L'),
    key::kUp, key::kDown, key::kLeft, key::kRight,
    key::kNone, key::kNone, key::kNone, key::kNone};

// Selects the base settings in genreSettings. Racing also sets the record's wheelGame flag and
// sends the key map down the wheel preset path.
enum class Genre : std::uint8_t { Custom, Shooter, Action, Racing, Rhythm };

// The part of a record that depends on the kind of game alone; buildRecord copies these values and
// then applies what the game, row and console add.
struct GenreSettings {
  const KeyRow* keys;  // nullptr: the key map comes from the default wheel
  std::uint8_t adsButton;
  std::uint16_t adsSensitivity;
  std::uint16_t hipMinSpeed;
  std::uint16_t adsMinSpeed;
  std::int8_t vibrationStrength;
};

// The value equals L2's slot in the key order. It names the button, not the key, so a game that
// moves L2 to another key, as game 93 does with G, needs no change here.
constexpr std::uint8_t kAdsL2 = 1;
constexpr std::uint8_t kNoAds = 255;

// The key pointers refer to constants with static storage, so the returned copy stays valid.
constexpr GenreSettings genreSettings(Genre g) {
  switch (g) {
    case Genre::Custom: return {&kCustomKeys, kAdsL2, 10, 0, 0, 50};
    case Genre::Shooter: return {&kShooterKeys, kAdsL2, 8, 30, 20, 50};
    case Genre::Action: return {&kActionKeys, kAdsL2, 10, 20, 20, 50};
    case Genre::Racing: return {nullptr, kNoAds, 10, 0, 0, 100};
    case Genre::Rhythm: return {&kRhythmKeys, kNoAds, 10, 0, 0, 0};
  }
  // Reached only for a value outside the enumerators. A genre added without its own case would
  // also end here and get the custom game's settings.
  return {&kCustomKeys, kAdsL2, 10, 0, 0, 50};
}

// A game's departure from its genre's map. An unused override has slot -1.
struct KeyOverride {
  // The default must be -1 and not 0, because slot 0 is L1: a zeroed spare override would clear
  // that button.
  int slot = -1;
  std::uint8_t key = 0;
};

// One row per game, shared by every console that offers it.
struct GameRow {
  // The key by which gameRow finds the row; the first row with an id wins, so a duplicate further
  // down would have no effect.
  std::uint8_t gameId;
  Genre genre;
  // Up to four changes to the genre's map. A key moved to a new button must also leave its old
  // one: game 64 puts left shift on L1 and therefore empties L3, where the shooter map has it.
  // Racing games never read these.
  KeyOverride keys[4] = {};
  std::uint16_t hipSensitivity = 10;
  std::uint8_t reportIntervalMs = 0;  // 0: the console's interval
  bool intervalLowBit = false;        // bit 0 of the interval byte, for the adapter
};

using G = Genre;
constexpr std::uint8_t kScrollUp = key::kScrollUp;
constexpr std::uint8_t kScrollDown = key::kScrollDown;

// Give a new game a map that differs from others of its genre on the same console, since the tests
// reject equal maps. Game 0 uses the bare shooter map. Numbers after the overrides are the hip
// sensitivity, then the report interval: game 26 sets 8 for the first, and game 90 sets 10 and 4
// ms.
constexpr GameRow kGames[] = {
    {0, G::Shooter},  // Call of Duty: Ghosts
    {1, G::Shooter, {{kR3, letter('E')}}},
    {2, G::Shooter, {{kR3, letter('E')}, {kTriangle, kScrollUp}}},
    {3, G::Action, {{kSquare, letter('Q')}, {kL1, key::kTab}, {kTriangle, letter('F')}}},
    {4, G::Shooter, {{kL1, letter('E')}, {kTriangle, kScrollUp}}},
    {5, G::Shooter, {{kL1, letter('E')}, {kTouch, letter('F')}}},
    {7, G::Shooter, {{kL1, letter('F')}, {kSquare, letter('E')}, {kR1, letter('R')}}},
    {8, G::Shooter, {{kTriangle, letter('E')}, {kCircle, letter('Z')}}},
    {9, G::Shooter, {{kTriangle, letter('E')}, {kCircle, letter('Z')}, {kDpadLeft, letter('F')}}},
    {10, G::Action, {{kSquare, letter('R')}, {kL1, key::kTab}}},
    {11, G::Shooter, {{kR3, letter('F')}, {kTriangle, kScrollUp}}},
    {12, G::Shooter, {{kL1, digit(1)}, {kR1, digit(2)}, {kTriangle, letter('E')}}},
    {13, G::Shooter, {{kTriangle, letter('F')}, {kDpadUp, digit(2)}}},
    {14, G::Action, {{kSquare, letter('V')}}},
    {15, G::Action, {{kSquare, letter('V')}, {kR1, letter('R')}, {kL1, key::kTab}}},
    {16, G::Action, {{kR3, letter('V')}, {kL1, key::kTab}}},
    {17, G::Shooter, {{kR3, letter('F')}, {kCircle, kCtrl}}},
    {18, G::Custom},
    {19, G::Shooter, {{kL1, letter('G')}, {kR1, letter('F')}, {kTriangle, kScrollUp}}},
    {20, G::Action, {{kSquare, letter('V')}, {kR1, letter('R')}}},
    {21, G::Shooter, {{kR3, letter('F')}, {kDpadUp, letter('B')}, {kL1, key::kLeftAlt}}},
    {23, G::Shooter, {{kR3, letter('E')}, {kDpadUp, letter('Z')}}},
    {24, G::Action, {{kTriangle, letter('F')}, {kSquare, letter('R')}, {kL1, key::kTab}}},
    {25, G::Shooter, {{kL1, letter('F')}, {kTriangle, kScrollDown}}},
    {26, G::Action, {{kL1, kScrollDown}, {kR1, kScrollUp}, {kCircle, letter('Q')}}, 8},
    {27, G::Shooter, {{kTriangle, letter('E')}, {kCircle, kCtrl}, {kDpadDown, letter('B')}}},
    {28, G::Shooter, {{kL1, letter('F')}, {kR1, letter('E')}}},
    {29, G::Shooter, {{kR1, letter('F')}, {kCircle, kCtrl}, {kTriangle, kScrollUp}}},
    {30, G::Action, {{kSquare, letter('R')}, {kR1, letter('F')}}, 12},
    {31, G::Racing},
    {32, G::Racing},
    {35, G::Action, {{kSquare, letter('V')}, {kL1, letter('Z')}}},
    {43, G::Racing},
    {44, G::Racing},
    {45, G::Racing},
    {47, G::Shooter, {{kL1, letter('F')}, {kSquare, letter('E')}, {kR1, letter('R')}}},
    {48, G::Shooter, {{kL1, letter('F')}, {kSquare, letter('E')}, {kR1, letter('R')}, {kCircle, kCtrl}}},
    {49, G::Shooter, {{kTriangle, letter('E')}, {kL1, digit(1)}}},
    {50, G::Shooter, {{kR3, letter('E')}, {kCircle, kCtrl}}},
    {51, G::Shooter, {{kCross, letter('E')}, {kTriangle, key::kSpaceBar}, {kCircle, key::kTab}, {kTouch, key::kNone}}},
    {52, G::Action, {{kSquare, letter('V')}, {kR1, letter('R')}, {kCircle, letter('C')}}},
    {53, G::Shooter, {{kR1, letter('E')}, {kDpadRight, letter('G')}}},
    {54, G::Racing},
    {55, G::Action, {{kSquare, letter('R')}, {kL1, key::kTab}, {kR1, letter('Q')}}},
    {56, G::Shooter, {{kL1, digit(1)}, {kR1, digit(2)}, {kTriangle, letter('E')}, {kDpadUp, letter('F')}}},
    {57, G::Shooter, {{kTriangle, kScrollUp}, {kL1, letter('F')}, {kR1, letter('T')}}},
    {58, G::Action, {{kSquare, letter('R')}, {kTriangle, letter('F')}, {kR1, letter('E')}}},
    {59, G::Racing},
    {60, G::Racing},
    {61, G::Racing},
    {62, G::Action, {{kSquare, letter('V')}, {kDpadUp, digit(5)}}},
    {63, G::Shooter, {{kL1, kScrollUp}, {kR1, letter('F')}}},
    {64, G::Shooter, {{kL1, kShift}, {kL3, key::kNone}, {kR1, letter('E')}, {kTriangle, letter('Q')}}},
    {65, G::Racing},
    {66, G::Racing},
    {67, G::Racing},
    {68, G::Racing},
    {69, G::Shooter, {{kTriangle, letter('E')}, {kCircle, letter('Z')}, {kDpadUp, letter('T')}}},
    {70, G::Action, {{kSquare, letter('R')}, {kL1, key::kTab}, {kR1, letter('Q')}, {kDpadUp, digit(5)}}},
    {71, G::Racing},
    {72, G::Shooter, {{kR3, letter('F')}, {kTriangle, kScrollUp}, {kDpadDown, letter('Z')}}},
    {73, G::Shooter, {{kR3, letter('E')}, {kDpadLeft, letter('T')}}},
    {74, G::Racing},
    {75, G::Shooter, {{kR3, letter('E')}, {kCircle, kCtrl}, {kDpadDown, letter('Z')}}},
    {76, G::Action, {{kSquare, letter('R')}, {kTriangle, letter('F')}, {kR1, letter('E')}, {kDpadUp, letter('B')}}},
    {77, G::Shooter, {{kL1, letter('F')}, {kR1, letter('E')}, {kTriangle, letter('Q')}}},
    {78, G::Action, {{kSquare, letter('V')}, {kR1, letter('F')}, {kL1, key::kTab}}},
    {79, G::Shooter, {{kTriangle, kScrollUp}, {kDpadUp, letter('F')}}},
    {80, G::Shooter, {{kL1, letter('F')}, {kR1, letter('Q')}}},
    {81, G::Shooter, {{kL2, kShift}, {kL3, key::kNone}, {kR1, letter('E')}, {kR3, letter('F')}}},
    {82, G::Shooter, {{kL1, letter('G')}, {kR1, letter('F')}, {kTriangle, kScrollUp}, {kShare, letter('I')}}},
    {83, G::Rhythm, {}, 10, 1, true},
    {84, G::Racing},
    {85, G::Racing},
    {86, G::Shooter, {{kR3, letter('E')}, {kDpadRight, letter('Z')}}},
    {87, G::Racing},
    {88, G::Racing},
    {89, G::Racing},
    {90, G::Racing, {}, 10, 4},
    {91, G::Action, {{kSquare, letter('V')}, {kR1, letter('Z')}, {kTriangle, letter('F')}}},
    {92, G::Shooter, {{kL1, kScrollUp}, {kR1, letter('F')}}},
    {93, G::Action, {{kL2, letter('G')}, {kR1, letter('V')}}},
    {94, G::Shooter, {{kTriangle, letter('E')}, {kL1, digit(1)}, {kR1, digit(2)}, {kCircle, kCtrl}}},
    {95, G::Shooter, {{kR1, letter('E')}, {kTriangle, letter('F')}, {kDpadDown, letter('Z')}}},
};

// Linear search that works at compile time, for listsAreSound, and at run time, for buildRecord.
// Returns nullptr for an id without a row.
constexpr const GameRow* gameRow(std::uint8_t gameId) {
  for (const GameRow& row : kGames)
    if (row.gameId == gameId) return &row;
  return nullptr;
}

// What one console's records share.
struct ConsoleSettings {
  std::uint8_t reserved65;
  std::uint8_t thirdPartyByte;
  // Used where a list row leaves its own angle at 0.
  std::uint16_t steeringAngle;
  // A model number to match against the preset's entries, not a position among them.
  std::uint8_t wheelModel;  // the wheel a wheel game starts with
  // Used where the game row has 0. Switch has 0 here too, so its records keep an interval of 0.
  std::uint8_t reportIntervalMs;
};

// One place in a console's list.
struct ListRow {
  // Must have a row in kGames and be below kGamePresetCount; listsAreSound stops the build
  // otherwise.
  std::uint8_t gameId;
  // Stored in the record as it stands. Games may share a table, as 0 and 23 do on PS4.
  std::uint16_t engineTableId;
  std::uint16_t steeringAngle = 0;  // 0: the console's angle
  bool nativeWheel = false;         // the game reads the wheel itself
};

// The rows are a view of one of the static arrays below, so the lists themselves copy nothing.
struct ConsoleList {
  HostConsole console;
  ConsoleSettings settings;
  std::span<const ListRow> rows;
};

// The angle of the PS4 rows whose game reads the wheel itself. It replaces the console's 360.
constexpr std::uint16_t kNativeAngle = 400;

// Row order is the order of the finished records, and thus their index. The custom game, 18, stays
// last, as in the other lists.
constexpr ListRow kPs4[] = {
    {93, 1},  {68, 2, kNativeAngle, true},  {69, 3},  {9, 5},   {27, 5},  {13, 6},  {86, 7},  {75, 8},
    {73, 9},  {50, 10}, {23, 11}, {0, 11},  {83, 12}, {63, 13}, {82, 14}, {19, 14},
    {65, 15, kNativeAngle, true}, {84, 15, kNativeAngle, true}, {32, 16, kNativeAngle, true},
    {28, 17}, {51, 18}, {25, 19}, {57, 19},
    {87, 20, kNativeAngle, true}, {67, 20, kNativeAngle, true}, {54, 20, kNativeAngle, true},
    {89, 21, kNativeAngle, true}, {76, 22}, {24, 23}, {78, 24}, {79, 25}, {5, 26}, {91, 27}, {26, 28},
    {31, 29}, {61, 4},  {30, 30}, {64, 31}, {77, 32}, {12, 33}, {56, 33},
    {88, 34, kNativeAngle, true}, {43, 34, kNativeAngle, true}, {80, 35}, {53, 36}, {62, 37}, {94, 38}, {49, 38},
    {59, 39, kNativeAngle, true}, {15, 37}, {72, 40}, {35, 41}, {58, 42},
    {85, 39, kNativeAngle, true}, {74, 39, kNativeAngle, true}, {17, 13}, {3, 22}, {16, 6}, {18, 1},
};

// Two table ids fall outside the usual pattern: game 61 uses table 4, the one PS4 also uses, and
// game 95 names 1048, for which no table is stored. Game 61 also replaces the console's angle of
// 210 with 360.
constexpr ListRow kXboxOne[] = {
    {90, 1000, 400, true}, {69, 1001}, {9, 1002},  {27, 1002}, {86, 1003}, {73, 1004}, {50, 1006}, {23, 1007},
    {0, 1007},  {63, 1009}, {19, 1010}, {82, 1047}, {20, 1011}, {29, 1012}, {65, 1013}, {28, 1014},
    {51, 1015}, {71, 1016}, {66, 1016}, {45, 1025}, {60, 1025}, {57, 1026}, {76, 1027}, {70, 1028},
    {55, 1028}, {24, 1029}, {47, 1030}, {48, 1031}, {61, 4, 360},   {64, 1032}, {95, 1048}, {77, 1033},
    {12, 1034}, {56, 1034}, {43, 1035}, {80, 1036}, {53, 1037}, {52, 1038}, {94, 1039}, {49, 1039},
    {21, 1040}, {72, 1041}, {11, 1042}, {58, 1043}, {16, 1044}, {3, 1045},  {18, 1046},
};

constexpr ListRow kPs3[] = {
    {8, 2000}, {9, 2001},  {1, 2002},  {0, 2003},  {2, 2004},  {19, 2005},
    {4, 2006}, {12, 2007}, {14, 2008}, {3, 2009}, {17, 2010}, {18, 2000},
};

// Game 44 is the one wheel game here. Its angle of 210 replaces the console's 300.
constexpr ListRow kXbox360[] = {
    {9, 3000}, {8, 3001},       {2, 3002},  {1, 3003},  {0, 3004}, {19, 3005}, {10, 3006},
    {7, 3007}, {44, 3008, 210}, {12, 3009}, {11, 3010}, {3, 3009}, {18, 3000},
};

// The custom game borrows the table of game 92.
constexpr ListRow kSwitch[] = {{92, 4000}, {81, 4001}, {18, 4000}};

// The starting wheels: PS4 uses the G29, the other consoles the G27. The choice decides the key
// map and joystick sensitivity that a racing record starts with.
constexpr std::uint8_t kG29 = wheel_model::kG29;
constexpr std::uint8_t kG27 = wheel_model::kG27;

// Per console: reserved65, third-party byte, steering angle, the wheel a
// wheel game starts with, report interval in ms.
constexpr ConsoleList kLists[] = {
    {HostConsole::PS4, {10, 2, 360, kG29, 8}, kPs4},
    {HostConsole::XboxOne, {12, 3, 210, kG27, 8}, kXboxOne},
    {HostConsole::PS3, {7, 4, 300, kG27, 8}, kPs3},
    {HostConsole::Xbox360, {7, 4, 300, kG27, 8}, kXbox360},
    {HostConsole::Switch, {10, 36, 300, kG27, 0}, kSwitch},
};

// Every listed game needs its game row, and a key override must name a slot
// the record uses.
consteval bool listsAreSound() {
  for (const ConsoleList& list : kLists) {
    for (const ListRow& row : list.rows) {
      // Checked before use, because buildRecord dereferences the same lookup without a test.
      const GameRow* game = gameRow(row.gameId);
      if (!game || row.gameId >= kGamePresetCount) return false;
      // -1 is an unused override. Anything else must be a slot below kSlotsUsed, as buildRecord
      // uses it directly as an index into the key map.
      for (const KeyOverride& o : game->keys)
        if (o.slot < -1 || o.slot >= kSlotsUsed) return false;
    }
  }
  return true;
}
// Makes a bad row a build error, so no run-time path for an unknown game is needed.
static_assert(listsAreSound());
static_assert(std::size(kPs4) <= kConsoleCatalogueCapacity && std::size(kXboxOne) <= kConsoleCatalogueCapacity);
// Exact sizes, so adding or dropping a row must be a deliberate change here and in the tests'
// lists.
static_assert(std::size(kPs4) == 59 && std::size(kXboxOne) == 47 && std::size(kPs3) == 12 &&
              std::size(kXbox360) == 13 && std::size(kSwitch) == 3);

// Fills one record in layers: zeros, then plain fields from genre, game, row and console, then the
// key map, and last the touch slot. A more specific value replaces a general one, with 0 meaning
// that the general one applies. The result depends only on the arguments and the constant tables.
GameConfig buildRecord(const ConsoleList& list, const ListRow& row, std::span<const WheelPreset> presets) {
  // The dereference relies on listsAreSound having found a row for each listed game.
  const GameRow& game = *gameRow(row.gameId);
  const GenreSettings genre = genreSettings(game.genre);
  const ConsoleSettings& console = list.settings;

  GameConfig c;
  // Zeroes the whole record first, so fields not set below have a known value: the curves, the
  // reserved bytes, the color and the key groups after the first all stay 0.
  std::memset(&c, 0, sizeof(c));
  c.setNameText(presetDisplayName(row.gameId));
  c.gameId = row.gameId;
  c.setConsole(list.console);
  c.adsButton = genre.adsButton;
  // Set from the genre alone, even if the preset search below finds nothing.
  c.wheelGame = game.genre == Genre::Racing ? 1 : 0;
  c.joystickDeadzone = 16;
  c.hipSensitivity = game.hipSensitivity;
  c.adsSensitivity = genre.adsSensitivity;
  c.adsDelay = 0;
  c.hipYxRatio = 100;
  c.engineTableId = row.engineTableId;
  c.stickDeadzone = 16;
  c.vibrationStrength = genre.vibrationStrength;
  c.reserved65 = console.reserved65;
  // The starting value, kept by games without a wheel; a matching wheel entry replaces it below.
  c.joystickSensitivity = 10;
  c.leftStickStrength = 100;
  c.rightStickStrength = 100;
  // The row wins if it has an angle: on Xbox One game 61 gets its own 360, while game 45, with 0
  // in the row, gets the console's 210.
  c.steeringAngle = row.steeringAngle ? row.steeringAngle : console.steeringAngle;
  // The game's interval wins over the console's: game 90 gets 4 ms where the Xbox One default is
  // 8.
  c.setReportIntervalMs(game.reportIntervalMs ? game.reportIntervalMs : console.reportIntervalMs);
  // Adds bit 0 to the byte that already holds the interval. For game 83 the interval of 1 ms is 1
  // << 2 = 4, and the result is 5.
  if (game.intervalLowBit) c.intervalBits = static_cast<std::uint8_t>(c.intervalBits | 0x01);
  c.adsYxRatio = 100;
  c.adsMinSpeed = genre.adsMinSpeed;
  c.hipMinSpeed = genre.hipMinSpeed;
  c.thirdPartyBits = console.thirdPartyByte;
  c.flightAxisMap = 0x5510;
  c.buttonCount = kSlotsUsed;
  if (row.nativeWheel) c.setNativeWheel(1);

  if (genre.keys) {
    // Copies the full genre map first, so that the overrides after it win. Game 3, for example,
    // starts with F on Square and E on Triangle and ends with Q and F there.
    for (int s = 0; s < kSlotsUsed; ++s) c.keyMap[0][s] = (*genre.keys)[s];
    for (const KeyOverride& o : game.keys)
      if (o.slot >= 0) c.keyMap[0][o.slot] = o.key;
  } else if (const WheelPreset* preset = findWheelPresetIn(presets, row.gameId, list.console)) {
    // A wheel game starts on its console's usual wheel, exactly as if the
    // player had picked that wheel on the Steering Wheel page.
    for (const WheelEntry& e : preset->entries) {
      // Compares the model number, since the sixth entry of some presets is model 6. If no entry
      // matches, the map stays empty and the sensitivity stays at 10.
      if (e.wheelModel != console.wheelModel) continue;
      // Copies all key groups at once, not just the first. The entry's angle is not copied; the
      // record keeps the one chosen above from row or console.
      std::memcpy(c.keyMap, e.keyMap, sizeof(c.keyMap));
      c.joystickSensitivity = e.joystickSensitivity;
      c.setWheelModel(e.wheelModel);
      break;
    }
  }
  // The consoles without a button at the touch-pad position leave its slot empty.
  if (!buttonOfSlot(list.console, kTouch)) c.keyMap[0][kTouch] = key::kNone;
  return c;
}

}  // namespace

// Needs both id and console, because games 43, 61 and 65 have a preset on two consoles. Returns
// the first match as a pointer into the caller's presets, valid only as long as those are, or
// nullptr.
const WheelPreset* findWheelPresetIn(std::span<const WheelPreset> presets, std::uint8_t gameId,
                                     HostConsole console) {
  for (const WheelPreset& p : presets)
    if (p.presetGameId == gameId && p.presetConsole == static_cast<std::uint8_t>(console)) return &p;
  return nullptr;
}

void buildConsoleCatalogues(std::span<const WheelPreset> presets, ConsoleCatalogues& out) {
  for (const ConsoleList& list : kLists) {
    // Placed by the console's enum value, so the order of kLists does not matter.
    std::vector<GameConfig>& records = out[static_cast<std::size_t>(list.console)];
    // Lets the function run again on the same output without doubling the lists. Pointers to
    // earlier records become invalid when it does.
    records.clear();
    records.reserve(list.rows.size());
    // Keeps the row order, which makes a row's position the record's index.
    for (const ListRow& row : list.rows) records.push_back(buildRecord(list, row, presets));
  }
}

}  // namespace korvex::model
