#pragma once
#include <vector>

#include "core/Timer.h"
#include "graphic/Image.h"
#include "graphic/ImageInfo.h"

// A looping frame animation from a frame set of the folder "system": each
// layer is one frame, drawn at its own position plus an offset. A layer's
// title, read as a decimal number (below 1 counts as 1), times 40 ms is the
// frame's duration.
//
// The owner calls Draw once per turn of its screen loop: it draws the current
// frame, and when the frame has been current longer than its duration the
// next call draws the following one (the first after the last). At most one
// frame is passed per call. The stopwatch runs from construction.
//
// A plain value: copies share the frames' pixels and carry the timing.
class cAnime {
public:
  // No frames: Draw draws nothing.
  cAnime();
  // Loads the frame set (default ".mng") from "system"; the game-data error
  // of a missing or unreadable file leaves the constructor. Every frame is
  // moved by (dx, dy).
  cAnime(const char* name, int dx, int dy);

  // Blends the current frame onto target (Normal, opacity 255) and moves on
  // when its time is up. Allocates nothing.
  void Draw(sdk::graphic::Image& target);
  // A turn without Draw, when the next Draw would draw the frame the last one
  // drew: moves on when the frame's time is up, as that Draw would, and
  // returns true. False (nothing done) before the first Draw and when another
  // frame is due to be drawn.
  bool Skip();

private:
  // Wraps the index, takes its frame's duration and restarts the stopwatch.
  void Reset();

  std::vector<sdk::graphic::ImageSet> frames;
  cTimer timer;
  int index = 0;
  int delay = 0;
  int drawn = -1;  // the frame the last Draw drew
};
