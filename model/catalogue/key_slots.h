#pragma once
// Names of the key-map slots in the order every console's map uses (the PS4
// controller's), so the catalogue's data reads as buttons, not numbers.

namespace korvex::model::slot {

enum : int {
  kL1, kL2, kL3, kR1, kR2, kR3,
  kDpadUp, kDpadDown, kDpadLeft, kDpadRight,
  kOptions, kShare, kPs, kTouch,
  kTriangle, kCross, kSquare, kCircle,
  kLsUp, kLsDown, kLsLeft, kLsRight,
  kRsUp, kRsDown, kRsLeft, kRsRight,
  kSlotsUsed,  // 26: buttonCount of every built-in record
};

}  // namespace korvex::model::slot
