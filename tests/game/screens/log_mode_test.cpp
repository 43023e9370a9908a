#include <gtest/gtest.h>

#include <string>

#include "ScreenFixture.h"
#include "graphic/blend/Blend.h"
#include "graphic/glyph/GlyphPrint.h"
#include "mode/ScreenFont.h"
#include "scene/ImageScreen.h"
#include "screens/LogMode.h"

namespace {

using sdk::graphic::Image;
using sdk::graphic::MakeLayer;

// Track: the thumb (20 x 20) at (700, 100), its mask 200 high from y 150.
constexpr int kBarX = 700, kBarY = 100, kThumbH = 20, kMaskY = 150, kTrackH = 200;
// Boxes 600 x 130, 140 apart; layout A from x 10, B from x 20. The name
// rectangle is x 10, width 100 (centre 60), the text's x 120, width 400.
constexpr int kBoxW = 600, kBoxH = 130, kBoxStep = 140, kBoxY = 10;
constexpr int kFaceX = 5, kFaceY = 60, kFaceSize = 40;
constexpr std::uint32_t kBase = 0x202020, kThumb = 0xFFFF00, kBox = 0x304050;
constexpr std::uint32_t kFaceNormal = 0x00FF00, kFaceDisabled = 0x808080;
const char kLongText[] = "The quick brown fox jumps over the lazy dog and keeps on running far away";

int BoxX(char letter) { return letter == 'A' ? 10 : 20; }
int BoxY(int k) { return kBoxY + kBoxStep * k; }

class LogModeTest : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    WriteBase(true);
    WriteMng("sys_log_box", {MakeLayer(SolidImage(3, kBoxW, kBoxH, kBox), 0, 0, "BOX"),
                             MakeLayer(MaskImage(kBoxW, kBoxH), 0, 0, "BOX#mask"),
                             MakeLayer(Image(1, 100, 20), 10, 5, "NAME"),
                             MakeLayer(Image(1, 400, 90), 120, 30, "TEXT")});
    WriteMng("sys_log_icon", {MakeLayer(SolidImage(3, kFaceSize, kFaceSize, kFaceNormal), 0, 0, "MEI#normal"),
                              MakeLayer(SolidImage(3, kFaceSize, kFaceSize, kFaceDisabled), 0, 0, "MEI#disable")});
  }
  void WriteBase(bool trackMask) {
    std::vector<sdk::graphic::ImageSet> layers = {
        MakeLayer(SolidImage(3, kScreenWidth, kScreenHeight, kBase), 0, 0, "BASE"),
        MakeLayer(SolidImage(3, 20, kThumbH, kThumb), kBarX, kBarY, "BAR"),
        MakeLayer(MaskImage(20, 20), kBarX, 60, "BACK#mask"),
        MakeLayer(MaskImage(20, 20), kBarX, 400, "NEXT#mask"),
    };
    // Without the mask the thumb's place alone is the track's spot.
    if (trackMask)
      layers.push_back(MakeLayer(MaskImage(20, kTrackH), kBarX, kMaskY, "BAR#mask"));
    else
      layers.push_back(MakeLayer(MaskImage(20, kThumbH), kBarX, kBarY, "BAR#normal"));
    for (char letter : {'A', 'B'})
      for (int k = 0; k < 4; ++k) {
        const int x = BoxX(letter), y = BoxY(k);
        layers.push_back(MakeLayer(Image(1, 1, 1), x, y, std::string("BOX_") + letter + std::to_string(k)));
        layers.push_back(
            MakeLayer(Image(1, 1, 1), x + kFaceX, y + kFaceY, std::string("FACE_") + letter + std::to_string(k)));
      }
    WriteMng("sys_log_base", layers);
  }
  // count messages "name" / text i, character code MEI, a voice "v<i>" on
  // the even ones.
  static void Fill(int count) {
    for (int i = 0; i < count; ++i)
      cLogData::Instance()->Add({"name", "MEI", i % 2 == 0 ? "v" + std::to_string(i) : "", "text " + std::to_string(i)});
  }
  // The top row of the thumb in a frame, or -1.
  static int ThumbY(const Image& frame) {
    for (int y = 0; y < kScreenHeight; ++y)
      if (PixelAt(frame, kBarX + 10, y) == kThumb) return y;
    return -1;
  }
  // Which layout a frame shows: the boxes of A start 10 pixels further left.
  static char Letter(const Image& frame) { return PixelAt(frame, 15, BoxY(0) + 2) == kBox ? 'A' : 'B'; }
};

// Ten messages: the screen opens at the newest four (top 6, layout B) with
// the thumb at the bottom of the track, 100 + (200 - 20) * 6 / 6; Page Up
// and the wheel scroll back one message each, Page Down forward.
TEST_F(LogModeTest, OpensAtTheNewestAndScrolls) {
  Fill(10);
  // After a scroll the outer loop's input step takes one frame unlooked at.
  for (eKeyCode key : {KEY_NONE, KEY_NONE, KEY_PAGE_UP, KEY_NONE, KEY_NONE, KEY_WHEEL_UP, KEY_NONE, KEY_NONE,
                       KEY_PAGE_DOWN, KEY_NONE, KEY_NONE, KEY_ESCAPE})
    window_.Add(key, 0, 0);
  cLogMode::Open();
  EXPECT_EQ(window_.Remaining(), 0u);
  EXPECT_EQ(sound_.Take(), "4:sys_se14.ogg 4:sys_se14.ogg 4:sys_se14.ogg 4:sys_se04.ogg");
  const struct {
    size_t frame;
    int thumbY;
    char letter;
  } expected[] = {{1, 280, 'B'}, {3, 250, 'A'}, {5, 220, 'B'}, {7, 250, 'A'}};
  ASSERT_EQ(window_.Frames().size(), 9u);
  EXPECT_EQ(ThumbY(window_.Frames()[0]), -1);  // the first frame: scene and BASE only
  for (const auto& e : expected) {
    EXPECT_EQ(ThumbY(window_.Frames()[e.frame]), e.thumbY) << "frame " << e.frame;
    EXPECT_EQ(Letter(window_.Frames()[e.frame]), e.letter) << "frame " << e.frame;
  }
}

// A press on the track jumps to (6 + 1) * (y - 100) / 200: 100 pixels below
// the thumb's place gives 3, 199 gives 6 (where it is: no sound), 249 gives
// 8, clamped to 6 after its sound, 20 gives 0. Without a mask layer the
// track has no length and a press on the thumb does nothing.
TEST_F(LogModeTest, PressesOnTheTrack) {
  Fill(10);
  const struct {
    int y;
    const char* sound;
    int thumbY;
  } cases[] = {
      {kBarY + 100, "4:sys_se05.ogg ", 100 + 30 * 3},
      {kBarY + 199, "", 280},
      {kBarY + 249, "4:sys_se05.ogg ", 280},
      {kMaskY, "4:sys_se05.ogg ", 100 + 30 * 1},  // (7 * 50) / 200 = 1
  };
  for (const auto& c : cases) {
    cScriptedWindow window;
    window.Add(KEY_NONE, 0, 0);
    window.Add(KEY_LBUTTON_DOWN, kBarX + 10, c.y);
    window.Add(KEY_NONE, 0, 0);
    window.Add(KEY_NONE);
    window.Add(KEY_ESCAPE);
    cLogMode::Open();
    EXPECT_EQ(sound_.Take(), std::string(c.sound) + "4:sys_se04.ogg") << c.y;
    EXPECT_EQ(ThumbY(window.Frames().back()), c.thumbY) << c.y;
  }

  WriteBase(false);
  window_.Add(KEY_NONE, 0, 0);
  window_.Add(KEY_LBUTTON_DOWN, kBarX + 10, kBarY + 5);
  window_.Add(KEY_NONE, 0, 0);
  window_.Add(KEY_ESCAPE);
  cLogMode::Open();
  EXPECT_EQ(sound_.Take(), "4:sys_se04.ogg");
  EXPECT_EQ(window_.Remaining(), 0u);
}

// Each box shows its name centred at 9.5 pixels a byte (x 60 - 4 * 19 / 4 =
// 41), its text wrapped at the text rectangle's width and its face; a box
// with a voice replays it when clicked, one without is disabled.
TEST_F(LogModeTest, BoxesShowTheMessagesAndReplayVoices) {
  Fill(9);
  cLogData::Instance()->Add({"name", "MEI", "v9", kLongText});
  window_.Add(KEY_NONE, 0, 0);
  for (int k = 0; k < 4; ++k) window_.Add(KEY_LBUTTON_DOWN, BoxX('B') + 300, BoxY(k) + 20);
  window_.Add(KEY_ESCAPE);
  cLogMode::Open();
  EXPECT_EQ(sound_.Take(), "3:v6 3:v8 3:v9 4:sys_se04.ogg");
  EXPECT_EQ(window_.Remaining(), 0u);

  // Box 3 (the newest message, with a voice) and box 1 (no voice).
  const Image& frame = window_.Frames().at(1);
  for (int k : {1, 3}) {
    Image box(3, kBoxW, kBoxH);
    sdk::graphic::BlendFill(box, kBox);
    sdk::graphic::GlyphPrint printer(&box);
    printer.SetHeight(19);
    printer.SetFace(kScreenFace);
    printer.outline = true;
    printer.lineWidth = 400;
    printer.Print(41, 5, "name");
    printer.Print(120, 30, k == 3 ? kLongText : "text 7");
    sdk::graphic::BlendFill(box, k == 3 ? kFaceNormal : kFaceDisabled, kFaceX, kFaceY, kFaceSize, kFaceSize, 255);
    Image shown(3, kBoxW, kBoxH);
    sdk::graphic::BlendBlt(shown, frame, 0, 0, kBoxW, kBoxH, BoxX('B'), BoxY(k));
    EXPECT_EQ(HashOf(shown), HashOf(box)) << "box " << k;
  }
}

// A voice that cannot be played leaves the screen open.
TEST_F(LogModeTest, AVoiceThatFailsKeepsTheScreenOpen) {
  Fill(10);
  sound_.failChannel = 3;
  window_.Add(KEY_NONE, 0, 0);
  window_.Add(KEY_LBUTTON_DOWN, BoxX('B') + 300, BoxY(0) + 20);
  window_.Add(KEY_NONE);
  window_.Add(KEY_ESCAPE);
  EXPECT_NO_THROW(cLogMode::Open());
  EXPECT_EQ(sound_.Take(), "3:v6 4:sys_se04.ogg");
  EXPECT_EQ(window_.Remaining(), 0u);
}

// Three messages fill boxes 0 to 2; box 3 is empty and disabled, the thumb
// stays at the top, and there is nothing to scroll. Each closing key closes.
TEST_F(LogModeTest, FewerMessagesThanBoxes) {
  Fill(3);
  for (eKeyCode close : {KEY_ESCAPE, KEY_TAB, KEY_BACKSPACE, KEY_RBUTTON_UP}) {
    cScriptedWindow window;
    for (eKeyCode key : {KEY_NONE, KEY_PAGE_UP, KEY_PAGE_DOWN, KEY_WHEEL_DOWN, KEY_LBUTTON_DOWN, close, KEY_NONE})
      window.Add(key, 30, BoxY(3) + 20);
    cLogMode::Open();
    EXPECT_EQ(window.Remaining(), 1u) << int(close);
    EXPECT_EQ(sound_.Take(), "4:sys_se04.ogg") << int(close);
    EXPECT_EQ(ThumbY(window.Frames().back()), kBarY);
    EXPECT_EQ(PixelAt(window.Frames().back(), BoxX('B') + kFaceX + 1, BoxY(2) + kFaceY + 1), kFaceNormal);
    EXPECT_EQ(PixelAt(window.Frames().back(), BoxX('B') + kFaceX + 1, BoxY(3) + kFaceY + 1), kBox);
  }
}

}  // namespace
