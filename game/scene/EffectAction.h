#pragma once
#include <cstdint>

// The screen effects of the script: each blocks in an input loop of its own
// (the screen framework, with the default key bindings of cGameBase) until
// it is done, and each begins with Page.
//
// Page completes the scene: the pending transition is dropped, the queued
// layer actions complete, the scene is drawn into the current screen and
// that picture is put on the window at once, without the message window.
//
// In the loops, the advance command (Enter, and what the settings' key map
// gives command 1: Space, wheel down, the first joystick button) ends a wait
// or a shake; a left click gives no command. Skipping (Ctrl held or skip
// mode) ends every loop at once; other commands are ignored. Every loop ends
// at its next input step on a mode break or when the application quits.
//
// Main thread only; timing follows the game clock. Errors of the scene pass
// on; the effects throw none of their own.
class cEffectAction {
public:
  class impl;

  // The process-wide effects, built on first use.
  static cEffectAction& Instance();
  // Tests: the object Instance returns from now on; null restores the real
  // one.
  static void Install(cEffectAction* effects);

  virtual void Page() = 0;
  // The same as Page.
  virtual void Wait() = 0;
  // Page, then waits ms milliseconds, until the player advances or skips; ms
  // of 0 or less ends after one input step.
  virtual void WaitTime(int ms) = 0;
  // Page, then sways the scene for ms milliseconds: each frame it is drawn
  // shifted by trunc(sin(t / 7) * ax), trunc(sin(t / 8) * ay) pixels (t in
  // milliseconds since the start) over the frame before it, so at most
  // |amplitude| - 1 pixels; advancing ends it early. It comes to rest on the
  // scene. Skipping or Config.noEffects leave it at Page.
  virtual void Shake(int ax, int ay, int ms) = 0;
  // Page, then count times (at least once) the colour (0xRRGGBB) for 60 ms
  // and the scene for 60 ms; only skipping or the end of the loops cut it
  // short, and it ends on the scene. Skipping or Config.noEffects leave it
  // at Page.
  virtual void Flash(std::uint32_t colour, int count) = 0;

protected:
  ~cEffectAction() = default;
};
