#pragma once
// Shared set-up of the tests of the choice, hidden-window, menu and backlog
// screens: the scene fixture's data folder and clock, a scripted main window
// that quits when its frames run out, a sound manager that notes what plays,
// and the settings, mode flags and backlog restored afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "../scene/SceneFixture.h"
#include "core/Clock.h"
#include "core/Question.h"
#include "core/ScriptedWindow.h"
#include "core/SystemCommand.h"
#include "data/Config.h"
#include "data/LogData.h"
#include "mode/ModeBase.h"
#include "mode/ScreenImage.h"
#include "SoundLog.h"

// A 1-byte mask image, every pixel set.
inline sdk::graphic::Image MaskImage(int width, int height) {
  sdk::graphic::Image mask(1, width, height);
  std::fill(mask.Data(), mask.Data() + mask.Size(), 0xFF);
  return mask;
}

// A scripted window that also notes the clock at every presented frame.
class TimedWindow : public cScriptedWindow {
public:
  void Present(const sdk::graphic::Image& frame) override {
    cScriptedWindow::Present(frame);
    ticks.push_back(GetTickMs());
  }
  std::vector<std::uint32_t> ticks;
};

class ScreenTest : public SceneTest {
protected:
  void SetUp() override {
    SceneTest::SetUp();
    config_ = Config;
    cModeBase::ResetFlags();
    ClearSkipMode();
    ClearAutoMode();
    ClearViewMode();
    cSoundAction::Install(&sound_);
    EnsureScreenImage();
    cLogData* store = cLogData::Instance();
    for (int i = 0; i < store->Count(); ++i) {
      message_t m;
      store->Get(i, m);
      backlog_.push_back(m);
    }
    store->Clear();
  }
  void TearDown() override {
    cLogData::Instance()->Clear();
    for (const message_t& m : backlog_) cLogData::Instance()->Add(m);
    SetYesNoHook(nullptr);
    cSoundAction::Install(nullptr);
    ClearSkipMode();
    ClearAutoMode();
    ClearViewMode();
    cModeBase::ResetFlags();
    Config = config_;
    SceneTest::TearDown();
  }

  TimedWindow window_;
  SoundLog sound_;

private:
  cConfig config_;
  std::vector<message_t> backlog_;
};
