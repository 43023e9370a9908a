#include <gtest/gtest.h>

#include <string>

#include "../screens/ScreenFixture.h"
#include "data/GameParam.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Blend.h"
#include "graphic/glyph/GlyphPrint.h"
#include "mode/ScreenFont.h"
#include "mode/SelectMode.h"
#include "scene/ImageScreen.h"

namespace {

using sdk::graphic::Image;
using sdk::graphic::MakeLayer;

constexpr int kCanvasW = 200, kCanvasH = 30, kSelX = 300;
constexpr int kSelY[] = {200, 240, 280};
constexpr int kBoxX = 270, kBoxY = 180;
constexpr std::uint32_t kBox = 0xFF405060;

class SelectModeTest : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    result_ = cGameParam::Instance()->Evaluate("RESULT");
    Config.autoMoveCursor = 0;
  }
  void TearDown() override {
    cGameParam::Instance()->Set("RESULT", result_);
    ScreenTest::TearDown();
  }
  // The frame set: a box under three choices and, when asked, the canvas.
  void WriteFrames(bool canvas = true) {
    std::vector<sdk::graphic::ImageSet> layers = {MakeLayer(SolidImage(4, 260, 130, kBox), kBoxX, kBoxY, "BOX3")};
    if (canvas) layers.push_back(MakeLayer(Image(4, kCanvasW, kCanvasH), kSelX, kSelY[0], "SEL1"));
    layers.push_back(MakeLayer(Image(1, 1, 1), kSelX, kSelY[1], "SEL2"));
    layers.push_back(MakeLayer(Image(1, 1, 1), kSelX, kSelY[2], "SEL3"));
    WriteMng("sys_select", layers);
  }
  static int Result() { return cGameParam::Instance()->Evaluate("RESULT"); }
  // Runs a choice state of the three choices over the scripted frames.
  static void Choose() {
    cSelectMode mode;
    for (const char* line : {"a", "bbbbbbbbbbbbbbbbbb", "cccccccccccccccccccc"}) mode.AddLine(line);
    mode.Run();
  }

private:
  int result_ = 0;
};

// The three choices (1, 18 and 20 bytes on a canvas 200 wide) start at
// x = (200 - 11 * bytes) / 2 = 94, 1 and -10 inside their images, one pixel
// down, white and outlined, over the box over the scene; a click on the
// second picks it, with its sound.
TEST_F(SelectModeTest, ChoicesAreCentredAndAClickPicksOne) {
  WriteFrames();
  window_.Add(KEY_NONE, 0, 0);
  window_.Add(KEY_LBUTTON_DOWN, kSelX + 190, kSelY[1] + 28);
  cGameParam::Instance()->Set("RESULT", 9);
  Choose();
  EXPECT_EQ(Result(), 2);
  EXPECT_EQ(sound_.Take(), "4:sys_se02.ogg");

  // Over the scene as the choice state finished it.
  Image expected;
  sdk::graphic::Copy(expected, cImageScreen::Instance()->GetCurrent());
  sdk::graphic::BlendBlt(expected, SolidImage(4, 260, 130, kBox), kBoxX, kBoxY);
  ASSERT_GE(window_.Frames().size(), 2u);
  EXPECT_EQ(HashOf(window_.Frames()[0]), HashOf(expected)) << "the box alone first";
  const struct {
    const char* text;
    int x;
  } choices[] = {{"a", 94}, {"bbbbbbbbbbbbbbbbbb", 1}, {"cccccccccccccccccccc", -10}};
  for (int k = 0; k < 3; ++k) {
    Image canvas(4, kCanvasW, kCanvasH);
    sdk::graphic::GlyphPrint printer(&canvas);
    printer.SetHeight(22);
    printer.SetFace(kScreenFace);
    printer.outline = true;
    printer.Print(choices[k].x, 1, choices[k].text);
    sdk::graphic::BlendBlt(expected, canvas, kSelX, kSelY[k]);
  }
  EXPECT_EQ(HashOf(window_.Frames()[1]), HashOf(expected));
  EXPECT_NE(HashOf(window_.Frames()[1]), HashOf(window_.Frames()[0]));
}

// Down puts the focus and the pointer on the first choice, Down again on the
// second, drawn in the active colour; Enter picks the focused choice.
TEST_F(SelectModeTest, ArrowsMoveTheFocusAndEnterPicks) {
  WriteFrames();
  window_.Add(KEY_NONE, 0, 0);
  window_.Add(KEY_DOWN);
  window_.Add(KEY_DOWN);
  window_.Add(KEY_ENTER);
  Choose();
  EXPECT_EQ(Result(), 2);
  const std::vector<std::pair<int, int>> centres = {{kSelX + 100, kSelY[0] + 15}, {kSelX + 100, kSelY[1] + 15}};
  EXPECT_EQ(window_.PointerMoves(), centres);

  // The frame of the second Down: only choice 2 has fully covered glyph
  // pixels in the active colour 0xFFCCCC (an opaque source lands at most one
  // short on the screen).
  const Image& frame = window_.Frames().at(3);
  auto isActive = [](std::uint32_t rgb) {
    const int r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return r >= 0xFE && g >= 0xCB && g <= 0xCC && b >= 0xCB && b <= 0xCC;
  };
  for (int k = 0; k < 3; ++k) {
    int active = 0;
    for (int y = kSelY[k]; y < kSelY[k] + kCanvasH; ++y)
      for (int x = kSelX; x < kSelX + kCanvasW; ++x) active += isActive(PixelAt(frame, x, y));
    EXPECT_EQ(active > 0, k == 1) << "choice " << k + 1;
  }
}

// The pick is kept before its sound plays: a sound that fails loses nothing.
TEST_F(SelectModeTest, AFailingSoundKeepsThePick) {
  WriteFrames();
  sound_.failChannel = 4;
  window_.Add(KEY_LBUTTON_DOWN, kSelX + 5, kSelY[2] + 5);
  EXPECT_THROW(Choose(), std::runtime_error);
  EXPECT_EQ(Result(), 3);
}

// Bad data leaves Run with "RESULT" 0; without choices the screen waits, and
// quitting ends it with "RESULT" 0.
TEST_F(SelectModeTest, BadDataAndEmptyBlocks) {
  cGameParam::Instance()->Set("RESULT", 5);
  EXPECT_THROW(Choose(), std::runtime_error);  // no frame set
  EXPECT_EQ(Result(), 0);

  WriteFrames(false);
  cGameParam::Instance()->Set("RESULT", 5);
  try {
    Choose();
    ADD_FAILURE() << "no canvas";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Copy:41");
  }
  EXPECT_EQ(Result(), 0);

  cGameParam::Instance()->Set("RESULT", 5);
  cSelectMode empty;
  window_.Add(KEY_ENTER);
  window_.Add(KEY_LBUTTON_DOWN, kSelX + 5, kSelY[0] + 5);
  empty.Run();
  EXPECT_EQ(Result(), 0);
  EXPECT_EQ(sound_.Take(), "");
}

}  // namespace
