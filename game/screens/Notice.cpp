/*
 * The constructor loads the three frame sets and composes the frozen scene, the panel base and the
 * label into ScreenImage. Run snapshots that composition, then each frame restores it and draws
 * either one animation frame or the item's icon, so the constructor must run first and nothing may
 * draw in between.
 */
#include "screens/Notice.h"

#include <algorithm>
#include <string>

#include "core/SystemCommand.h"
#include "core/Timer.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Blend.h"
#include "mode/ScreenImage.h"
#include "mode/SpotMapper.h"
#include "scene/ImageScreen.h"
#include "scene/Saturate.h"
#include "strings/Strings.h"

using sdk::graphic::Image;

namespace {
constexpr int kFrameCount = 8;
constexpr int kFrameMs = 30;
constexpr int kLeadFrames = 4;   // frame 0 holds for 4 extra frame times
constexpr int kLastMs = 4000;
constexpr int kGuardMs = 500;    // closing keys before this are dropped
}  // namespace

// Only the pointer to the sound name is kept, so kind.sound must outlive the notice.
cNotice::cNotice(const kind_t& kind, const char* name, bool animate) : sound_(kind.sound), animate_(animate) {
  for (eKeyCode key : {KEY_ESCAPE, KEY_TAB, KEY_BACKSPACE, KEY_SPACE, KEY_ENTER, KEY_RBUTTON_UP, KEY_LBUTTON_DOWN})
    BindKey(key, SystemCommand::CANCEL);
  cSpotMapper panel(this);
  panel.Load(kind.panel);
  Image base;
  panel.GetImage("BASE", base);
  panel.GetPos("ICON", iconPos_);
  int labelPos[2] = {0, 0};
  panel.GetPos("LABEL", labelPos);
  for (int k = 0; k < kFrameCount; ++k)
    panel.GetImagePos(sdk::strings::Format("ICON%d", k).c_str(), frames_[k], framePos_[k]);

  cSpotMapper icons(this);
  icons.Load(kind.icons);
  icons.GetImage((std::string(name) + "#normal").c_str(), icon_);

  cSpotMapper labels(this);
  labels.Load(kind.labels);
  Image label;
  int at[2] = {0, 0};
  labels.GetImagePos((std::string(name) + "#label").c_str(), label, at);

  sdk::graphic::Copy(ScreenImage, cImageScreen::Instance()->GetCurrent());
  sdk::graphic::BlendBlt(ScreenImage, base, 0, 0);
  sdk::graphic::BlendBlt(ScreenImage, label, SaturatingAdd(labelPos[0], at[0]), SaturatingAdd(labelPos[1], at[1]));
}

cNotice::~cNotice() = default;

void cNotice::Run() {
  PlaySystemSE(sound_, false);
  Image still;
  sdk::graphic::Copy(still, ScreenImage);
  cTimer timer;
  while (Update()) {
    sdk::graphic::Copy(ScreenImage, still);
    const int t = timer.Elapsed();
    // Example: at 150 ms, 150 / 30 - 4 gives frame 1; at 360 ms f reaches 8 and the icon replaces
    // the frames. When still, f stays 0.
    const int f = animate_ ? std::max(t / kFrameMs - kLeadFrames, 0) : 0;
    if (f < kFrameCount)
      sdk::graphic::BlendBlt(ScreenImage, frames_[f], framePos_[f][0], framePos_[f][1]);
    else
      sdk::graphic::BlendBlt(ScreenImage, icon_, iconPos_[0], iconPos_[1]);
    Present(ScreenImage, true);
    const int command = GetCommand();
    // The command is read every frame, so a closing key before 500 ms is consumed and lost rather
    // than held.
    if (IsSkipping() || t > kLastMs || (command == SystemCommand::CANCEL && t > kGuardMs)) return;
  }
}
