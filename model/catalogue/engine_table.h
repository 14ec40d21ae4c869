#pragma once
// The adapter's per-game engine data. A configuration names one table by
// `engineTableId`; adding the configuration copies the whole 4010-byte table
// into its engine slot. The manager never interprets the data after the
// length field: it is the adapter's.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/engine_catalogue.h"
#include "model/le_field.h"

namespace korvex::model {

class EngineTable {
 public:
  static constexpr std::size_t kSize = 4010;
  static constexpr std::size_t kTableIdOffset = 0;
  static constexpr std::size_t kTableLengthOffset = 2;
  static constexpr std::size_t kDataOffset = 4;
  static constexpr std::size_t kDataCapacity = kSize - kDataOffset;

  std::uint16_t tableId() const { return readLe16(bytes_.data() + kTableIdOffset); }
  std::uint16_t tableLength() const { return readLe16(bytes_.data() + kTableLengthOffset); }
  void setTableId(std::uint16_t v) { writeLe16(bytes_.data() + kTableIdOffset, v); }
  void setTableLength(std::uint16_t v) { writeLe16(bytes_.data() + kTableLengthOffset, v); }

  // The whole area behind the header, tableLength or not: some tables carry
  // bytes past their stated length and the adapter gets them all.
  std::span<const std::uint8_t, kDataCapacity> data() const {
    return std::span<const std::uint8_t, kDataCapacity>(bytes_.data() + kDataOffset, kDataCapacity);
  }
  std::span<std::uint8_t, kDataCapacity> data() {
    return std::span<std::uint8_t, kDataCapacity>(bytes_.data() + kDataOffset, kDataCapacity);
  }

  const std::uint8_t* bytes() const { return bytes_.data(); }

 private:
  std::array<std::uint8_t, kSize> bytes_{};
};

static_assert(sizeof(EngineTable) == EngineTable::kSize && EngineTable::kSize == kEngineTableSize);
static_assert(EngineTable::kTableIdOffset == 0 && EngineTable::kTableLengthOffset == 2 &&
              EngineTable::kDataOffset == 4 && EngineTable::kDataCapacity == 4006);

inline constexpr std::size_t kEngineTableCount = 104;
// Room the stored list keeps; the built-in list fills 104 places of it.
inline constexpr std::size_t kEngineTableCapacity = 400;

// Fills `tables` with the built-in tables in their stored order.
void buildEngineTables(std::span<EngineTable, kEngineTableCount> tables);

}  // namespace korvex::model
