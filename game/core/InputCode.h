#pragma once
#include <cstdint>

#include "core/KeyCode.h"
#include "gui/Message.h"

// The translation of window messages and joystick states into input codes.

// The code of a key (SDL keycode) with the modifiers (SDL_Keymod) held. The
// keys match only while no Shift, Ctrl or Alt is held (so Alt+Enter stays free
// for the full-screen switch); Alt+D (Alt alone, no Shift or Ctrl) gives 1.
// Unmapped keys give 0.
eKeyCode KeyToCode(int32_t key, uint16_t modifiers);

// The code of one window message: key presses (auto-repeats too), left button
// down 2, right button up 3, middle button up 4, wheel away 11 / towards 12.
// Every other message gives 0.
eKeyCode MessageToKeyCode(const sdk::gui::Message& message);

// One sample of the first joystick: axes 0..65535 (rest near 32768).
struct joy_state_t {
  bool present = false;
  int x = 0x8000;
  int y = 0x8000;
  bool buttons[8] = {};
};

// What has been reported and not yet released; all clear at start.
struct joy_latch_t {
  bool x = false;
  bool y = false;
  bool buttons[8] = {};
};

// At most one code per call: an axis below 0x2000 or above 0xE000 gives its
// direction once until it returns to rest; x before y before the buttons,
// buttons 1..8 as 34..41 in that order, each once until released.
eKeyCode PollJoystick(const joy_state_t& state, joy_latch_t& latch);
