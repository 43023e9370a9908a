// The screen effects under the manual clock and the scripted window: every
// input step sleeps 1 ms and every pump 1 ms, so a loop turn takes 2 ms.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "core/ScriptedWindow.h"
#include "core/SystemCommand.h"
#include "data/Config.h"
#include "mode/ModeBase.h"
#include "mode/ScreenImage.h"
#include "scene/EffectAction.h"

using sdk::graphic::Image;

namespace {

constexpr std::uint32_t kRed = 0xFF0000;
constexpr int kNoMarker = INT_MIN;

// What one presented frame showed.
struct shown_t {
  std::uint32_t t = 0;
  std::uint64_t hash = 0;
  int dx = kNoMarker, dy = kNoMarker;  // where the scene's marker pixel is
  bool red = false;                    // a plain red field
};

// A fingerprint of every seventh pixel byte, cheap enough for every frame.
std::uint64_t SparseHash(const Image& image) {
  std::uint64_t h = 1469598103934665603ull;
  const unsigned char* p = image.Data();
  for (int i = 0; i < image.Size(); i += 7) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// Records every presented frame instead of keeping it.
class EffectWindow : public cScriptedWindow {
public:
  EffectWindow() {
    KeepFrames(false);
    QuitWhenDone(false);
  }
  void Present(const Image& frame) override {
    cScriptedWindow::Present(frame);
    shown_t s;
    s.t = GetTickMs();
    s.hash = SparseHash(frame);
    s.red = PixelAt(frame, 0, 0) == kRed && PixelAt(frame, 400, 300) == kRed && PixelAt(frame, 799, 599) == kRed;
    for (int y = 285; y <= 315; ++y)
      for (int x = 385; x <= 415; ++x)
        if (PixelAt(frame, x, y) == 0xFFFFFF) s.dx = x - 400, s.dy = y - 300;
    shown.push_back(s);
  }
  std::vector<shown_t> shown;
};

// The scene: black with one white marker pixel at (400, 300).
class EffectTest : public SceneTest {
protected:
  void SetUp() override {
    SceneTest::SetUp();
    config_ = Config;
    cModeBase::ResetFlags();
    ClearSkipMode();
    EnsureScreenImage();
    Image bg(sdk::graphic::BGR, 800, 600);
    unsigned char* marker = bg.Data() + 300 * bg.Stride() + 400 * 3;
    marker[0] = marker[1] = marker[2] = 255;
    WritePng("image/back", "bg", bg);
    WritePng("image/back", "bg2", SolidImage(3, 800, 600, 0x404040));
    WritePng("system", "red", SolidImage(3, 100, 100, kRed));
    cImageView::Instance()->Assign(0, "bg");
  }
  void TearDown() override {
    ClearSkipMode();
    cModeBase::ResetFlags();
    Config = config_;
    SceneTest::TearDown();
  }
  static cEffectAction& Effects() { return cEffectAction::Instance(); }
  static std::uint64_t SceneHash() { return SparseHash(cImageScreen::Instance()->GetCurrent()); }

  cConfig config_;
};

TEST_F(EffectTest, PageShowsTheFinishedSceneAtOnce) {
  EffectWindow window;
  cImageView::Instance()->Assign(12, "red");
  cImageAction::Instance()->AddMove(12, 100, 0, 0, 0, 0, false);
  cTransitAction::Instance().SetFade(800);
  Effects().Page();
  ASSERT_EQ(window.shown.size(), 1u);
  EXPECT_EQ(window.PumpCount(), 0u);
  const Image& current = cImageScreen::Instance()->GetCurrent();
  EXPECT_EQ(window.shown[0].hash, SceneHash());
  EXPECT_EQ(PixelAt(current, 549, 300), kRed);  // the move completed
  EXPECT_EQ(PixelAt(current, 449, 300), 0u);
  EXPECT_FALSE(cImageView::Instance()->IsDirty());
  // The fade was dropped: a change after it shows without one.
  cImageView::Instance()->Assign(0, "bg2");
  EXPECT_FALSE(cScreenView::Instance()->Start());
}

TEST_F(EffectTest, WaitEndsOnAdvanceSkipOrTime) {
  struct Case {
    const char* what;
    int ms;
    cScriptedWindow::frame_t at500;  // the input 500 ms in
    bool skipMode;
    std::uint32_t ends;  // ms after the start
  } cases[] = {
      {"Enter", 2000, {KEY_ENTER}, false, 500},
      {"Space: the key map's advance", 2000, {KEY_SPACE}, false, 500},
      {"a click gives no command", 2000, {KEY_LBUTTON_DOWN, 400, 300}, false, 2000},
      {"the menu key is ignored", 2000, {KEY_ESCAPE}, false, 2000},
      {"Ctrl held", 2000, {KEY_NONE, -1, -1, true}, false, 500},
      {"skip mode", 2000, {}, true, 2},
      {"0 ms: one input step", 0, {}, false, 2},
      {"-5 ms: one input step", -5, {}, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EffectWindow window;
    window.AddIdle(249);
    window.Add(c.at500);
    if (c.skipMode) ExecuteSystemCommand(SystemCommand::SKIP);
    const std::uint32_t start = clock_.Now();
    Effects().WaitTime(c.ms);
    EXPECT_EQ(clock_.Now() - start, c.ends);
    EXPECT_EQ(window.shown.size(), 1u);  // the scene, shown by Page
    ClearSkipMode();
  }
}

TEST_F(EffectTest, ShakeSwaysWithinItsAmplitudeAndRests) {
  struct Case {
    int ax, ay, ms;
    size_t enterAt;  // pump number with Enter, 0 none
    size_t frames;   // shaken frames: one every 2 ms while t < ms
  } cases[] = {
      {8, 8, 120, 0, 59},
      {0, 8, 120, 0, 59},
      {-8, 3, 120, 0, 59},
      {8, 8, 120, 10, 10},
      {INT_MAX, INT_MAX, 20, 0, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ax << "," << c.ay << " for " << c.ms << " ms, Enter at " << c.enterAt);
    EffectWindow window;
    if (c.enterAt) {
      window.AddIdle(static_cast<int>(c.enterAt) - 1);
      window.Add(KEY_ENTER);
    }
    const std::uint32_t start = clock_.Now();
    Effects().Shake(c.ax, c.ay, c.ms);
    const auto& shown = window.shown;
    ASSERT_EQ(shown.size(), c.frames + 2);  // Page, the sway, the rest
    std::set<int> xs, ys;
    const int maxX = std::max(std::abs(static_cast<long long>(c.ax)) - 1, 0LL);
    const int maxY = std::max(std::abs(static_cast<long long>(c.ay)) - 1, 0LL);
    for (size_t i = 1; i <= c.frames; ++i) {
      EXPECT_LT(shown[i].t - start, static_cast<std::uint32_t>(c.ms));
      ASSERT_NE(shown[i].dx, kNoMarker) << "frame " << i;
      EXPECT_LE(std::abs(shown[i].dx), maxX) << "frame " << i;
      EXPECT_LE(std::abs(shown[i].dy), maxY) << "frame " << i;
      xs.insert(shown[i].dx);
      ys.insert(shown[i].dy);
    }
    if (c.ms == 120 && !c.enterAt) {
      // Over 120 ms each axis swings through both extremes (periods 44 and
      // 50 ms); a zero amplitude never moves.
      EXPECT_EQ(xs.size() > 1 ? *xs.begin() : 0, -maxX);
      EXPECT_EQ(xs.size() > 1 ? *xs.rbegin() : 0, maxX);
      EXPECT_EQ(*ys.begin(), -maxY);
      EXPECT_EQ(*ys.rbegin(), maxY);
    }
    EXPECT_EQ(shown.back().hash, SceneHash());
    EXPECT_EQ(shown.back().dx, 0);
  }
}

TEST_F(EffectTest, FlashAlternatesEverySixtyMilliseconds) {
  struct Case {
    const char* what;
    int count;
    bool enterEveryFrame;
    size_t ctrlAt;   // pump number with Ctrl held, 0 none
    int flashes;
  } cases[] = {
      {"three, Enter changes nothing", 3, true, 0, 3},
      {"count 0 flashes once", 0, false, 0, 1},
      {"count -2 flashes once", -2, false, 0, 1},
      {"Ctrl in the first colour ends on the scene", 3, false, 10, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EffectWindow window;
    for (size_t pump = 1; pump <= 400; ++pump)
      window.Add(c.enterEveryFrame ? KEY_ENTER : KEY_NONE, -1, -1, c.ctrlAt && pump >= c.ctrlAt);
    Effects().Flash(kRed, c.count);
    const auto& shown = window.shown;
    ASSERT_EQ(shown.size(), 1u + 2 * c.flashes);  // Page, then colour and scene
    for (int k = 0; k < c.flashes; ++k) {
      const shown_t& colour = shown[1 + 2 * k];
      const shown_t& scene = shown[2 + 2 * k];
      EXPECT_TRUE(colour.red) << k;
      EXPECT_EQ(scene.hash, SceneHash()) << k;
      if (!c.ctrlAt) {
        EXPECT_EQ(scene.t - colour.t, 60u) << k;
      }
      // The scene's hold, then the loop's own input step.
      if (k + 1 < c.flashes) {
        EXPECT_EQ(shown[3 + 2 * k].t - scene.t, 62u) << k;
      }
    }
  }
}

// Skipping or the setting leaves shake and flash at their first step.
TEST_F(EffectTest, SkippingOrNoEffectsOnlyShowTheScene) {
  const std::function<void()> effects[] = {[] { Effects().Shake(8, 8, 500); }, [] { Effects().Flash(kRed, 3); }};
  for (int way = 0; way < 2; ++way) {
    for (const auto& effect : effects) {
      EffectWindow window;
      window.AddIdle(100);
      Config.noEffects = way == 0;
      if (way == 1) ExecuteSystemCommand(SystemCommand::SKIP);
      const std::uint32_t start = clock_.Now();
      effect();
      EXPECT_EQ(clock_.Now(), start) << way;
      ASSERT_EQ(window.shown.size(), 1u) << way;
      EXPECT_EQ(window.shown[0].hash, SceneHash());
      ClearSkipMode();
      Config.noEffects = 0;
    }
  }
}

// A mode break or the quit message ends every loop at its next input step,
// with nothing more shown.
TEST_F(EffectTest, BreakOrQuitEndsEveryLoop) {
  const std::function<void()> effects[] = {[] { Effects().WaitTime(100000); },
                                           [] { Effects().Shake(8, 8, 100000); },
                                           [] { Effects().Flash(kRed, 100000); }};
  for (bool quit : {false, true}) {
    for (const auto& effect : effects) {
      EffectWindow window;
      window.QuitWhenDone(quit);
      if (!quit) cModeBase::BreakAll();
      effect();
      EXPECT_EQ(window.shown.size(), 1u) << quit;
      EXPECT_LE(window.PumpCount(), 1u) << quit;
      cModeBase::ResetFlags();
    }
  }
}

}  // namespace
