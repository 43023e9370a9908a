#pragma once
// The main reading mode's surroundings for the tests: the test message
// window installed, a shortcut bar of one AUTO button, silent sound, no skip,
// auto or view mode, no mode break and an empty backlog; all restored after.
#include "TextFixture.h"
#include "core/SystemCommand.h"
#include "data/LogData.h"
#include "mode/ModeBase.h"

namespace text_fixture {
constexpr int kAutoButtonX = 500, kAutoButtonY = 550;  // 40 x 16
}  // namespace text_fixture

class ReadingScreenTest : public TextTest {
protected:
  void SetUp() override {
    using namespace text_fixture;
    TextTest::SetUp();
    cModeBase::ResetFlags();
    ClearSkipMode();
    ClearAutoMode();
    EnsureScreenImage();
    WriteMng("sys_shortcut", {MakeLayer(SolidImage(1, 40, 16, 0xFFFFFF), kAutoButtonX, kAutoButtonY, "AUTO#mask"),
                              MakeLayer(SolidImage(4, 40, 16, 0xFF808080), kAutoButtonX, kAutoButtonY, "AUTO#normal")});
    cTextView::Install(&View());
    cSoundAction::Install(&silent_);  // the pages' voices have no files
    cLogData::Instance()->Clear();
  }
  void TearDown() override {
    cSoundAction::Install(nullptr);
    cTextView::Install(nullptr);
    ClearSkipMode();
    ClearAutoMode();
    ClearViewMode();
    cModeBase::ResetFlags();
    cLogData::Instance()->Clear();
    TextTest::TearDown();
  }
  cSilentSound silent_;
};
