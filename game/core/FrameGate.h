#pragma once
#include "graphic/Image.h"

// Lets a frame through to the screen only when its picture differs from the
// last frame let through, so that an idle screen is not uploaded and
// presented again every loop turn. Keeps a copy of that frame.
class cFrameGate {
public:
  // True for the first frame, after Reset, and for a frame whose size, depth
  // or pixels differ from the last one let through; that frame is then kept.
  bool Pass(const sdk::graphic::Image& frame);
  // The next frame passes whatever it shows.
  void Reset();

private:
  sdk::graphic::Image last_;
};
