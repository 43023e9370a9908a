#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "TransitFixture.h"
#include "data/Config.h"
#include "scene/ImageScreen.h"
#include "scene/ImageView.h"
#include "scene/TransitAction.h"

using sdk::graphic::Image;

namespace {

using Setter = void (cTransitAction::*)(const char*, int);

cTransitAction& Transit() { return cTransitAction::Instance(); }

// Black to white, the left half under rule 255 and the right half under
// rule 0; levels by hand from the kernels' formulas: cross-fade
// 255 * level >> 8; soft wipe 255 * a / 256 with a = clamp(rule + 2 * level
// - 255, 0, 255).
TEST_F(TransitTest, EachKindAtItsLevels) {
  struct Case {
    const char* what;
    std::function<void()> set;
    int ms, left, right;
  } cases[] = {
      {"fade 1000 at 0", [] { Transit().SetFade(1000); }, 0, 0, 0},
      {"fade 1000 at 500: level 127", [] { Transit().SetFade(1000); }, 500, 126, 126},
      {"fade 1000 at 999: level 254", [] { Transit().SetFade(1000); }, 999, 253, 253},
      {"fade 1000 over", [] { Transit().SetFade(1000); }, 1000, 255, 255},
      {"wipe at 0", [] { Transit().SetWipe("half", 255); }, 0, 0, 0},
      {"wipe at 1", [] { Transit().SetWipe("half", 255); }, 1, 255, 0},
      {"wipe at 254", [] { Transit().SetWipe("half", 255); }, 254, 255, 0},
      {"wipe over", [] { Transit().SetWipe("half", 255); }, 255, 255, 255},
      {"wipe2 at 1", [] { Transit().SetWipe2("half", 255); }, 1, 1, 0},
      {"wipe2 at 64", [] { Transit().SetWipe2("half", 255); }, 64, 127, 0},
      {"wipe2 at 127", [] { Transit().SetWipe2("half", 255); }, 127, 253, 0},
      {"wipe2 at 128", [] { Transit().SetWipe2("half", 255); }, 128, 254, 0},
      {"wipe2 at 200", [] { Transit().SetWipe2("half", 255); }, 200, 254, 144},
      {"wipe2 over", [] { Transit().SetWipe2("half", 255); }, 255, 255, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ShowOld();
    c.set();
    ASSERT_TRUE(StartNew());
    EXPECT_EQ(FrameAt(c.ms), c.left != 255 || c.right != 255);
    EXPECT_EQ(Grey(100, 300), c.left);
    EXPECT_EQ(Grey(700, 300), c.right);
  }
}

// The old picture's row y is grey 50 + y % 200 over a white new picture. A
// byte with rule r falls floor((r + 75) * level^2 / 8192) rows, worked by
// hand per case; frame row j then shows old row j - shift from row `first`
// on and the new picture above it. The rule's left part (x < 333) ends
// inside an eight-byte block.
TEST_F(TransitTest, CrushMovesEachByteDownItsColumn) {
  Image rows(sdk::graphic::BGR, 800, 600);
  for (int y = 0; y < 600; ++y)
    for (int x = 0; x < 800 * 3; ++x) rows.Data()[y * rows.Stride() + x] = static_cast<unsigned char>(50 + y % 200);
  WritePng("image/back", "old", rows);
  struct Part {
    int first, shift;
  };
  struct Case {
    const char* what;
    Setter set;
    std::function<int(int y)> left, right;  // rule values by row
    int progress;
    Part l, r;
  } cases[] = {
      {"level 128: 150 rows for rule 0, 660 for 255", &cTransitAction::SetCrush, [](int) { return 0; },
       [](int) { return 255; }, 128, {150, 150}, {600, 0}},
      {"level 64: 87 rows for rule 100, 42 for 10", &cTransitAction::SetCrush, [](int) { return 100; },
       [](int) { return 10; }, 64, {87, 87}, {42, 42}},
      {"level 0: the old picture whole", &cTransitAction::SetCrush, [](int) { return 0; }, [](int) { return 255; },
       0, {0, 0}, {0, 0}},
      {"level 254: 590 rows for rule 0", &cTransitAction::SetCrush, [](int) { return 0; }, [](int) { return 255; },
       254, {590, 590}, {600, 0}},
      // Rows 0..19 (rule 10) fall 170 rows onto 170..189, where rows 20..39
      // (rule 0, 150 rows) land too: the later rows win, and 150..169 stay new.
      {"two rows on one byte: the later wins", &cTransitAction::SetCrush, [](int y) { return y < 20 ? 10 : 0; },
       [](int) { return 0; }, 128, {170, 150}, {150, 150}},
      {"crush2 at 200: level 55, 27 rows for 0, 121 for 255", &cTransitAction::SetCrush2, [](int) { return 255; },
       [](int) { return 0; }, 200, {121, 121}, {27, 27}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Image rule(sdk::graphic::BGR, 800, 600);
    for (int y = 0; y < 600; ++y)
      for (int x = 0; x < 800; ++x)
        for (int k = 0; k < 3; ++k)
          rule.Data()[y * rule.Stride() + x * 3 + k] = static_cast<unsigned char>(x < 333 ? c.left(y) : c.right(y));
    WritePng("image/mask", "crush", rule);
    ShowOld();
    (Transit().*c.set)("crush", 255);
    ASSERT_TRUE(StartNew());
    EXPECT_TRUE(FrameAt(c.progress));
    for (int x : {0, 332, 333, 799}) {
      const Part& p = x < 333 ? c.l : c.r;
      int wrong = 0;
      for (int j = 0; j < 600; ++j) {
        const int expected = j < p.first ? 255 : 50 + (j - p.shift) % 200;
        if (Grey(x, j) != expected && ++wrong <= 3)
          ADD_FAILURE() << "column " << x << " row " << j << ": " << Grey(x, j) << ", not " << expected;
      }
    }
  }
}

TEST_F(TransitTest, UnchangedSceneDropsTheTransition) {
  ShowOld();
  cImageScreen* screens = cImageScreen::Instance();
  const unsigned char* current = screens->GetCurrent().Data();
  const std::uint64_t shown = HashOf(screens->GetCurrent());
  Transit().SetWipe("half", 500);
  EXPECT_FALSE(Transit().Start());
  EXPECT_EQ(screens->GetCurrent().Data(), current);  // not flipped
  EXPECT_EQ(HashOf(screens->GetCurrent()), shown);
  // Dropped: a change after it shows at once.
  EXPECT_FALSE(StartNew());
  EXPECT_FALSE(FrameAt(0));
  EXPECT_EQ(Grey(700, 300), 255);
}

TEST_F(TransitTest, SimpleEffectsPlayEveryKindAsACrossFade) {
  Config.simpleEffects = 1;
  for (Setter set : {&cTransitAction::SetWipe, &cTransitAction::SetWipe2, &cTransitAction::SetCrush,
                     &cTransitAction::SetCrush2}) {
    ShowOld();
    (Transit().*set)("half", 1000);
    ASSERT_TRUE(StartNew());
    EXPECT_TRUE(FrameAt(500));
    EXPECT_EQ(Grey(100, 300), 126);
    EXPECT_EQ(Grey(700, 300), 126);
    EXPECT_TRUE(FrameAt(999));
    EXPECT_FALSE(FrameAt(1000));
  }
}

// A rule that cannot be loaded changes nothing: the pending kind, its rule
// picture and its duration stay.
TEST_F(TransitTest, FailedRuleKeepsThePendingTransition) {
  cImageScreen* screens = cImageScreen::Instance();
  for (Setter set : {&cTransitAction::SetWipe, &cTransitAction::SetWipe2, &cTransitAction::SetCrush,
                     &cTransitAction::SetCrush2}) {
    for (bool pendingWipe : {false, true}) {
      SCOPED_TRACE(pendingWipe ? "pending wipe" : "pending fade");
      ShowOld();
      Transit().SetWipe("half", 700);
      if (!pendingWipe) Transit().SetFade(700);
      const std::uint64_t rule = HashOf(screens->GetWork());
      EXPECT_THROW((Transit().*set)("missing", 300), std::runtime_error);
      EXPECT_EQ(HashOf(screens->GetWork()), rule);
      ASSERT_TRUE(StartNew());
      EXPECT_TRUE(FrameAt(350));  // level 127
      EXPECT_EQ(Grey(100, 300), pendingWipe ? 255 : 126);
      EXPECT_EQ(Grey(700, 300), pendingWipe ? 0 : 126);
      EXPECT_TRUE(FrameAt(699));
      EXPECT_FALSE(FrameAt(700));
    }
  }
}

}  // namespace
