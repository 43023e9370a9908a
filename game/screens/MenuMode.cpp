/*
 * Builds the menu from its frame set, draws it once over the screen beneath and keeps that as the
 * backdrop each later frame starts from. Run can first slide the button images home with input
 * off, then loops reading one command per step: it returns for a title restart or a close, and
 * otherwise dispatches the command and waits.
 */
#include "screens/MenuMode.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/GameCore.h"
#include "core/Question.h"
#include "core/SystemCommand.h"
#include "core/Timer.h"
#include "data/Config.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Blend.h"
#include "mode/ScreenImage.h"
#include "mode/SpotMapper.h"
#include "scene/Saturate.h"

using sdk::graphic::Image;

namespace {

// TITLE has no system command of its own, so it takes spot FIRST_SPOT, and Run handles it before
// anything reaches ExecuteSystemCommand.
constexpr int kTitleSpot = SystemCommand::FIRST_SPOT;

// The buttons from top to bottom: the focus ring and the slide-in order.
const struct {
  const char* title;
  int spot;
} kButtons[] = {
    {"SAVE", SystemCommand::SAVE},       {"LOAD", SystemCommand::LOAD},
    {"CONFIG", SystemCommand::CONFIG},   {"KEYWORD", SystemCommand::KEYWORD},
    {"MEMORY", SystemCommand::MEMORY},   {"TITLE", kTitleSpot},
    {"QUIT", SystemCommand::QUIT},
};
constexpr int kButtonCount = static_cast<int>(std::size(kButtons));

// Slide-in: button i starts kSlideStart - kSlideStagger * i pixels right of
// its place and moves kSlideSpeed pixels a millisecond.
constexpr int kSlideStart = 500;
constexpr int kSlideStagger = 50;
constexpr int kSlideSpeed = 2;

const char kTitleQuestion[] = "回到主画面吗？            ";

}  // namespace

cMenuMode::cMenuMode() {
  for (eKeyCode key : {KEY_ESCAPE, KEY_TAB, KEY_BACKSPACE, KEY_RBUTTON_UP}) BindKey(key, SystemCommand::CANCEL);
  for (eKeyCode key : {KEY_SPACE, KEY_ENTER, KEY_LBUTTON_DOWN}) BindKey(key, SystemCommand::ADVANCE);
  for (int i = 0; i < kButtonCount; ++i) {
    // The modulo closes the ring: for QUIT (i = 6) next is SAVE, and the matching up link sends
    // SAVE up to QUIT.
    const int next = kButtons[(i + 1) % kButtonCount].spot;
    SetFocusLink(kButtons[i].spot, KEY_DOWN, next);
    SetFocusLink(next, KEY_UP, kButtons[i].spot);
  }
}

cMenuMode::~cMenuMode() = default;

void cMenuMode::Open(bool fromMap) {
  cMenuMode menu;
  menu.Run(fromMap);
}

void cMenuMode::Run(bool fromMap) {
  Image backdrop;
  {
    cSpotMapper mapper(this);
    mapper.Load("sys_menu.mng");
    MapSystemSpots(mapper);
    mapper.GetImage("BASE", backdrop);
    mapper.SetSpot("TITLE", kTitleSpot);
    sdk::graphic::BlendBlt(ScreenImage, backdrop, 0, 0);
    // Copy writes its second argument into its first, so backdrop now holds the menu drawn over
    // the scene beneath.
    sdk::graphic::Copy(backdrop, ScreenImage);

    if (!Config.noSystemScriptStaging) {
      Image images[kButtonCount];
      int home[kButtonCount][2] = {};
      for (int i = 0; i < kButtonCount; ++i)
        mapper.GetImagePos((std::string(kButtons[i].title) + "#normal").c_str(), images[i], home[i]);
      SetActive(false);
      cTimer timer;
      while (Update()) {
        // Example: at 100 ms t is 300, so SAVE sits 300 pixels right of its place and QUIT (300 -
        // 300) is home; the 64-bit math keeps a long elapsed time from overflowing.
        const int64_t t = kSlideStart - int64_t{kSlideSpeed} * timer.Elapsed();
        sdk::graphic::Copy(ScreenImage, backdrop);
        for (int i = 0; i < kButtonCount; ++i)
          sdk::graphic::BlendBlt(ScreenImage, images[i], SaturateToInt(home[i][0] + std::max<int64_t>(t - kSlideStagger * i, 0)), home[i][1]);
        Present(ScreenImage, true);
        // The break comes after presenting, so the last frame drawn shows every button at home.
        if (t < 0) break;
      }
    }
  }
  SetActive(true);

  while (Update()) {
    sdk::graphic::Copy(ScreenImage, backdrop);
    Present(ScreenImage, true);
    int command = GetCommand();
    if (command == kTitleSpot && AskYesNo(kTitleQuestion)) {
      PlaySystemSE("sys_se13.ogg", false);
      cGameCore::Instance()->Start("_title");
      return;
    }
    if (command == SystemCommand::CANCEL || command == SystemCommand::MENU) {
      PlaySystemSE("sys_se04.ogg", false);
      return;
    }
    if (fromMap && command == SystemCommand::MEMORY) command = SystemCommand::MEMORY_REPLAY;
    ExecuteSystemCommand(command);
    Wait();
  }
}
