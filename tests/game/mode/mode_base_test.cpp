#include <gtest/gtest.h>

#include <cstring>

#include "core/ScriptedWindow.h"
#include "data/Config.h"
#include "graphic/blend/Blend.h"
#include "mode/ModeBase.h"
#include "mode/ScreenImage.h"

namespace {

using sdk::graphic::Image;

// An image of one colour: every pixel's bytes set to `bytes` (byte 0 first).
Image Solid(int depth, int width, int height, std::initializer_list<uint8_t> bytes) {
  Image image(depth, width, height);
  uint8_t* p = image.Data();
  for (int i = 0; i < width * height; ++i, p += depth) {
    int k = 0;
    for (uint8_t b : bytes) p[k++] = b;
  }
  return image;
}

class ModeBaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    cModeBase::ResetFlags();
    config_ = Config;
    window_.QuitWhenDone(false);
  }
  void TearDown() override {
    cModeBase::ResetFlags();
    Config = config_;
  }
  // One input step with the pointer at (x, y) and key; returns the command.
  int Step(cModeBase& mode, eKeyCode key, int x = -1, int y = -1) {
    window_.Add(key, x, y);
    EXPECT_TRUE(mode.Update());
    return mode.GetCommand();
  }
  cScriptedWindow window_;

private:
  cConfig config_;
};

TEST_F(ModeBaseTest, HitTestReadsByteZeroAndTheLowestSpotWins) {
  cModeBase mode;
  // Spot 25: a 3-byte mask whose left half has blue 0 and red 255 (outside)
  // and whose right half has blue 1 (inside).
  Image mask25(3, 20, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      uint8_t* p = mask25.Data() + y * mask25.Stride() + x * 3;
      p[0] = x < 10 ? 0 : 1;
      p[2] = 255;
    }
  mode.SetSpotImage(cModeBase::MASK, mask25, 100, 100, 25);
  // Spot 22: a 4-byte normal image (no mask) with alpha 0 in its top row.
  Image normal22 = Solid(4, 10, 10, {255, 0, 0, 0});
  std::memset(normal22.Data(), 0, normal22.Stride());
  mode.SetSpotImage(cModeBase::NORMAL, normal22, 115, 100, 22);
  // Spot 30: only a label image never hits.
  mode.SetSpotImage(cModeBase::LABEL, Solid(1, 50, 50, {255}), 0, 0, 30);

  struct case_t {
    int x, y, spot;
  } cases[] = {
      {105, 105, 0},   // blue 0: outside 25
      {110, 105, 25},  // blue 1
      {116, 105, 22},  // both cover it: 22 wins
      {116, 100, 25},  // 22's alpha 0 there
      {124, 109, 22},  {125, 105, 0},  // right of 22 and of 25 (x 100..119 / 115..124)
      {99, 105, 0},    {110, 110, 0},  {-5, -5, 0},
  };
  for (const case_t& c : cases) {
    Step(mode, KEY_NONE, c.x, c.y);
    EXPECT_EQ(mode.GetFocus(), c.spot) << c.x << "," << c.y;
  }
  // A click yields the spot; a hidden spot is neither hit nor returned.
  EXPECT_EQ(Step(mode, KEY_LBUTTON_DOWN, 116, 105), 22);
  mode.ShowSpot(22, false);
  EXPECT_EQ(Step(mode, KEY_LBUTTON_DOWN, 116, 105), 25);
  mode.ShowSpot(25, false);
  EXPECT_EQ(Step(mode, KEY_LBUTTON_DOWN, 116, 105), 0);
  EXPECT_EQ(mode.GetFocus(), 0);
}

TEST_F(ModeBaseTest, DisabledSpotIsHitButYieldsNothing) {
  cModeBase mode;
  mode.SetSpotImage(cModeBase::MASK, Solid(1, 10, 10, {1}), 0, 0, 22);
  mode.EnableSpot(22, false);
  EXPECT_EQ(Step(mode, KEY_LBUTTON_DOWN, 5, 5), 0);
  EXPECT_EQ(mode.GetFocus(), 22);
  // A key bound to a disabled spot's number is silenced too.
  mode.BindKey(KEY_ESCAPE, 22);
  EXPECT_EQ(Step(mode, KEY_ESCAPE, 50, 50), 0);
  // Setting an image again enables the spot.
  mode.SetSpotImage(cModeBase::NORMAL, Solid(1, 10, 10, {1}), 0, 0, 22);
  EXPECT_EQ(Step(mode, KEY_LBUTTON_DOWN, 5, 5), 22);
  // A flag entry without images silences its number as well.
  mode.EnableSpot(40, true);
  mode.BindKey(KEY_TAB, 40);
  EXPECT_EQ(Step(mode, KEY_TAB), 0);
}

TEST_F(ModeBaseTest, DrawingOrderAndStates) {
  cModeBase mode;
  Image target(3, 40, 10);
  mode.SetSpotImage(cModeBase::NORMAL, Solid(3, 10, 10, {1, 1, 1}), 0, 0, 25);
  mode.SetSpotImage(cModeBase::NORMAL, Solid(3, 10, 10, {2, 2, 2}), 5, 0, 22);
  mode.SetSpotImage(cModeBase::NORMAL, Solid(3, 10, 10, {3, 3, 3}), 20, 0, 23);
  mode.SetSpotImage(cModeBase::LABEL, Solid(3, 2, 2, {9, 9, 9}), 20, 0, 23);
  mode.SetSpotImage(cModeBase::DISABLE, Solid(3, 5, 10, {4, 4, 4}), 30, 0, 24);
  mode.SetSpotImage(cModeBase::MASK, Solid(3, 10, 10, {7, 7, 7}), 30, 0, 24);
  mode.EnableSpot(24, false);
  Step(mode, KEY_NONE, 25, 5);  // focus on 23: no active image, normal + label
  ASSERT_EQ(mode.GetFocus(), 23);
  mode.DrawSpots(target);
  auto at = [&](int x, int y) { return target.Data()[y * target.Stride() + x * 3]; };
  EXPECT_EQ(at(7, 5), 1);   // 25 drawn over 22
  EXPECT_EQ(at(3, 5), 1);
  EXPECT_EQ(at(12, 5), 2);
  EXPECT_EQ(at(20, 0), 9);  // label over the focused spot
  EXPECT_EQ(at(25, 5), 3);
  EXPECT_EQ(at(32, 5), 4);  // disabled look; the mask is never drawn
  EXPECT_EQ(at(37, 5), 0);
  // Inactive: nothing is drawn, and nothing has the focus.
  target.Clear();
  mode.SetActive(false);
  Step(mode, KEY_NONE, 25, 5);
  EXPECT_EQ(mode.GetFocus(), 0);
  mode.Present(target, true);
  EXPECT_EQ(at(7, 5), 0);
  ASSERT_FALSE(window_.Frames().empty());
}

TEST_F(ModeBaseTest, FocusChainOrder) {
  cModeBase mode;
  // Items 22 (100, 50), 23 (300, 50), 24 (100, 200), each 20x10.
  const struct {
    int spot, x, y;
  } items[] = {{22, 100, 50}, {23, 300, 50}, {24, 100, 200}};
  for (const auto& item : items)
    mode.SetSpotImage(cModeBase::MASK, Solid(1, 20, 10, {1}), item.x, item.y, item.spot);
  mode.BuildFocusChain();

  struct case_t {
    eKeyCode key;
    int focusAfter;
  } right[] = {{KEY_RIGHT, 24}, {KEY_RIGHT, 23}, {KEY_RIGHT, 16}};
  Step(mode, KEY_NONE, 110, 55);
  for (const case_t& c : right) {
    Step(mode, c.key);
    EXPECT_EQ(mode.GetFocus(), c.focusAfter);
  }
  // The pointer followed the moves to spots with images (centres).
  EXPECT_EQ(window_.PointerMoves(),
            (std::vector<std::pair<int, int>>{{110, 205}, {310, 55}}));

  case_t down[] = {{KEY_DOWN, 23}, {KEY_DOWN, 24}, {KEY_DOWN, 16}};
  Step(mode, KEY_NONE, 110, 55);
  for (const case_t& c : down) {
    Step(mode, c.key);
    EXPECT_EQ(mode.GetFocus(), c.focusAfter);
  }
  for (eKeyCode key : {KEY_LEFT, KEY_UP}) {
    Step(mode, KEY_NONE, 110, 55);
    Step(mode, key);
    EXPECT_EQ(mode.GetFocus(), 16);
  }
  // Pointer over no spot: the focus goes to the lowest linked spot.
  Step(mode, KEY_DOWN, 600, 500);
  EXPECT_EQ(mode.GetFocus(), 22);
  EXPECT_EQ(window_.PointerMoves().back(), (std::pair<int, int>{110, 55}));
  // Enter chooses the spot under the pointer on a screen with links.
  mode.BindKey(KEY_ENTER, 1);
  EXPECT_EQ(Step(mode, KEY_ENTER, 310, 55), 23);
  // A command link yields its command and leaves the focus.
  mode.SetFocusCommand(23, KEY_UP, 14);
  EXPECT_EQ(Step(mode, KEY_UP, 310, 55), 14);
  EXPECT_EQ(mode.GetFocus(), 23);
  // An arrow bound to a command never moves the focus.
  mode.BindKey(KEY_RIGHT, 15);
  const size_t moves = window_.PointerMoves().size();
  EXPECT_EQ(Step(mode, KEY_RIGHT, 110, 55), 15);
  EXPECT_EQ(window_.PointerMoves().size(), moves);
}

TEST_F(ModeBaseTest, EnterWithoutLinksAdvancesAndFirstFocusFollowsTheSetting) {
  cModeBase mode;
  mode.BindKey(KEY_ENTER, 1);
  mode.SetSpotImage(cModeBase::NORMAL, Solid(1, 10, 10, {1}), 0, 0, 22);
  EXPECT_EQ(Step(mode, KEY_ENTER, 5, 5), 1);

  mode.SetFocusLink(22, KEY_DOWN, 22);
  Config.autoMoveCursor = 0;
  mode.FocusFirstSpot();
  EXPECT_TRUE(window_.PointerMoves().empty());
  Config.autoMoveCursor = 1;
  mode.FocusFirstSpot();
  EXPECT_EQ(window_.PointerMoves(), (std::vector<std::pair<int, int>>{{5, 5}}));
}

TEST_F(ModeBaseTest, BreakAndQuitEndEveryLoop) {
  cModeBase outer, inner;
  EXPECT_EQ(outer.GetCommand(), 0);  // before any step
  window_.AddIdle(4);
  ASSERT_TRUE(inner.Update());
  cModeBase::BreakAll();
  EXPECT_FALSE(inner.Update());
  EXPECT_FALSE(outer.Update());
  EXPECT_TRUE(cModeBase::ClearBreak());
  EXPECT_TRUE(outer.Update());

  window_.QuitWhenDone(true);
  window_.Add(KEY_ENTER);
  window_.AddIdle(3);
  window_.Close();  // the quit message comes first
  EXPECT_FALSE(outer.Update());
  EXPECT_EQ(outer.GetCommand(), 0);
  EXPECT_FALSE(outer.Update());  // for the rest of the run, without pumping
  EXPECT_FALSE(cModeBase::ClearBreak());
}

}  // namespace
