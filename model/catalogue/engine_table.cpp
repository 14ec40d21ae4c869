/*
 * Expands the compact rows of kRows into the binary tables meant for the adapter.
 * buildEngineTables walks the rows in order, clears each output table and lets fill write its
 * header and ramp. The rows are checked while compiling: rowsAreSound uses lastValue to show that
 * no ramp outgrows its element type, so fill narrows values and indexes the data area without
 * run-time tests. A row's position decides where its table lands in the output, and the ids need
 * not rise along the way.
 */
#include "model/catalogue/engine_table.h"

namespace korvex::model {
namespace {

// Each table is a response ramp: element i holds start + step * (i / run),
// as bytes or as little-endian 16-bit words, over `length` bytes; `tail`
// more bytes continue the ramp past the stated length. The XBOX ONE tables
// (1000 and up) use 16-bit elements, every other console bytes.
enum Element : std::uint8_t { kBytes, kWords };

// Both sizes are in bytes whatever the element width, while `run` counts elements.
struct TableRow {
  std::uint16_t id;
  // Goes into the header as it stands, without `tail`. For table 1001 the 992 bytes make 496
  // words.
  std::uint16_t length;
  Element element;
  std::uint16_t start;
  std::uint16_t step;
  // How many neighbouring elements share a value before `step` is added again. With start 0x1D,
  // step 1 and run 5, elements 0 to 4 hold 0x1D and element 5 holds 0x1E.
  std::uint16_t run;
  // Only table 4000 has one: its header says 2178 bytes, yet 2178 + 96 = 2274 bytes are filled.
  std::uint16_t tail;
};

// In stored order: PS4 1..42, PS3 2000..2010, XBOX ONE 1000..1047 (with
// gaps), XBOX 360 3000..3010, SWITCH 4000..4001.
constexpr TableRow kRows[] = {
    {1, 981, kBytes, 0x1D, 1, 5, 0},
    {3, 1363, kBytes, 0x11, 1, 9, 0},
    {4, 2033, kBytes, 0x0B, 1, 9, 0},
    {2, 1797, kBytes, 0x0E, 1, 10, 0},
    {5, 1893, kBytes, 0x0B, 1, 9, 0},
    {9, 776, kBytes, 0x0D, 1, 7, 0},
    {8, 1556, kBytes, 0x0C, 1, 8, 0},
    {7, 885, kBytes, 0x2B, 1, 8, 0},
    {6, 821, kBytes, 0x3C, 1, 5, 0},
    {11, 1157, kBytes, 0x30, 1, 6, 0},
    {12, 1881, kBytes, 0x2D, 1, 12, 0},
    {13, 801, kBytes, 0x16, 1, 4, 0},
    {14, 1840, kBytes, 0x3E, 1, 11, 0},
    {10, 1293, kBytes, 0x22, 1, 7, 0},
    {15, 1807, kBytes, 0x0F, 1, 10, 0},
    {17, 1847, kBytes, 0x3C, 1, 11, 0},
    {18, 911, kBytes, 0x2D, 1, 6, 0},
    {16, 1462, kBytes, 0x0E, 1, 7, 0},
    {19, 1855, kBytes, 0x0B, 1, 9, 0},
    {20, 1716, kBytes, 0x33, 1, 12, 0},
    {21, 1343, kBytes, 0x25, 1, 10, 0},
    {22, 1440, kBytes, 0x1B, 1, 8, 0},
    {23, 1068, kBytes, 0x34, 1, 7, 0},
    {24, 867, kBytes, 0x2C, 1, 7, 0},
    {25, 1775, kBytes, 0x27, 1, 11, 0},
    {26, 2193, kBytes, 0x24, 1, 13, 0},
    {27, 1947, kBytes, 0x0C, 1, 9, 0},
    {28, 1748, kBytes, 0x22, 1, 9, 0},
    {29, 1400, kBytes, 0x11, 1, 9, 0},
    {30, 1563, kBytes, 0x0A, 1, 7, 0},
    {31, 1842, kBytes, 0x2C, 1, 11, 0},
    {32, 1396, kBytes, 0x34, 1, 9, 0},
    {33, 1917, kBytes, 0x27, 1, 12, 0},
    {34, 840, kBytes, 0x3D, 1, 5, 0},
    {35, 1252, kBytes, 0x26, 1, 6, 0},
    {36, 824, kBytes, 0x36, 1, 7, 0},
    {37, 2025, kBytes, 0x2C, 1, 13, 0},
    {38, 1282, kBytes, 0x35, 1, 10, 0},
    {39, 2069, kBytes, 0x1E, 1, 10, 0},
    {40, 1645, kBytes, 0x1E, 1, 9, 0},
    {41, 1951, kBytes, 0x0F, 1, 12, 0},
    {42, 820, kBytes, 0x15, 1, 6, 0},
    {2001, 964, kBytes, 0x37, 1, 6, 0},
    {2000, 1514, kBytes, 0x21, 1, 10, 0},
    {2002, 865, kBytes, 0x12, 1, 7, 0},
    {2009, 1522, kBytes, 0x2B, 1, 10, 0},
    {2008, 980, kBytes, 0x3C, 1, 9, 0},
    {2007, 1826, kBytes, 0x19, 1, 11, 0},
    {2006, 1434, kBytes, 0x33, 1, 11, 0},
    {2005, 1172, kBytes, 0x11, 1, 5, 0},
    {2004, 1060, kBytes, 0x11, 1, 6, 0},
    {2010, 2048, kBytes, 0x16, 1, 9, 0},
    {2003, 1693, kBytes, 0x3D, 1, 10, 0},
    {1001, 992, kWords, 0x0200, 24, 1, 0},
    {1000, 1338, kWords, 0x0340, 4, 1, 0},
    {1002, 1098, kWords, 0x0450, 38, 1, 0},
    {1004, 1556, kWords, 0x05E0, 24, 1, 0},
    {1003, 1056, kWords, 0x0680, 36, 1, 0},
    {1006, 2064, kWords, 0x0630, 7, 1, 0},
    {1007, 1734, kWords, 0x07F0, 39, 1, 0},
    {1010, 1602, kWords, 0x0420, 29, 1, 0},
    {1009, 1606, kWords, 0x01D0, 34, 1, 0},
    {1011, 2098, kWords, 0x0430, 7, 1, 0},
    {1012, 1190, kWords, 0x0180, 17, 1, 0},
    {1013, 1702, kWords, 0x0240, 11, 1, 0},
    {1015, 1496, kWords, 0x05C0, 7, 1, 0},
    {1016, 1008, kWords, 0x0100, 13, 1, 0},
    {1014, 1898, kWords, 0x01C0, 27, 1, 0},
    {1025, 2056, kWords, 0x0130, 8, 1, 0},
    {1026, 1224, kWords, 0x05E0, 28, 1, 0},
    {1027, 1104, kWords, 0x0610, 20, 1, 0},
    {1028, 1510, kWords, 0x05D0, 27, 1, 0},
    {1029, 1770, kWords, 0x01F0, 11, 1, 0},
    {1030, 1798, kWords, 0x04B0, 34, 1, 0},
    {1031, 1790, kWords, 0x0370, 9, 1, 0},
    {1032, 1094, kWords, 0x01D0, 25, 1, 0},
    {1033, 1342, kWords, 0x04D0, 14, 1, 0},
    {1034, 1856, kWords, 0x0120, 17, 1, 0},
    {1035, 1880, kWords, 0x03E0, 13, 1, 0},
    {1036, 1912, kWords, 0x0130, 37, 1, 0},
    {1037, 1410, kWords, 0x0620, 9, 1, 0},
    {1038, 1334, kWords, 0x0520, 27, 1, 0},
    {1039, 1142, kWords, 0x03D0, 18, 1, 0},
    {1040, 1890, kWords, 0x0550, 36, 1, 0},
    {1041, 1474, kWords, 0x0610, 18, 1, 0},
    {1042, 2054, kWords, 0x0770, 16, 1, 0},
    {1043, 1290, kWords, 0x0780, 29, 1, 0},
    {1044, 1264, kWords, 0x0290, 37, 1, 0},
    {1045, 1808, kWords, 0x03D0, 5, 1, 0},
    {1046, 856, kWords, 0x0750, 21, 1, 0},
    {1047, 1766, kWords, 0x0310, 16, 1, 0},
    {3002, 2118, kBytes, 0x2E, 1, 13, 0},
    {3010, 1615, kBytes, 0x3B, 1, 11, 0},
    {3009, 1446, kBytes, 0x0D, 1, 7, 0},
    {3001, 909, kBytes, 0x16, 1, 7, 0},
    {3000, 1102, kBytes, 0x1D, 1, 6, 0},
    {3004, 1688, kBytes, 0x2F, 1, 9, 0},
    {3005, 1681, kBytes, 0x31, 1, 11, 0},
    {3007, 2017, kBytes, 0x0D, 1, 9, 0},
    {3003, 1495, kBytes, 0x3A, 1, 9, 0},
    {3006, 1679, kBytes, 0x13, 1, 11, 0},
    {3008, 2002, kBytes, 0x1D, 1, 9, 0},
    {4000, 2178, kBytes, 0x21, 1, 13, 96},
    {4001, 1522, kBytes, 0x37, 1, 8, 0},
};

// The step is unsigned, so a ramp cannot fall and its last element is its largest; checking that
// one covers the row. Table 1 has 981 byte elements: index 980 lies 980 / 5 = 196 steps up, and 29
// + 196 = 225 still fits a byte.
constexpr std::uint32_t lastValue(const TableRow& r) {
  const std::uint32_t width = r.element == kWords ? 2 : 1;
  // Rounds up, so a final word of which only one byte is stored is checked as well.
  const std::uint32_t elements = (r.length + r.tail + width - 1) / width;
  return r.start + static_cast<std::uint32_t>(r.step) * ((elements - 1) / r.run);
}

// Every row must fit its table and ramp without wrapping, and ids must be
// unique so that a lookup by id is unambiguous.
consteval bool rowsAreSound() {
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const TableRow& r = kRows[i];
    // Has to come before the call to lastValue, which subtracts one from the element count and
    // divides by `run`.
    if (r.length == 0 || r.run == 0) return false;
    // Also keeps the 32-bit product in lastValue from wrapping, since it limits a row to 4006
    // elements.
    if (static_cast<std::size_t>(r.length) + r.tail > EngineTable::kDataCapacity) return false;
    if (r.element == kWords && r.length % 2 != 0) return false;
    if (lastValue(r) > (r.element == kWords ? 0xFFFFu : 0xFFu)) return false;
    for (std::size_t j = 0; j < i; ++j)
      if (kRows[j].id == r.id) return false;
  }
  return true;
}

// buildEngineTables reads kRows[i] for every i below kEngineTableCount, so adding or removing a
// row means changing that count too.
static_assert(std::size(kRows) == kEngineTableCount && kEngineTableCount <= kEngineTableCapacity);
static_assert(rowsAreSound());

// Expects a cleared table, because the bytes behind length + tail are left as they are.
void fill(EngineTable& table, const TableRow& r) {
  table.setTableId(r.id);
  table.setTableLength(r.length);
  auto data = table.data();
  const std::size_t total = static_cast<std::size_t>(r.length) + r.tail;
  if (r.element == kBytes) {
    for (std::size_t i = 0; i < total; ++i)
      data[i] = static_cast<std::uint8_t>(r.start + r.step * (i / r.run));
  } else {
    // `i` counts bytes and moves one word at a time, so i / 2 is the element index.
    for (std::size_t i = 0; i < total; i += 2) {
      // Table 1001 starts at 0x0200 with step 24, so its second word is 0x0218 and the data begins
      // 00 02 18 02.
      const auto v = static_cast<std::uint16_t>(r.start + r.step * ((i / 2) / r.run));
      data[i] = static_cast<std::uint8_t>(v & 0xFF);
      // An odd total ends in half a word: its low byte is kept and the high byte dropped, which
      // avoids a write past the requested bytes.
      if (i + 1 < total) data[i + 1] = static_cast<std::uint8_t>(v >> 8);
    }
  }
}

}  // namespace

void buildEngineTables(std::span<EngineTable, kEngineTableCount> tables) {
  for (std::size_t i = 0; i < kEngineTableCount; ++i) {
    // Zeroes the whole table first, so nothing from an earlier use of the span survives behind the
    // new ramp.
    tables[i] = EngineTable{};
    fill(tables[i], kRows[i]);
  }
}

}  // namespace korvex::model
