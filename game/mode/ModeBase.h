#pragma once
#include <cstdint>

#include "core/KeyCode.h"
#include "graphic/Image.h"
#include "smart_ptr.h"

// The screen framework under every game state, modal screen and blocking
// wait. One cModeBase belongs to one screen; it keeps the screen's numbered
// spots (buttons with state images), its key bindings and its keyboard focus
// links, and runs the input step of each loop turn.
//
// A screen loop:
//   while (mode.Update()) {
//     compose the frame into ScreenImage;
//     mode.Present(ScreenImage, true);
//     switch (mode.GetCommand()) { ... }
//     mode.Wait();
//   }
// Update returns false at once after BreakAll (until the game core lowers the
// flag) and for the rest of the run after the quit message; the screen then
// leaves without acting.
//
// Between loop turns that ran no input step (a script that loops without
// showing a page) the game core calls PumpBetweenTurns, so that the window
// still answers its close button and the quit signals.
//
// Spot numbers: 1..21 are system commands (shortcut buttons, 14 NEXT,
// 15 BACK, 16 CANCEL), a screen's own items start at 22; 0 is no spot.
// Main thread only.
class cModeBase {
public:
  // Spot image states: the layer-title suffixes "#mask", "#normal",
  // "#active", "#disable", "#label".
  enum eState : uint8_t { MASK = 0, NORMAL = 1, ACTIVE = 2, DISABLE = 3, LABEL = 4 };

  cModeBase() = default;
  ~cModeBase() = default;
  cModeBase(const cModeBase&) = delete;
  cModeBase& operator=(const cModeBase&) = delete;

  // The input step. False: the loop must end now.
  bool Update();
  // The command of the last input step (0 none, 1 advance, a spot number);
  // 0 when a spot of that number exists and is disabled or hidden.
  int GetCommand();
  // The spot under the pointer found by the last input step (0 none).
  int GetFocus();
  // The pointer's y in client coordinates as sampled by the last pump.
  int GetMouseY();
  // Draws the spots into frame when drawSpots, then shows frame.
  void Present(sdk::graphic::Image& frame, bool drawSpots);
  // The idle pause at the end of a loop turn: 30 ms.
  void Wait();
  // Plays a system sound on channel 4 unless the settings turn them off, or
  // notOverPlaying is set and channel 4 still plays.
  static void PlaySystemSE(const char* name, bool notOverPlaying);

  // While inactive the spots take no part in hit tests, focus keys or drawing.
  void SetActive(bool active);
  // Draw the label image over the focused spot.
  void SetShowLabel(bool show);
  // From now on key yields command; replaces an earlier binding of key.
  void BindKey(eKeyCode key, int command);

  // Raises the mode-break flag: every Update returns false until ClearBreak.
  static void BreakAll();
  // Lowers the mode-break flag; false once the application has been asked
  // to quit.
  static bool ClearBreak();
  // Tests only: lowers the break flag and raises the running flag again, and
  // forgets when the window was last pumped.
  static void ResetFlags();

  // Input steps that pumped the window, and those of them that took a key or
  // click, since the program started (both wrap).
  static uint32_t PumpCount();
  static uint32_t InputCount();
  // The least time between a pump of the window and one of PumpBetweenTurns.
  static constexpr uint32_t kTurnPumpGapMs = 20;
  // Answers the window once (cMainWindow::PumpIdle), unless the last pump,
  // of an input step or of this, is less than kTurnPumpGapMs ago (by the
  // game's clock), the quit message was taken, or there is no window. The
  // quit message taken here ends the run as in Update: ClearBreak then
  // returns false.
  static void PumpBetweenTurns();

  // Spots. SetSpotImage stores one state image of a spot at (x, y), sharing
  // its pixels, and makes the spot enabled and visible. EnableSpot and
  // ShowSpot on a number without an entry create one that starts disabled and
  // hidden. ClearSpots drops spots, flags and focus links.
  void SetSpotImage(eState state, const sdk::graphic::Image& image, int x, int y, int spot);
  void EnableSpot(int spot, bool enabled);
  void ShowSpot(int spot, bool visible);
  void ClearSpots();
  // Draws the visible spots in ascending number (higher over lower):
  // disabled ones with their disable image, the focused one with its active
  // (else normal) image and the label over it, the others with their normal
  // image.
  void DrawSpots(sdk::graphic::Image& target);

  // Focus links: while spot has the focus, key (an arrow) moves the focus to
  // target, or yields command.
  void SetFocusLink(int spot, eKeyCode key, int target);
  void SetFocusCommand(int spot, eKeyCode key, int command);
  // Links the item spots (22 and above) left/right in the order of their x
  // and up/down in the order of their y; the ends lead to spot 16 (CANCEL).
  void BuildFocusChain();
  // With cConfig autoMoveCursor: focus and pointer on the lowest linked spot.
  void FocusFirstSpot();

  struct impl;

private:
  sdk::impl_ptr<impl> impl_;
};
