#pragma once
// What the configuration library needs from the built-in catalogue. The
// catalogue implements it; tests pass a small fake.

#include <cstddef>
#include <cstdint>

#include "model/game_config.h"

namespace korvex::model {

inline constexpr std::size_t kEngineTableSize = 4010;  // tableId(2) tableLength(2) data(4006)
static_assert(kEngineTableSize == kEngineSlotSize);

class EngineCatalogue {
 public:
  virtual ~EngineCatalogue() = default;
  // The 4010-byte table whose tableId equals id, or nullptr.
  virtual const std::uint8_t* findEngineTable(std::uint16_t id) const = 0;
  // The first catalogue record of that console, in list order, with that gameId, or nullptr.
  virtual const GameConfig* findEngineRecord(HostConsole console, std::uint8_t gameId) const = 0;
};

}  // namespace korvex::model
