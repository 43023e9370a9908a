/*
 * Runs the ending roll: a slideshow of one frame set's pictures, cross-faded through the image
 * screen's previous and current buffers, under another frame set's layers scrolling upward at a
 * fixed rate. Both parts are worked out from one timer's elapsed time each turn, until 230 s pass
 * or a cancel comes, and then the music stops.
 */
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/SystemCommand.h"
#include "core/Timer.h"
#include "data/GameData.h"
#include "graphic/ImageInfo.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Blend.h"
#include "graphic/blend/Transition.h"
#include "mode/ScreenImage.h"
#include "scene/ImageScreen.h"
#include "screens/DemoScreens.h"
#include "sound/SoundAction.h"

namespace {

constexpr int kPicturesStart = 16000;  // ms before the first picture fades in
constexpr int kPicturesMs = 201000;    // shared by the pictures
constexpr int kScrollMs = 226000;      // the roll reaches its end
constexpr int kEndMs = 230000;
constexpr eSoundChannel kMusic = 0;

}  // namespace

void cEndingRoll::Open() {
  cEndingRoll roll;
  roll.Run();
}

void cEndingRoll::Run() {
  cSoundAction* sound = cSoundAction::Instance();
  sound->StopAll();
  cImageScreen* screens = cImageScreen::Instance();
  screens->Clear();
  ScreenImage.Clear();
  Present(ScreenImage, true);
  for (eKeyCode key : {KEY_ESCAPE, KEY_RBUTTON_UP}) BindKey(key, SystemCommand::CANCEL);

  std::vector<sdk::graphic::ImageSet> pictures, roll;
  cGameData::Instance()->Load(pictures, "system", "sys_ending2.mng");
  // For example, 67 pictures give each one 201000 / 67 = 3000 ms.
  const int64_t count = static_cast<int64_t>(pictures.size());
  // More pictures than milliseconds still give each one at least 1 ms.
  const int64_t period = count > 0 ? std::max<int64_t>(1, kPicturesMs / count) : kPicturesMs;
  // Set to each index when it is first reached. A turn with a new index hands the buffers over
  // instead of fading.
  int64_t lastIndex = -1;

  cGameData::Instance()->Load(roll, "system", "sys_ending.mng");
  int64_t top = 0, bottom = 0;
  if (!roll.empty()) {
    const int64_t first = roll.front().info.y, last = roll.back().info.y;
    // At offset top, the upper of first and last layer's y is drawn at 600. At offset bottom, the
    // lower one is drawn at 300. With y 0 and 2000 the offset runs from -600 to 1700.
    top = std::min(first, last) - 600;
    bottom = std::max(first, last) - 300;
  }
  // Pixels per millisecond: (1700 - (-600)) / 226000 is about 0.0102. With no layers, top and
  // bottom are 0 and so is the speed.
  const double speed = static_cast<double>(bottom - top) / kScrollMs;

  sound->SetVolume(kMusic, 100);
  sound->Play(kMusic, "BGM222", false);
  cTimer timer;
  while (Update()) {
    const int64_t t = timer.Elapsed();
    if (GetCommand() == SystemCommand::CANCEL || t > kEndMs) break;
    sdk::graphic::Image& previous = screens->GetPrevious();
    sdk::graphic::Image& current = screens->GetCurrent();
    const int64_t d = t - kPicturesStart;
    // With period 3000, t 25000 gives d 9000, index 3 and rest 0, while t 26020 gives rest 1020
    // and fade level 1020 / 8 = 127.
    const int64_t index = d / period;
    const int64_t rest = std::max<int64_t>(0, d - index * period);
    // The picture is drawn into the previous buffer, or that buffer is cleared outside 0..count-1.
    // The current buffer is shown unchanged this turn, and Flip is called before the fades that
    // follow.
    if (index > lastIndex) {
      lastIndex = index;
      if (index >= 0 && index < count)
        sdk::graphic::BlendBlt(previous, pictures[static_cast<size_t>(index)].image, 0, 0);
      else
        previous.Clear();
      sdk::graphic::Copy(ScreenImage, current);
      screens->Flip();
    } else {
      // The level rest / 8 reaches 255 at 2040 ms and is capped there.
      sdk::graphic::CrossFade(ScreenImage, previous, current, static_cast<int>(std::min<int64_t>(rest / 8, 255)));
    }
    // The min stops the scroll at bottom from 226 s on.
    const int64_t offset = std::min(bottom, top + static_cast<int64_t>(static_cast<double>(t) * speed));
    for (const auto& layer : roll)
      sdk::graphic::BlendBlt(ScreenImage, layer.image, layer.info.x, static_cast<int>(layer.info.y - offset));
    Present(ScreenImage, true);
  }
  // Reached on a cancel, on the timeout, or when Update ends the loop.
  sound->Stop(kMusic);
}
