#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "core/InputCode.h"

namespace {

TEST(InputCode, KeysMatchOnlyWithoutShiftCtrlAlt) {
  struct case_t {
    int32_t key;
    uint16_t modifiers;
    int code;
  } cases[] = {
      {SDLK_LEFT, 0, 5},        {SDLK_KP_4, 0, 5},       {SDLK_RIGHT, 0, 6},
      {SDLK_KP_8, 0, 7},        {SDLK_DOWN, 0, 8},       {SDLK_PAGEUP, 0, 9},
      {SDLK_KP_3, 0, 10},       {SDLK_ESCAPE, 0, 13},    {SDLK_TAB, 0, 14},
      {SDLK_SPACE, 0, 15},      {SDLK_RETURN, 0, 16},    {SDLK_BACKSPACE, 0, 17},
      {SDLK_KP_0, 0, 18},       {SDLK_KP_PERIOD, 0, 19}, {SDLK_HOME, 0, 20},
      {SDLK_KP_1, 0, 21},       {SDLK_F1, 0, 22},        {SDLK_F12, 0, 33},
      {SDLK_a, 0, 0},           {SDLK_d, 0, 0},
      // Alt+D is the one key with a modifier; Alt+Enter stays for full screen.
      {SDLK_d, KMOD_LALT, 1},   {SDLK_d, KMOD_LALT | KMOD_LSHIFT, 0},
      {SDLK_RETURN, KMOD_LALT, 0}, {SDLK_RETURN, KMOD_LCTRL, 0},
      {SDLK_LEFT, KMOD_RSHIFT, 0},
      // Lock keys are no modifiers.
      {SDLK_KP_6, KMOD_NUM, 6}, {SDLK_SPACE, KMOD_CAPS, 15},
  };
  for (const case_t& c : cases)
    EXPECT_EQ(KeyToCode(c.key, c.modifiers), c.code) << "key " << c.key << " mod " << c.modifiers;
}

TEST(InputCode, MouseButtonsAndWheel) {
  using sdk::gui::MessageType;
  struct case_t {
    MessageType type;
    int code, value, expected;
  } cases[] = {
      {MessageType::ButtonDown, SDL_BUTTON_LEFT, 0, 2},  {MessageType::ButtonUp, SDL_BUTTON_LEFT, 0, 0},
      {MessageType::ButtonUp, SDL_BUTTON_RIGHT, 0, 3},   {MessageType::ButtonDown, SDL_BUTTON_RIGHT, 0, 0},
      {MessageType::ButtonUp, SDL_BUTTON_MIDDLE, 0, 4},  {MessageType::Wheel, 0, 2, 11},
      {MessageType::Wheel, 0, -1, 12},                   {MessageType::Wheel, 0, 0, 0},
      {MessageType::KeyUp, SDLK_RETURN, 0, 0},           {MessageType::MouseMove, 0, 0, 0},
  };
  for (const case_t& c : cases) {
    sdk::gui::Message m;
    m.type = c.type;
    m.code = c.code;
    m.value = c.value;
    EXPECT_EQ(MessageToKeyCode(m), c.expected) << static_cast<int>(c.type) << " " << c.code;
  }
}

// Runs a sequence of joystick samples through one latch.
std::vector<int> Poll(const std::vector<joy_state_t>& samples) {
  joy_latch_t latch;
  std::vector<int> codes;
  for (const joy_state_t& s : samples) codes.push_back(PollJoystick(s, latch));
  return codes;
}

joy_state_t Stick(int x, int y, std::initializer_list<int> pressed = {}) {
  joy_state_t s;
  s.present = true;
  s.x = x;
  s.y = y;
  for (int b : pressed) s.buttons[b - 1] = true;
  return s;
}

TEST(InputCode, JoystickThresholdsAndLatches) {
  const int rest = 0x8000;
  // Thresholds: below 0x2000 low, above 0xE000 high.
  EXPECT_EQ(Poll({Stick(0x1FFF, rest)}), std::vector<int>{5});
  EXPECT_EQ(Poll({Stick(0x2000, rest)}), std::vector<int>{0});
  EXPECT_EQ(Poll({Stick(0xE001, rest)}), std::vector<int>{6});
  EXPECT_EQ(Poll({Stick(0xE000, rest)}), std::vector<int>{0});
  EXPECT_EQ(Poll({Stick(rest, 0)}), std::vector<int>{7});
  EXPECT_EQ(Poll({Stick(rest, 0xFFFF)}), std::vector<int>{8});
  // A held axis reports once, again only after it returned to rest.
  EXPECT_EQ(Poll({Stick(0, rest), Stick(0, rest), Stick(rest, rest), Stick(0, rest)}),
            (std::vector<int>{5, 0, 0, 5}));
  // Moving from low to high without rest stays latched.
  EXPECT_EQ(Poll({Stick(0, rest), Stick(0xFFFF, rest)}), (std::vector<int>{5, 0}));
  // x before y before buttons, one code per call.
  EXPECT_EQ(Poll({Stick(0, 0, {1}), Stick(0, 0, {1}), Stick(0, 0, {1}), Stick(0, 0, {1})}),
            (std::vector<int>{5, 7, 34, 0}));
  // Two buttons at once: the lower one now, the other in the next frame.
  EXPECT_EQ(Poll({Stick(rest, rest, {2, 8}), Stick(rest, rest, {2, 8}), Stick(rest, rest, {8}),
                  Stick(rest, rest, {2, 8})}),
            (std::vector<int>{35, 41, 0, 35}));
  // No joystick: no code, latches untouched.
  joy_latch_t latch;
  latch.x = true;
  EXPECT_EQ(PollJoystick(joy_state_t{}, latch), 0);
  EXPECT_TRUE(latch.x);
}

}  // namespace
