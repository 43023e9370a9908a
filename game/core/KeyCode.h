#pragma once
#include <cstdint>

// The input code of one frame: what the player did, one byte.
enum eKeyCode : uint8_t {
  KEY_NONE = 0,
  KEY_ALT_D = 1,         // Alt+D
  KEY_LBUTTON_DOWN = 2,  // left mouse button pressed
  KEY_RBUTTON_UP = 3,    // right mouse button released
  KEY_MBUTTON_UP = 4,    // middle mouse button released
  KEY_LEFT = 5,          // arrows, number pad 4/6/8/2, joystick axes
  KEY_RIGHT = 6,
  KEY_UP = 7,
  KEY_DOWN = 8,
  KEY_PAGE_UP = 9,       // Page Up, number pad 9
  KEY_PAGE_DOWN = 10,    // Page Down, number pad 3
  KEY_WHEEL_UP = 11,     // wheel turned away from the user
  KEY_WHEEL_DOWN = 12,   // wheel turned towards the user
  KEY_ESCAPE = 13,
  KEY_TAB = 14,
  KEY_SPACE = 15,
  KEY_ENTER = 16,
  KEY_BACKSPACE = 17,
  KEY_INSERT = 18,       // Insert, number pad 0
  KEY_DELETE = 19,       // Delete, number pad decimal point
  KEY_HOME = 20,         // Home, number pad 7
  KEY_END = 21,          // End, number pad 1
  KEY_F1 = 22,           // F1..F12 are 22..33
  KEY_F12 = 33,
  KEY_JOY_BUTTON1 = 34,  // joystick buttons 1..8 are 34..41
  KEY_JOY_BUTTON8 = 41,
};
