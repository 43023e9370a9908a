#pragma once
#include "mode/GameBase.h"

// The three self-timed screens of the word "demo". Each composes and
// presents a full frame every turn, with no idle pause, until its time is up
// or a cancel comes. Frame sets come from the folder "system"; a missing one
// leaves its error to the script word.

// "demo logo": the frame animation "tarvo_logo.mng" over white, with one of
// the system sounds "logo_00.ogg".."logo_15.ogg" chosen at random. Ends after
// 7500 ms, in skip mode, or on any command (Esc, Tab, Backspace, Space,
// Enter, either button, the default bindings and the key map), and leaves
// the window white. Stops no sound.
class cBrandLogo : public cGameBase {
public:
  static void Open();
  void Run();
};

// "demo ending": channels 0 to 3 stop; the pictures of "sys_ending2.mng"
// share 201 s from 16 s on, each cross-fading in over 2040 ms (the level
// (t - start) / 8), then the screen fades to black; the layers of
// "sys_ending.mng" scroll up from below the screen until, at 226 s, the
// lower of the first and last layer's y stands at the screen's middle. The
// music "BGM222" plays once at script volume 100. Ends at 230 s or on
// Esc or the right button, and stops the music. A frame set without layers
// shows nothing of its part.
class cEndingRoll : public cGameBase {
public:
  static void Open();
  void Run();
};

// "demo date NAME": over "BASE" and "FRAME" of "sys_date.mng", the layer
// "VLINE" grows downward one pixel a millisecond from 0.3 s, "HLINE" rightward
// from 0.8 s, the layer NAME + "_" slides right and down one pixel every
// 128 ms from 1.2 s and the layer NAME stands still. Ends after 3000 ms or on
// Esc or the right button; channels 0 to 3 stop at the start. Missing layers
// draw nothing.
class cDateNotice : public cGameBase {
public:
  static void Open(const char* name);
  void Run(const char* name);
};
