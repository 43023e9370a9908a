// An idle page costs no presentation: the window shows a frame only when its
// picture changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "../scene/TextFixture.h"
#include "core/ScriptedWindow.h"
#include "core/SystemCommand.h"
#include "data/LogData.h"
#include "mode/MainMode.h"
#include "mode/ModeBase.h"

namespace {

// Notes the clock at every frame that the real window would show.
class ShownFrames : public cScriptedWindow {
public:
  void Present(const sdk::graphic::Image& frame) override {
    const size_t before = ShownCount();
    cScriptedWindow::Present(frame);
    if (ShownCount() != before) shownAt.push_back(GetTickMs());
  }
  std::vector<std::uint32_t> shownAt;
};

class IdleFramesTest : public TextTest {
protected:
  void SetUp() override {
    TextTest::SetUp();
    cModeBase::ResetFlags();
    EnsureScreenImage();
    WriteMng("sys_shortcut", {sdk::graphic::MakeLayer(SolidImage(1, 40, 16, 0xFFFFFF), 500, 550,
                                                      "AUTO#mask")});
    cTextView::Install(&View());
  }
  void TearDown() override {
    cTextView::Install(nullptr);
    cModeBase::ResetFlags();
    cLogData::Instance()->Clear();
    TextTest::TearDown();
  }
};

TEST_F(IdleFramesTest, AnIdleMinuteOnAPageShowsNoFrameAfterTheTextIsComplete) {
  Config.unreadSpeed = 4;
  ShownFrames window;
  window.KeepFrames(false);
  window.AddIdle(2000);  // about a minute of loop turns of 31 ms and more
  const std::uint32_t start = GetTickMs();
  std::unique_ptr<cStateBase> page(cMainMode::Create(false));
  page->AddLine("A page that waits for a click.");
  page->Run();

  EXPECT_GE(GetTickMs() - start, 60000u);
  EXPECT_EQ(window.PresentCount(), 2000u);  // the loop composed every turn
  ASSERT_FALSE(window.shownAt.empty());
  // The text types out within its first second; nothing is shown after that.
  EXPECT_LT(window.shownAt.back() - start, 1000u);
  EXPECT_LT(window.shownAt.size(), 40u);
}

}  // namespace
