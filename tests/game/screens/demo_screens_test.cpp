// The word "demo": the logo, the ending roll and the date notice, each run
// on a clock the window sets at every input step.
#include <climits>
#include <regex>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "screens/ScreenCommands.h"

namespace {

using sdk::graphic::MakeLayer;

// Each Pump sets the clock to start + the next offset, so the screen's timer
// (reset before its first input step) reads exactly that offset.
class ClockedWindow : public cScriptedWindow {
public:
  ClockedWindow(cManualClock& clock, std::vector<uint32_t> offsets)
      : clock_(clock), start_(clock.Now()), offsets_(std::move(offsets)) {
    AddIdle(static_cast<int>(offsets_.size()));
  }
  bool Pump() override {
    const bool running = cScriptedWindow::Pump();
    if (next_ < offsets_.size()) clock_.Set(start_ + offsets_[next_++]);
    return running;
  }

private:
  cManualClock& clock_;
  uint32_t start_;
  std::vector<uint32_t> offsets_;
  size_t next_ = 0;
};

// A sound manager that also notes stops.
class StopLog : public SoundLog {
public:
  void Stop(eSoundChannel channel) override { calls.push_back("stop" + std::to_string(channel)); }
  void StopAll() override { calls.push_back("stopall"); }
};

bool AllOf(const sdk::graphic::Image& image, std::uint32_t rgb) {
  for (int y = 0; y < image.Height(); ++y)
    for (int x = 0; x < image.Width(); ++x)
      if (PixelAt(image, x, y) != rgb) return false;
  return true;
}

class DemoScreensTest : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    cSoundAction::Install(&sounds_);
    cDemoCommand::Instance();
  }
  StopLog sounds_;
};

TEST_F(DemoScreensTest, LogoRunsItsTimeWithARandomSoundAndEndsOnWhite) {
  WriteMng("tarvo_logo", {MakeLayer(SolidImage(3, 40, 40, 0x102030), 100, 100, "1")});
  ClockedWindow window(clock_, {0, 7500, 7501, 7502});
  SceneTest::Line("demo", "LOGO");
  EXPECT_EQ(window.PumpCount(), 3u);  // 7500 ms is not yet past the limit
  ASSERT_EQ(window.Frames().size(), 4u);
  EXPECT_EQ(PixelAt(window.Frames()[1], 120, 120), 0x102030u);
  EXPECT_EQ(PixelAt(window.Frames()[1], 99, 99), 0xFFFFFFu);
  EXPECT_TRUE(AllOf(window.Frames().back(), 0xFFFFFF));
  EXPECT_TRUE(std::regex_match(sounds_.Take(), std::regex("4:logo_(0[0-9]|1[0-5])\\.ogg")));
}

TEST_F(DemoScreensTest, AnyCommandEndsTheLogoAndOtherArgumentsDoNothing) {
  WriteMng("tarvo_logo", {MakeLayer(SolidImage(3, 40, 40, 0x102030), 100, 100, "1")});
  for (eKeyCode key : {KEY_ESCAPE, KEY_SPACE, KEY_INSERT, KEY_F1}) {
    cScriptedWindow window;
    window.Add(key);
    window.AddIdle(5);
    SceneTest::Line("demo", "logo extra");
    EXPECT_EQ(window.PumpCount(), 1u) << key;
  }
  sounds_.Take();
  cScriptedWindow window;
  for (const char* nothing : {"", "date", "credits", "ending2"}) SceneTest::Line("demo", nothing);
  EXPECT_EQ(window.PumpCount(), 0u);
  EXPECT_EQ(sounds_.Take(), "");
}

TEST_F(DemoScreensTest, EndingCrossFadesThePictureInAndScrollsTheRoll) {
  WriteMng("sys_ending2", {MakeLayer(SolidImage(3, 800, 600, 0xC8C8C8), 5, 5, "P0")});
  WriteMng("sys_ending", {MakeLayer(SolidImage(3, 10, 10, 0xFFFFFF), 700, 0, "A"),
                          MakeLayer(SolidImage(3, 10, 10, 0xFFFFFF), 700, 1000, "B")});
  ClockedWindow window(clock_, {0, 16000, 17020, 230000, 230001});
  SceneTest::Line("demo", "ending");
  ASSERT_EQ(window.Frames().size(), 5u);  // the black start, then one a turn
  const auto& frames = window.Frames();
  EXPECT_TRUE(AllOf(frames[0], 0));
  EXPECT_EQ(PixelAt(frames[1], 100, 300), 0u);  // black until 16 s
  // Level 1020 / 8 = 127 of grey 200 over black: 200 * 127 >> 8 = 99.
  EXPECT_EQ(PixelAt(frames[3], 100, 300), 0x636363u);
  // The roll runs from offset -600 to 700 over 226 s: at 17020 ms it stands at
  // -600 + trunc(17020 * 1300 / 226000 = 97.9) = -503; layer A at y 503.
  EXPECT_EQ(PixelAt(frames[3], 705, 503), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(frames[3], 705, 502), 0x636363u);
  // At 230 s the roll holds at 700: layer B at y 300.
  EXPECT_EQ(PixelAt(frames[4], 705, 300), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(frames[4], 705, 299), 0xC8C8C8u);
  EXPECT_EQ(sounds_.Take(), "stopall 0:BGM222 stop0");
}

TEST_F(DemoScreensTest, EndingWithEmptyFrameSetsShowsBlackAndEnds) {
  WriteMng("sys_ending2", {});
  WriteMng("sys_ending", {});
  ClockedWindow window(clock_, {0, 20000, 230001});
  SceneTest::Line("demo", "ending");
  ASSERT_EQ(window.Frames().size(), 3u);
  EXPECT_TRUE(AllOf(window.Frames().back(), 0));
}

TEST_F(DemoScreensTest, DateLinesGrowAndTheTrailSlides) {
  WriteMng("sys_date", {MakeLayer(SolidImage(3, 100, 800, 0xFF0000), 100, -200, "VLINE"),
                        MakeLayer(SolidImage(3, 400, 100, 0x00FF00), 300, 400, "HLINE"),
                        MakeLayer(SolidImage(3, 20, 20, 0x0000FF), 600, 100, "d1_"),
                        MakeLayer(SolidImage(3, 10, 10, 0xFFFF00), 10, 10, "D1")});
  ClockedWindow window(clock_, {1000, 2480, 3001});
  SceneTest::Line("demo", "date D1");
  ASSERT_EQ(window.Frames().size(), 3u);  // the background, then two turns
  const auto& at1000 = window.Frames()[1];
  // The vertical line is 1000 - 300 = 700 high, the horizontal 1000 - 800 = 200 wide.
  EXPECT_EQ(PixelAt(at1000, 150, 499), 0xFF0000u);
  EXPECT_EQ(PixelAt(at1000, 150, 500), 0u);
  EXPECT_EQ(PixelAt(at1000, 499, 450), 0x00FF00u);
  EXPECT_EQ(PixelAt(at1000, 500, 450), 0u);
  EXPECT_EQ(PixelAt(at1000, 600, 100), 0x0000FFu);
  EXPECT_EQ(PixelAt(at1000, 15, 15), 0xFFFF00u);
  // At 2480 ms the trail has moved (2480 - 1200) / 128 = 10 pixels each way.
  const auto& at2480 = window.Frames()[2];
  EXPECT_EQ(PixelAt(at2480, 609, 109), 0u);
  EXPECT_EQ(PixelAt(at2480, 610, 110), 0x0000FFu);
  EXPECT_EQ(sounds_.Take(), "stopall");
}

// A trail at the ends of int slides off without wrapping: the rest of the
// date screen is drawn as ever.
TEST_F(DemoScreensTest, ATrailAtTheEndOfTheIntRangeSlidesWithoutWrapping) {
  WriteMng("sys_date", {MakeLayer(SolidImage(3, 20, 20, 0x0000FF), INT_MAX - 5, INT_MAX - 5, "d1_"),
                        MakeLayer(SolidImage(3, 10, 10, 0xFFFF00), 10, 10, "D1")});
  ClockedWindow window(clock_, {2480});  // a shift of 10 pixels
  SceneTest::Line("demo", "date D1");
  ASSERT_EQ(window.Frames().size(), 2u);
  EXPECT_EQ(PixelAt(window.Frames()[1], 15, 15), 0xFFFF00u);
  EXPECT_EQ(PixelAt(window.Frames()[1], 4, 4), 0u);
}

}  // namespace
