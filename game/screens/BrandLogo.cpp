/*
 * Shows the brand logo animation over a white screen while a randomly chosen logo sound plays. It
 * stops when kLogoMs passes, skipping is on or any command arrives, then leaves the white screen
 * presented; Open runs it on a temporary instance.
 */
#include <cstdlib>

#include "core/SystemCommand.h"
#include "core/Timer.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Blend.h"
#include "mode/ScreenImage.h"
#include "scene/Anime.h"
#include "screens/DemoScreens.h"
#include "strings/Strings.h"

namespace {
constexpr int kLogoMs = 7500;
constexpr int kLogoSounds = 16;
}  // namespace

void cBrandLogo::Open() {
  cBrandLogo logo;
  logo.Run();
}

void cBrandLogo::Run() {
  sdk::graphic::Image white;
  sdk::graphic::Copy(white, ScreenImage);
  sdk::graphic::BlendFill(white, 0xFFFFFF);
  for (eKeyCode key : {KEY_ESCAPE, KEY_TAB, KEY_BACKSPACE, KEY_SPACE, KEY_ENTER, KEY_RBUTTON_UP, KEY_LBUTTON_DOWN})
    BindKey(key, SystemCommand::CANCEL);
  cAnime logo("tarvo_logo.mng", 0, 0);
  // std::rand() % kLogoSounds picks one of logo_00.ogg to logo_15.ogg; for example, a draw of 7
  // plays logo_07.ogg.
  PlaySystemSE(sdk::strings::Format("logo_%02d.ogg", std::rand() % kLogoSounds).c_str(), false);
  cTimer timer;
  while (Update()) {
    sdk::graphic::Copy(ScreenImage, white);
    logo.Draw(ScreenImage);
    Present(ScreenImage, true);
    if (IsSkipping() || timer.Elapsed() > kLogoMs || GetCommand() != 0) break;
  }
  Present(white, true);
}
