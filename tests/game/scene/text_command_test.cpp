/*
 * Tests the "font" script word, run through ScriptInvoker with a recorder installed as the text
 * view. Each run should call SetFontSize once, with the normal height of 22 scaled up by each
 * "big" and down by each "small". Font returns the last recorded height, or -1 when none has been
 * recorded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/TextCommand.h"
#include "scene/TextView.h"
#include "script/ScriptCommand.h"

namespace {

// Records the heights the word asks for.
class HeightRecorder : public cTextView {
public:
  bool Show(const message_t&, bool, bool) override { return false; }
  bool Render(sdk::graphic::Image&, bool, bool, bool) override { return false; }
  bool SkipTurn(bool, bool, bool) override { return false; }
  void Finish() override {}
  void Clear() override {}
  void SetFontSize(int height) override { heights.push_back(height); }
  void Relayout() override {}
  std::vector<int> heights;
};

class TextCommandTest : public ::testing::Test {
protected:
  void SetUp() override {
    cTextCommand::Instance();
    cTextView::Install(&recorder_);
  }
  // Uninstalling matters because recorder_ is destroyed with the fixture, and the installed view
  // would otherwise point at it.
  void TearDown() override { cTextView::Install(nullptr); }
  int Font(const char* params) {
    sdk::script::ScriptInvoker::Instance()->Invoke("font", params);
    return recorder_.heights.empty() ? -1 : recorder_.heights.back();
  }
  HeightRecorder recorder_;
};

// Words are split on tabs and runs of spaces, and their case is ignored. "big small" gives 25, so
// the two do not cancel. Unknown words such as "30" or "bigger" give 22. Ten smalls still give 3,
// and a long run of bigs stops at 2147483647 instead of overflowing.
TEST_F(TextCommandTest, KeywordsScaleFromTheNormalHeight) {
  const struct {
    const char* params;
    int height;
  } cases[] = {
      {"", 22},
      {"big", 33},
      {"big big", 49},
      {"big\tbig  big", 73},
      {"small", 17},
      {"small small", 13},
      {"small small small", 10},
      {"big small", 25},
      {"small big", 25},
      {"BIG", 33},
      {"Small", 17},
      {"30", 22},
      {"bigger huge", 22},
      {"small small small small small small small", 4},
      {"small small small small small small small small small small", 3},
      {"big big big big big big big big big big big big big big big big big big big big big big big big big big "
       "big big big big big big big big big big big big big big big big big big big big big big big big big big",
       2147483647},
  };
  for (const auto& c : cases) EXPECT_EQ(Font(c.params), c.height) << "'" << c.params << "'";
}

// Each run starts again from 22, so a second "big" gives 33, not 49. The word's own name is
// matched in upper case too, and each of the four runs records exactly one height.
TEST_F(TextCommandTest, EachLineStartsAgainAndTheWordIgnoresCase) {
  EXPECT_EQ(Font("big"), 33);
  EXPECT_EQ(Font("big"), 33);
  EXPECT_EQ(Font(""), 22);
  sdk::script::ScriptInvoker::Instance()->Invoke("FONT", "big");
  EXPECT_EQ(recorder_.heights.back(), 33);
  EXPECT_EQ(recorder_.heights.size(), 4u);
}

}  // namespace
