/*
 * Plays a looping frame animation. The constructor loads the frames, offsets them and derives each
 * duration from its title. Draw blends the current frame and advances when the stopwatch passes
 * that duration. Skip advances the same way on turns without drawing.
 */
#include "scene/Anime.h"

#include <cstdint>

#include "data/GameData.h"
#include "graphic/blend/Blend.h"
#include "scene/Saturate.h"

namespace {

constexpr int kTick = 40;  // milliseconds per unit of a title

// The frame duration a title gives: its number (below 1 counts as 1) times 40
// ms, saturating.
int FrameDelay(const std::string& title) {
  // E.g. title "3" gives 120 ms, and "0" or a non-number counts as 1, giving 40 ms.
  int n = ReadSaturatedInt(title.c_str());
  if (n < 1) n = 1;
  return SaturateToInt(static_cast<std::int64_t>(n) * kTick);
}

}  // namespace

cAnime::cAnime() { Reset(); }

cAnime::cAnime(const char* name, int dx, int dy) {
  cGameData::Instance()->Load(frames, "system", name);
  for (auto& f : frames) {
    f.info.x = SaturatingAdd(f.info.x, dx);
    f.info.y = SaturatingAdd(f.info.y, dy);
    f.info.delay = FrameDelay(f.info.title);
  }
  index = 0;
  Reset();
}

void cAnime::Draw(sdk::graphic::Image& target) {
  if (frames.empty()) return;
  const sdk::graphic::ImageSet& frame = frames[index];
  sdk::graphic::BlendBlt(target, frame.image, frame.info.x, frame.info.y);
  // Skip compares against this to learn whether the shown frame is still current.
  drawn = index;
  if (timer.Elapsed() > delay) {
    ++index;
    Reset();
  }
}

bool cAnime::Skip() {
  if (frames.empty()) return true;
  if (drawn != index) return false;
  if (timer.Elapsed() > delay) {
    ++index;
    Reset();
  }
  return true;
}

void cAnime::Reset() {
  // Stepping past the last frame wraps to frame 0; with no frames only the stopwatch restarts.
  if (index >= static_cast<int>(frames.size())) index = 0;
  if (!frames.empty()) delay = frames[index].info.delay;
  timer.Reset();
}
