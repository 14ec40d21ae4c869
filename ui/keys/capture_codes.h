#pragma once
// From what the input grab reports (Windows virtual-key codes and mouse
// messages, toolkit/input.h) to the key codes of model/key_codes.h that the
// key maps hold. Used by the key capture dialog; free of Qt.
//
// Keys: only a release gives a code. The keypad keys that arrive with a
// navigation code and without the extended flag (Num Lock off: keypad 7 as
// Home) take the keypad's own code first (keypad 7, so 95 rather than
// Home's 74), and the keypad Enter (Enter with the extended flag) takes
// 0x5F, so it stores 88 and the main Enter 40. Every virtual-key code the
// table does not list gives 0 ("< None >"), which is still a capture.
//
// Mouse: a button release gives Left 173, Right 174, Middle 175, extra
// button n (1..13) 175 + n (Backward 176, Forward 177, then button1..);
// a wheel step up 189, down 190, a tilt to the right 191, to the left 192.
// Presses, motion and anything else give nothing.

#include <array>
#include <cstdint>
#include <optional>

#include "toolkit/input.h"

namespace korvex::ui {

// The key code of every virtual-key code 0..255; 0 where none is listed.
const std::array<std::uint8_t, 256>& vkToKeyCode();

// The virtual-key code after the keypad rule above; codes of 256 and above
// come back unchanged.
std::uint32_t keypadVirtualKey(std::uint32_t vk, bool extended);

// The key code a key event gives, or nothing (a press, or a virtual-key
// code of 256 or above).
std::optional<std::uint8_t> keyCodeOfKey(const tk::KeyInput& key);

// The key code a mouse event gives, or nothing.
std::optional<std::uint8_t> keyCodeOfMouse(const tk::MouseInput& mouse);

// For following a key while it is held: the code its release would give,
// at its press as well. A mouse button press gives its release's code; a
// wheel step its own; motion nothing.
std::optional<std::uint8_t> keyCodeOfHeldKey(const tk::KeyInput& key);
std::optional<std::uint8_t> keyCodeOfHeldButton(const tk::MouseInput& mouse);

}  // namespace korvex::ui
