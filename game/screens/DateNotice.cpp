/*
 * Plays the date notice. Base and frame are drawn once and that screen is kept as the background.
 * Each turn the frame is rebuilt from the background with two growing lines, a sliding trail layer
 * and the named date layer. Every size and position comes from one timer's elapsed milliseconds,
 * so a slow turn changes only smoothness, not timing. Open builds a new object on each call, so
 * keys are bound and the frame set is loaded anew each time.
 */
#include <algorithm>
#include <string>

#include "core/SystemCommand.h"
#include "core/Timer.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Blend.h"
#include "mode/ScreenImage.h"
#include "mode/SpotMapper.h"
#include "scene/Saturate.h"
#include "screens/DemoScreens.h"
#include "sound/SoundAction.h"

namespace {

constexpr int kDateMs = 3000;
constexpr int kVerticalStart = 300;    // ms; then one pixel a millisecond
constexpr int kHorizontalStart = 800;  // ms
constexpr int kSlideStart = 1200;      // ms; then one pixel every kSlideStep
constexpr int kSlideStep = 128;
constexpr int kLineThickness = 100;

// A layer found by title; empty at (0, 0) when the frame set has none.
struct layer_t {
  sdk::graphic::Image image;
  int pos[2] = {0, 0};
};

layer_t Fetch(cSpotMapper& mapper, const std::string& title) {
  layer_t layer;
  mapper.GetImagePos(title.c_str(), layer.image, layer.pos);
  return layer;
}

}  // namespace

void cDateNotice::Open(const char* name) {
  cDateNotice notice;
  notice.Run(name);
}

void cDateNotice::Run(const char* name) {
  cSoundAction::Instance()->StopAll();
  // Esc and the right button's release end the loop through CANCEL.
  for (eKeyCode key : {KEY_ESCAPE, KEY_RBUTTON_UP}) BindKey(key, SystemCommand::CANCEL);
  cSpotMapper mapper(this);
  mapper.Load("sys_date.mng");
  const layer_t frame = Fetch(mapper, "FRAME");
  ScreenImage.Clear();
  sdk::graphic::BlendBlt(ScreenImage, Fetch(mapper, "BASE").image, 0, 0);
  sdk::graphic::BlendBlt(ScreenImage, frame.image, 0, 0);
  Present(ScreenImage, true);
  sdk::graphic::Image background;
  // Keeping the composed base and frame lets each turn start from a copy instead of drawing them
  // again.
  sdk::graphic::Copy(background, ScreenImage);
  const layer_t vertical = Fetch(mapper, "VLINE");
  const layer_t horizontal = Fetch(mapper, "HLINE");
  const layer_t date = Fetch(mapper, name);
  const layer_t trail = Fetch(mapper, std::string(name) + "_");

  cTimer timer;
  while (Update()) {
    const int t = timer.Elapsed();
    if (GetCommand() == SystemCommand::CANCEL || t > kDateMs) break;
    sdk::graphic::Copy(ScreenImage, background);
    // Before kSlideStart the quotient is at most 0, and max keeps it at 0. At 1584 ms the shift is
    // (1584 - 1200) / 128 = 3 pixels.
    const int shift = std::max(0, (t - kSlideStart) / kSlideStep);
    // The lines' sizes count from their own start times: at 1000 ms the vertical line is 700
    // pixels tall and the horizontal one is 200 pixels wide.
    sdk::graphic::BlendBlt(ScreenImage, vertical.image, vertical.pos[0], vertical.pos[1], kLineThickness,
                           t - kVerticalStart);
    sdk::graphic::BlendBlt(ScreenImage, horizontal.image, horizontal.pos[0], horizontal.pos[1],
                           t - kHorizontalStart, kLineThickness);
    // SaturatingAdd keeps position plus shift from overflowing int whatever position the layer
    // has.
    sdk::graphic::BlendBlt(ScreenImage, trail.image, SaturatingAdd(trail.pos[0], shift),
                           SaturatingAdd(trail.pos[1], shift));
    sdk::graphic::BlendBlt(ScreenImage, date.image, date.pos[0], date.pos[1]);
    // The frame is drawn last, so it covers the moving layers.
    sdk::graphic::BlendBlt(ScreenImage, frame.image, 0, 0);
    Present(ScreenImage, true);
  }
}
