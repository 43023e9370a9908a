#pragma once
#include "data/Message.h"
#include "graphic/Image.h"

// The message window: a name plate with the speaker's name and a message box
// in which the text is revealed sprite by sprite at the player's text speed,
// with an indicator for a complete page, skip mode or auto mode. It draws
// only when a mode calls Render, after the scene.
//
// Its look comes from the frame set "msg_box" of the folder "system", layers
// found by exact title: "base" (the box, drawn at its position), "name" (the
// plate), "text_box" (top-left corner and line width of the text), "name_box"
// (centre x and top of the name) and "wait" (the shift of the indicators
// "sys_msg_wait.mng", "sys_msg_skip.mng", "sys_msg_auto.mng").
//
// One page: Show, then Render every frame (Finish to reveal the rest at once),
// then Clear. Sprites due t ms after Show: (s + 2) * t / 100 with the read or
// unread speed s of the settings; a speed of 4 shows the page at once.
//
// Main thread only.
class cTextView {
public:
  class impl;

  // The message window, built on first use (a failed build leaves none, and
  // the next call tries again). Errors: the game-data error of a missing
  // "msg_box" or indicator file.
  static cTextView* Instance();
  // Tests: serve Instance() from another implementation (not owned); null
  // goes back to the real one.
  static void Install(cTextView* view);

  // Lays the message out, plays its voice on channel 3 when playVoice and the
  // settings allow that voice, restarts the typing. True when the message has
  // text. Without a "base" or "name" layer the image copy's error passes on;
  // a voice that fails to play is logged and the message shows silently.
  virtual bool Show(const message_t& message, bool playVoice, bool alreadyRead) = 0;
  // Draws the sprites that are due into the box, blends plate and box onto
  // target and, when drawIndicator and there is text, the skip, auto or
  // (page complete) wait indicator. True while sprites are still due.
  virtual bool Render(sdk::graphic::Image& target, bool drawIndicator, bool skipping,
                      bool autoMode) = 0;
  // A loop turn that leaves the window's picture as it is: true when Render
  // with these arguments would draw just what the last Render drew (no
  // sprite due, the same indicator in the same frame, nothing shown,
  // revealed, laid out or cleared since); the indicator then moves on in time
  // as that Render would have moved it. False: this turn must Render.
  virtual bool SkipTurn(bool drawIndicator, bool skipping, bool autoMode) = 0;
  // Reveals the rest of the page at once.
  virtual void Finish() = 0;
  // Hides the window and forgets its page (Relayout keeps it hidden), stops
  // the voice unless the settings keep it, and sets the text height back to 22.
  virtual void Clear() = 0;
  // Text height in pixels of the next layout (the name stays at 22); heights
  // above 1024 give 1024.
  virtual void SetFontSize(int height) = 0;
  // Lays the current page out again with the present settings; the typing
  // goes on at the same pace.
  virtual void Relayout() = 0;

protected:
  ~cTextView() = default;
};
