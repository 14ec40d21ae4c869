/*
 * Turns a game id into the texts shown for that game. The constant rows in kRows hold what is
 * written by hand, and the first successful lookup expands them into one shared PresetTable, which
 * adds the derived picture names and stays in place until the program ends. findGamePreset does
 * the range check and hands out a pointer into that table; the three text functions go through it
 * and turn a null result into an empty view. Names and hints point at string literals, while
 * pictures point at strings the table owns.
 */
#include "model/catalogue/game_preset.h"

#include <array>
#include <string>

namespace korvex::model {
namespace {

// One row per game id. `picture` is given only where the picture file is not
// simply the display name with ".png" added.
struct PresetRow {
  // Shown to the user as written, and also the base of the picture name when `picture` is empty.
  // Names are not unique: ids 63 and 92 are both "Doom", so the id is the only dependable key.
  std::string_view name;
  // Needed where the file name differs from the display name, as with "Call of Duty: Ghosts",
  // whose file name has no colon. It includes the extension, since nothing is added to it.
  std::string_view picture;
  // Passed on unchanged. Lines are separated by \r\n, and some hints also end with one, so code
  // that splits them must expect an empty last line.
  std::string_view hint;
};

// Shared by ids 63 and 92, so an edit here changes both games.
constexpr std::string_view kDoomHint =
    "Horizontal sensitivity = 100%\r\nVertical sensitivity = 100%\r\nLook smoothing = 0%";
// Shared by ids 73 and 75.
constexpr std::string_view kInsane20Hint =
    "Horizontal sensitivity = Insane 20\r\nVertical sensitivity = Insane 20";

// The position in this array is the game id; the numbers in the comments are not checked by the
// compiler. Inserting or moving a row renumbers the games behind it, while other tables, such as
// the wheel presets, refer to games by these numbers. Add a new game at the end and raise
// kGamePresetCount with it. Too many rows fail to compile, but too few do not: the remaining ones
// would silently get empty texts.
constexpr std::array<PresetRow, kGamePresetCount> kRows{{
    /* 0 */ {"Call of Duty: Ghosts", "Call of Duty Ghosts.png", ""},
    /* 1 */ {"Call of Duty: Black Ops 2", "Call of Duty Black Ops 2.png", ""},
    /* 2 */ {"Call of Duty: Modern Warfare 3", "Call of Duty Modern Warfare 3.png", ""},
    /* 3 */ {"Watch Dogs", "", ""},
    /* 4 */ {"Killzone 3", "", ""},
    /* 5 */ {"Killzone Shadow Fall", "", ""},
    /* 6 */ {"HALO 3", "", ""},
    /* 7 */ {"HALO 4", "", ""},
    /* 8 */ {"Battlefield 3", "", ""},
    /* 9 */ {"Battlefield 4", "", ""},
    /* 10 */ {"Gears of War 3", "", ""},
    /* 11 */ {"Titanfall", "", ""},
    /* 12 */ {"Plants vs Zombies Garden Warfare", "", ""},
    /* 13 */ {"Blacklight Retribution", "", ""},
    /* 14 */ {"Uncharted 3", "", ""},
    /* 15 */ {"The Last of Us", "The Last Of Us.png", ""},
    /* 16 */ {"War Frame", "", ""},
    /* 17 */ {"Wolfenstein The New Order", "", ""},
    /* 18 */ {"Custom Game", "", ""},
    /* 19 */ {"Destiny", "", ""},
    /* 20 */ {"Dead Rising3", "", ""},
    /* 21 */ {"Sniper Elite V3", "", ""},
    /* 22 */ {"Transformers: Rise of the Dark Spark", "Transformer rise of the dark spark.png", ""},
    /* 23 */ {"Call of Duty: Advanced Warfare", "Call of Duty Advanced Warfare.png", ""},
    /* 24 */ {"Grand Theft Auto V", "", ""},
    /* 25 */ {"Far Cry4", "", ""},
    /* 26 */ {"Minecraft", "", ""},
    /* 27 */ {"Battlefield: Hardline", "Battlefield Hardline.png", ""},
    /* 28 */ {"Evolve", "", ""},
    /* 29 */ {"Dying Light", "", ""},
    /* 30 */ {"Outlast", "", ""},
    /* 31 */ {"Need for Speed: Rivals", "Need for Speed Rivals.png", ""},
    /* 32 */ {"Drive Club", "", ""},
    /* 33 */ {"The Crew", "", ""},
    /* 34 */ {"Alien: Isolation", "Alien Isolation.png", ""},
    /* 35 */ {"The Order: 1886", "The Order 1886.png", ""},
    /* 36 */ {"Shadow Warrior", "", ""},
    /* 37 */ {"Assassin's Creed IV", "", ""},
    /* 38 */ {"Assassin's Creed: Unity", "Assassin's Creed Unity.png", ""},
    /* 39 */ {"Resident Evil Revelations 2", "", ""},
    /* 40 */ {"Metro: Last Light", "Metro Last Light.png", ""},
    /* 41 */ {"Metro 2033", "", ""},
    /* 42 */ {"Metal Gear Solid V: Ground Zeroes", "Metal Gear Solid V Ground Zeroes.png", ""},
    /* 43 */ {"Project Cars", "", ""},
    /* 44 */ {"Need For Speed Hot Pursuit", "", ""},
    /* 45 */ {"Forza 5", "", ""},
    /* 46 */ {"Drive Club", "", ""},
    /* 47 */ {"Halo 4", "HALO 4.png", ""},
    /* 48 */ {"Halo 5: Guardians", "Halo 5 Guardians.png", ""},
    /* 49 */ {"Star Wars Battlefront", "", ""},
    /* 50 */ {"Call of Duty: Black Ops3", "Call of Duty Black Ops3.png", ""},
    /* 51 */ {"Fallout 4", "", ""},
    /* 52 */ {"Rise of the Tomb Raider", "", ""},
    /* 53 */ {"Rainbow Six: Siege", "Rainbow Six Siege.png",
              "Horizontal Sensitivity = 100\r\nVertical Sensitivity = 100\r\nAim Down Sights = 100\r\n"
              "Left Stick Deadzone = 10\r\nRight Stick Deadzone = 10\r\n"},
    /* 54 */ {"F1 2015", "", ""},
    /* 55 */ {"Gears of War: Ultimate Edition", "Gears Of War Ultimate Edition.png", ""},
    /* 56 */ {"Plants vs Zombies: Garden Warfare 2", "Plants vs Zombies Garden Warfare2.png", ""},
    /* 57 */ {"Far Cry Primal", "", ""},
    /* 58 */ {"The Division", "", ""},
    /* 59 */ {"Sebastien Loeb Rally Evo", "", ""},
    /* 60 */ {"Forza 6", "", ""},
    /* 61 */ {"Need For Speed: 19", "NFS19.png", ""},
    /* 62 */ {"Uncharted 4", "Uncharted4.png", "Sensitivity = Max\r\nCamera sesitivity = Max"},
    /* 63 */ {"Doom", "DOOM.png", kDoomHint},
    /* 64 */ {"Overwatch", "",
              "Horizontal sensitivity = 100%\r\nVertical sensitivity = 100%\r\nAim Smoothing = 0%\r\n"
              "Aim technique = linear ramp"},
    /* 65 */ {"Dirt Rally", "", ""},
    /* 66 */ {"Forza Horizon 2", "", ""},
    /* 67 */ {"F1 2016", "", ""},
    /* 68 */ {"Assetto Corsa", "", "Choose \"Wheel\" as \"Input Method\" in \"Options\" "},
    /* 69 */ {"Battlefield 1", "",
              "Soldier Stick Sensitivity = 100%\r\nVehicle Stick Sensitivity = 100%\r\n"
              "Soldier Zoom Sensitivity = 200%"},
    /* 70 */ {"Gears of War: 4", "Gears Of War 4.png",
              "Look Sensitivity = 30\r\nTarget Sensitivity = 30\r\nAim Acceleration = 0\r\n"
              "Inner Deadzone=10\r\nOuter Deadzone=0"},
    /* 71 */ {"Forza Horizon 3", "", ""},
    /* 72 */ {"Titanfall 2", "Titanfall2.png", "Sensitivity = Insane (8)"},
    /* 73 */ {"Call of Duty: Infinite Warfare", "Call of Duty Infinite Warfare.png", kInsane20Hint},
    /* 74 */ {"WRC5", "", ""},
    /* 75 */ {"Call of Duty: Modern Warfare", "Call of Duty Modern Warfare.png", kInsane20Hint},
    /* 76 */ {"Ghost Recon: Wildlands", "Ghost Recon Wildlands.png",
              "Look Sensitivity = 100%\r\nAiming Sensitivity = 100%\r\n"},
    /* 77 */ {"Paladins", "",
              "X axis sensitivity  = 100 \r\n Y axis sensitivity = 100 \r\n Aim acceleration mode = Classic \r\n"
              " Aim acceleration strength = 10"},
    /* 78 */ {"Horizon: Zero Dawn", "Horizon Zero Dawn.png",
              "X axis sensitivity = Max\r\nY axis sensitivity = Max\r\n"},
    /* 79 */ {"Killing Floor: 2", "Killing Floor2.png", "Sensitivity = 350\r\nZoom Sensitivity = 100\r\n"},
    /* 80 */ {"Resident Evil 7: Biohazard", "Resident Evil Biohazard.png", "Camera Speed = 10\r\n"},
    /* 81 */ {"Splatoon 2", "Splatoon2.png", "Motion Control = OFF\r\nsensitivity=5\r\n"},
    /* 82 */ {"Destiny 2", "Destiny2.png", "Look Sensitivity = 10\r\n"},
    /* 83 */ {"DJMax Respect", "", ""},
    /* 84 */ {"DIRT 4", "", ""},
    /* 85 */ {"WRC6", "",
              "1.connect g27 and one DS4 to Korvex correctly\r\n2.connect Korvex to PS4\r\n"
              "3.then connect a 2nd DS4 to PS4\r\n4.run the WRC6 and set it accordingly\r\n"
              "5.Options -> Controls -> Choose Controller = Steering Wheel\r\n"},
    /* 86 */ {"Call of Duty: WWII", "Call of Duty WWII.png",
              "Horizontal sensitivity = Insane 14\r\nVertical sensitivity = Insane 14"},
    /* 87 */ {"F1 2017", "", ""},
    /* 88 */ {"Project Cars2", "", ""},
    /* 89 */ {"GT Sport", "GT SPORT.png", ""},
    /* 90 */ {"Expert Mode Beta", "G920.png", ""},
    /* 91 */ {"Metal Gear Solid V: The Phantom Pain", "Metal Gear Solid V.png",
              "Camera Speed (TPS) = 10\r\nCamera Speed (Shoulder) = 10\r\nCamera Speed (FPS) = 10\r\n"
              "Camera Change Speed = 10\r\n"},
    /* 92 */ {"Doom", "DOOM_FOR_SWTICH.png", kDoomHint},
    /* 93 */ {"Alienation", "", ""},
    /* 94 */ {"Star Wars Battlefront2", "",
              "Soldier sensitivity = 100%\r\nZoomed sensitivity = 100%\r\nVehicle Response Curve = 100%\r\n"
              "Starfighter Response Curve = 100%\r\n"},
    /* 95 */ {"PlayerUnknown's Battlegrounds", "Player Unknow Battlegrounds.png",
              "General Sensitivity = 10\r\nVehicleDriver Sensitivity = 10\r\nTargeting Sensitivity = 10\r\n"
              "Scoping Sensitivity = 10\r\n"},
}};

// The entries hold views into `pictures` of the same object. A copied or moved PresetTable would
// have entries that still point into the source object, so the table is built in place and handed
// out by reference only.
struct PresetTable {
  // Owns the characters behind each entry's picture. Changing a string after construction could
  // leave its view dangling.
  std::array<std::string, kGamePresetCount> pictures;
  std::array<GamePreset, kGamePresetCount> entries;

  // Runs once, from the static in presetTable, and allocates strings, so the work is put off until
  // a preset is first looked up.
  PresetTable() {
    for (std::size_t id = 0; id < kGamePresetCount; ++id) {
      const PresetRow& row = kRows[id];
      // A row named "Watch Dogs" with an empty picture gets "Watch Dogs.png"; a row with its own
      // picture keeps that text exactly.
      pictures[id] = row.picture.empty() ? std::string(row.name) + ".png" : std::string(row.picture);
      // The view must be taken from the stored string, after the assignment above; a view of the
      // temporary would dangle at the end of its statement. The order here is picture, name, hint,
      // unlike PresetRow, which starts with the name. All three are string views, so the compiler
      // would not notice a swap.
      entries[id] = GamePreset{pictures[id], row.name, row.hint};
    }
  }
};

const PresetTable& presetTable() {
  // A function-local static is constructed on the first call, and the language makes concurrent
  // first calls wait for it. Later calls return the same object, so views and pointers into it
  // stay valid until static objects are destroyed at program exit.
  static const PresetTable table;
  return table;
}

}  // namespace

const GamePreset* findGamePreset(std::uint8_t gameId) {
  // A uint8_t reaches 255 but the table ends at 95, so ids 96 to 255 stop here. The test comes
  // before presetTable is called, so an unknown id does not cause the table to be built.
  if (gameId >= kGamePresetCount) return nullptr;
  // Points into the shared table: the caller must not free it, and repeated calls with one id give
  // the same address.
  return &presetTable().entries[gameId];
}

// The returned view refers to the table's own string, so it can be kept without copying while the
// program runs.
std::string_view presetPicture(std::uint8_t gameId) {
  const GamePreset* p = findGamePreset(gameId);
  // The default view has a null data pointer, so test it with empty() or size() before passing
  // data() to code that expects a C string.
  return p ? p->picture : std::string_view{};
}

std::string_view presetDisplayName(std::uint8_t gameId) {
  const GamePreset* p = findGamePreset(gameId);
  return p ? p->displayName : std::string_view{};
}

// An empty result does not tell an unknown id from a game without a hint; use findGamePreset where
// that difference matters.
std::string_view presetHint(std::uint8_t gameId) {
  const GamePreset* p = findGamePreset(gameId);
  return p ? p->hint : std::string_view{};
}

}  // namespace korvex::model
