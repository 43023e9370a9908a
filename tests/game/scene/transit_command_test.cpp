#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "TransitFixture.h"
#include "scene/ImageAction.h"
#include "scene/ImageView.h"
#include "scene/TransitAction.h"

namespace {

// The message of what the line throws, or "" when it passes.
std::string ErrorOf(const char* word, const char* params) {
  try {
    sdk::script::ScriptInvoker::Instance()->Invoke(word, params);
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// Each line sets the transition of the next changed page; the probes (black
// to white, rule "half") tell the kind: at these levels a cross-fade is grey
// everywhere, a hard wipe white on the left only, a soft wipe grey on the
// left only, and the crush leaves the top rows white where the right half
// (rule 0) has fallen 150 rows at level 128.
TEST_F(TransitTest, EachLineSetsThePendingTransition) {
  struct Case {
    const char* word;
    const char* params;
    int duration;  // 0: the new scene at once
    int probeMs;
    int left, right, rightTop;  // greys at (100, 300), (700, 300), (700, 100)
  } cases[] = {
      {"fade", "800", 800, 400, 126, 126, 126},
      {"FADE", "+800", 800, 400, 126, 126, 126},
      {"fade", "0", 0, 0, 255, 255, 255},
      {"fade", "abc", 0, 0, 255, 255, 255},
      {"fade", "-5", 0, 0, 255, 255, 255},
      {"wipe", "half", 500, 250, 255, 0, 0},
      {"wipe", "half 1500", 1500, 750, 255, 0, 0},
      {"wipe", "half\t1500ms", 1500, 750, 255, 0, 0},
      {"wipe2", "half 255", 255, 64, 127, 0, 0},
      {"crush", "half 255", 255, 128, 255, 0, 255},
      {"crush2", "half 255", 255, 127, 255, 0, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " " + c.params);
    ShowOld();
    EXPECT_EQ(ErrorOf(c.word, c.params), "");
    EXPECT_EQ(StartNew(), c.duration > 0);
    if (c.duration > 0) {
      EXPECT_TRUE(FrameAt(c.probeMs));
      EXPECT_EQ(Grey(100, 300), c.left);
      EXPECT_EQ(Grey(700, 300), c.right);
      EXPECT_EQ(Grey(700, 100), c.rightTop);
      EXPECT_TRUE(FrameAt(c.duration - 1));
    }
    EXPECT_FALSE(FrameAt(c.duration));
    EXPECT_EQ(Grey(700, 300), 255);
  }
}

// A failing line completes the moves queued before it and leaves the pending
// transition (an 800 ms fade) as it was.
TEST_F(TransitTest, FailingLinesKeepThePendingTransition) {
  WritePng("system", "red", SolidImage(3, 100, 100, 0xFF0000));
  struct Case {
    const char* word;
    const char* params;
    const char* error;
  } cases[] = {
      {"fade", "", "パラメータが必要"},
      {"fade", "800 900", "パラメータが無効"},
      {"wipe", "", "パラメータが必要"},
      {"wipe2", " \t ", "パラメータが必要"},
      {"crush2", "half 1000 x", "パラメータが無効"},
      {"crush", "missing", "数据  : image/mask missing.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + " " + c.params);
    ShowOld();
    cImageView::Instance()->Assign(12, "red");
    cImageAction::Instance()->AddMove(12, 100, 0, 0, 0, 0, false);
    cTransitAction::Instance().SetFade(800);
    EXPECT_EQ(ErrorOf(c.word, c.params), c.error);
    EXPECT_EQ(ReadRecord().layers[12].x, 500);  // moved already
    EXPECT_FALSE(cImageAction::Instance()->Start());
    ASSERT_TRUE(StartNew());
    EXPECT_TRUE(FrameAt(400));
    EXPECT_EQ(Grey(100, 300), 126);
    EXPECT_TRUE(FrameAt(799));
    EXPECT_FALSE(FrameAt(800));
    cImageView::Instance()->Assign(12, "");
  }
}

}  // namespace
