#pragma once
#include "graphic/Image.h"

// The three screen buffers of the scene, each 800x600 at 3 bytes per pixel,
// created black and kept for the life of the program:
// - the current screen holds the last composed scene (modes copy it as the
//   background of their frames);
// - the previous screen holds the scene shown before the last Flip, the
//   starting picture of a transition;
// - the work screen holds the rule picture of a wipe.
// The current and previous screens swap roles by a flag; no pixels move. The
// returned references stay valid for the life of the program: callers draw
// into them and copy them, but never give them other buffers.
//
// Main thread only.
class cImageScreen {
public:
  class impl;

  // The process-wide buffers, built on first use.
  static cImageScreen* Instance();

  // The current screen becomes the previous one and the other way round.
  virtual void Flip() = 0;
  // Blackens the current and previous screens; the work screen is kept.
  virtual void Clear() = 0;
  virtual sdk::graphic::Image& GetCurrent() = 0;
  virtual sdk::graphic::Image& GetPrevious() = 0;
  virtual sdk::graphic::Image& GetWork() = 0;

protected:
  ~cImageScreen() = default;
};
