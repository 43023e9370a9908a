// An idle page costs no presentation and no composition: the window shows a
// frame only when its picture changed, and the page composes one only when
// something in it may have changed, showing the same frames at the same times
// as a page that composes every turn.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "../scene/TextFixture.h"
#include "core/ScriptedWindow.h"
#include "core/SystemCommand.h"
#include "data/LogData.h"
#include "mode/MainMode.h"
#include "mode/ModeBase.h"

namespace {

// Notes the clock and a hash of every frame that the real window would show.
class ShownFrames : public cScriptedWindow {
public:
  void Present(const sdk::graphic::Image& frame) override {
    const size_t before = ShownCount();
    cScriptedWindow::Present(frame);
    if (ShownCount() == before) return;
    std::uint64_t hash = 1469598103934665603ull;
    const auto* words = reinterpret_cast<const std::uint64_t*>(frame.Data());
    for (size_t i = 0; i < size_t(frame.Size()) / 8; ++i) hash = (hash ^ words[i]) * 1099511628211ull;
    shown.emplace_back(GetTickMs() - start, hash);
  }
  std::uint32_t start = 0;
  std::vector<std::pair<std::uint32_t, std::uint64_t>> shown;  // time since start, picture
};

// The message window of a loop that composes every turn.
class ComposedEveryTurn : public cTextView {
public:
  bool Show(const message_t& m, bool voice, bool read) override { return real.Show(m, voice, read); }
  bool Render(sdk::graphic::Image& target, bool indicator, bool skipping, bool autoMode) override {
    return real.Render(target, indicator, skipping, autoMode);
  }
  bool SkipTurn(bool, bool, bool) override { return false; }
  void Finish() override { real.Finish(); }
  void Clear() override { real.Clear(); }
  void SetFontSize(int height) override { real.SetFontSize(height); }
  void Relayout() override { real.Relayout(); }
  cTextView::impl real;
};

class IdleFramesTest : public TextTest {
protected:
  void SetUp() override {
    TextTest::SetUp();
    cModeBase::ResetFlags();
    EnsureScreenImage();
    using sdk::graphic::MakeLayer;
    WriteMng("sys_shortcut", {MakeLayer(SolidImage(1, 40, 16, 0xFFFFFF), 500, 550, "AUTO#mask"),
                              MakeLayer(SolidImage(4, 40, 16, 0xFF406080), 500, 550, "AUTO#normal"),
                              MakeLayer(SolidImage(4, 40, 16, 0xFFC0E0FF), 500, 550, "AUTO#active")});
    Config.unreadSpeed = 4;
  }

  void TearDown() override {
    cTextView::Install(nullptr);
    cModeBase::ResetFlags();
    cLogData::Instance()->Clear();
    TextTest::TearDown();
  }

  struct minute_t {
    std::vector<std::pair<std::uint32_t, std::uint64_t>> shown;
    size_t composed = 0;
  };
  // Loop turns (31 ms and more each) on one page: `turns` without input, or
  // those of `script`.
  static minute_t IdleMinute(int turns = 2000, void (*script)(cScriptedWindow&) = nullptr) {
    cModeBase::ResetFlags();
    ShownFrames window;
    window.KeepFrames(false);
    if (script) {
      script(window);
    } else {
      window.AddIdle(turns);
    }
    window.start = GetTickMs();
    std::unique_ptr<cStateBase> page(cMainMode::Create(false));
    page->AddLine("A page that waits for a click.");
    page->Run();
    EXPECT_GE(GetTickMs() - window.start, 30u * window.PumpCount());
    return {window.shown, window.PresentCount()};
  }
};

// The pointer passes over a shortcut button in the middle of the minute: the
// button's look changes twice, and those are the only frames shown after the
// text.
TEST_F(IdleFramesTest, AnIdleMinuteOnAStillPageShowsOnlyWhatChanges) {
  cTextView::Install(&View());
  const minute_t minute = IdleMinute(0, [](cScriptedWindow& window) {
    window.AddIdle(1000);
    window.Add(KEY_NONE, 510, 555);  // onto the AUTO button
    window.AddIdle(500);
    window.Add(KEY_NONE, 10, 10);
    window.AddIdle(498);
  });
  // The text types out within its first second; after it only the button
  // lights up and goes dark again, and nothing else is even composed.
  std::vector<std::pair<std::uint32_t, std::uint64_t>> late;
  for (const auto& frame : minute.shown)
    if (frame.first >= 1000) late.push_back(frame);
  ASSERT_EQ(late.size(), 2u);
  ASSERT_GT(minute.shown.size(), 2u);
  EXPECT_GT(late[0].first, 30000u);
  EXPECT_GT(late[1].first, late[0].first + 15000);
  EXPECT_NE(late[0].second, late[1].second);
  EXPECT_EQ(late[1].second, minute.shown[minute.shown.size() - 3].second);  // as before the pointer came
  EXPECT_LT(minute.composed, 40u);
}

// A wait mark of two frames (40 and 80 ms) keeps moving: for ten seconds the
// page shows the same frames at the same times as one that composes every
// turn.
TEST_F(IdleFramesTest, AMovingWaitMarkIsShownAsWhenEveryTurnIsComposed) {
  using text_fixture::kWaitColour;
  WriteMng("sys_msg_wait", {sdk::graphic::MakeLayer(SolidImage(4, 4, 4, 0xFF000000 | kWaitColour), 0, 0, "1"),
                            sdk::graphic::MakeLayer(SolidImage(4, 4, 4, 0xFF00FFFF), 2, 1, "2")});
  minute_t everyTurn;
  {
    ComposedEveryTurn view;
    cTextView::Install(&view);
    everyTurn = IdleMinute(320);
  }
  cTextView::Install(&View());
  const minute_t whenChanged = IdleMinute(320);

  // Every turn composed: the mark alternates about every other turn.
  EXPECT_EQ(everyTurn.composed, 320u);
  EXPECT_GT(everyTurn.shown.size(), 100u);
  EXPECT_EQ(whenChanged.shown, everyTurn.shown);
  // Only the turns that show a new picture compose one.
  EXPECT_LE(whenChanged.composed, whenChanged.shown.size() + 2);
}

}  // namespace
