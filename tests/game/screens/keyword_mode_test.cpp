#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ListFixture.h"
#include "graphic/blend/Blend.h"
#include "graphic/glyph/GlyphPrint.h"
#include "mode/ScreenFont.h"
#include "screens/KeywordMode.h"

namespace {

using sdk::graphic::Image;
using sdk::graphic::MakeLayer;

class KeywordTest : public ListTest {
protected:
  void SetUp() override {
    ListTest::SetUp();
    WriteKeywordData();
  }
  // kt_0, kt_2, kt_4..kt_8 and kt_9 held; kt_1 used up, kt_3 never obtained.
  static void HoldSome() {
    for (int i : {0, 2, 4, 5, 6, 7, 8, 9}) SetValue("kt_" + std::to_string(i), 1);
    SetValue("kt_1", 2);
    SetValue("kt_3", -1);
  }
};

// Only value 1 is listed, in table order, and the spots close up: kt_0, kt_2,
// kt_4..kt_8 (kt_9 is not in the table); the seventh listed keyword (kt_8)
// starts the second row.
TEST_F(KeywordTest, ListsOnlyHeldKeywordsInTableOrder) {
  HoldSome();
  window_.Add(KEY_NONE, 0, 0);
  window_.Add(KEY_ESCAPE);
  cKeywordMode::OpenBrowse();
  EXPECT_EQ(sound_.Take(), "4:sys_se04.ogg");
  ASSERT_EQ(window_.Frames().size(), 2u);
  const Image& frame = window_.Frames()[0];
  const int listed[] = {0, 2, 4, 5, 6, 7, 8};
  for (int j = 0; j < 7; ++j) EXPECT_EQ(PixelAt(frame, CellX(j) + 5, CellY(j) + 5), IconColour(listed[j])) << j;
  EXPECT_EQ(PixelAt(frame, CellX(6) + 5, CellY(6) + 5), IconColour(8));
  EXPECT_EQ(PixelAt(frame, CellX(7) + 5, CellY(7) + 5), kBase);
  // No focus: no cursor.
  EXPECT_EQ(PixelAt(frame, 96, 96), kBase);
}

// The arrows walk the grid of eight (second row: one keyword); Enter picks
// the focused one in the choosing form, a click picks directly; closing
// returns an empty name. Browsing, Enter does nothing.
TEST_F(KeywordTest, ChoosingReturnsTheFocusedName) {
  HoldSome();
  SetValue("kt_3", 1);  // eight listed: kt_0, kt_2, kt_3, kt_4..kt_8
  const struct {
    std::vector<cScriptedWindow::frame_t> frames;
    std::string name;
  } cases[] = {
      // right from the seventh goes to the eighth
      {{{KEY_NONE, CellX(6) + 5, CellY(6) + 5}, {KEY_RIGHT}, {KEY_ENTER}}, "kt_8"},
      // up from the eighth to the first; then left stays there
      {{{KEY_NONE, CellX(7) + 5, CellY(7) + 5}, {KEY_UP}, {KEY_LEFT}, {KEY_SPACE}}, "kt_0"},
      // down from the third (nothing below) to the last
      {{{KEY_NONE, CellX(2) + 5, CellY(2) + 5}, {KEY_DOWN}, {KEY_ENTER}}, "kt_8"},
      {{{KEY_LBUTTON_DOWN, CellX(3) + 5, CellY(3) + 5}}, "kt_4"},
      {{{KEY_NONE, CellX(3) + 5, CellY(3) + 5}, {KEY_RBUTTON_UP}}, ""},
  };
  for (const auto& c : cases) {
    cScriptedWindow window;
    for (const auto& f : c.frames) window.Add(f);
    EXPECT_EQ(cKeywordMode::OpenSelect(), c.name);
    EXPECT_EQ(window.Remaining(), 0u) << c.name;
  }
  EXPECT_EQ(sound_.Take(), "4:sys_se04.ogg");

  window_.Add(KEY_NONE, CellX(0) + 5, CellY(0) + 5);
  window_.Add(KEY_ENTER);
  window_.Add(KEY_LBUTTON_DOWN);
  window_.Add(KEY_NONE);
  cKeywordMode::OpenBrowse();  // ends when the script runs out
  EXPECT_EQ(window_.Frames().size(), 4u);
}

// The focused keyword shows its active image, the cursor on its cell and its
// info text (word 2 only); a focus on the cancel button shows neither.
TEST_F(KeywordTest, FocusShowsInfoAndCursor) {
  HoldSome();
  window_.Add(KEY_NONE, CellX(2) + 5, CellY(2) + 5);  // kt_4, whose line has more words
  window_.Add(KEY_NONE, 710, 510);
  window_.Add(KEY_ESCAPE);
  cKeywordMode::OpenBrowse();
  ASSERT_EQ(window_.Frames().size(), 3u);
  const Image& focused = window_.Frames()[0];
  EXPECT_EQ(PixelAt(focused, CellX(2) + 20, CellY(2) + 20), kActive);
  EXPECT_EQ(PixelAt(focused, 95 + 2 * kCellW + 1, 95 + 1), kCursor);

  EXPECT_EQ(InfoAreaHash(focused, 300, 400), PrintedInfoHash("info4", 300, 400, kBase));

  const Image& onCancel = window_.Frames()[1];
  Image shown(3, 300, 30);
  sdk::graphic::BlendBlt(shown, onCancel, 0, 0, 300, 30, 300, 400);
  for (int x = 0; x < 300; x += 7) ASSERT_EQ(PixelAt(shown, x, 10), kBase) << x;
  EXPECT_EQ(PixelAt(onCancel, 95 + 2 * kCellW + 1, 95 + 1), kBase);
}

// "keyword": a name below 1 shows the notice, then becomes 1; a name at 2
// becomes 1 without one; "keep" and "end" in any case set 1 and 2; a word
// alone, no word or an id other than 0 do nothing. An undeclared name sets
// nothing.
TEST_F(KeywordTest, WordSetsValuesAndShowsNoticeForNewKeywords) {
  WriteMng("sys_keyword_get", {MakeLayer(SolidImage(3, 8, 8, 0x111111), 0, 0, "ICON0")});
  SetValue("kt_1", 2);
  SetValue("kt_2", -3);
  const struct {
    const char* params;
    const char* name;
    int value;
    bool notice;
  } cases[] = {
      {"kt_0", "kt_0", 1, true},       {"kt_0", "kt_0", 1, false},    {"kt_1 extra", "kt_1", 1, false},
      {"kt_2", "kt_2", 1, true},       {"KeEp  kt_3", "kt_3", 1, false}, {"END\tkt_3", "kt_3", 2, false},
      {"keep", "kt_4", 0, false},      {"end", "kt_4", 0, false},     {"", "kt_4", 0, false},
  };
  for (const auto& c : cases) {
    TickingWindow window(clock_);
    window.KeepFrames(false);  // some 450 frames of the notice: only their count is checked
    window.AddIdle(500);
    Line("keyword", c.params);
    EXPECT_EQ(Value(c.name), c.value) << c.params;
    EXPECT_EQ(sound_.Take(), c.notice ? "4:SE_340" : "") << c.params;
    EXPECT_EQ(window.PresentCount() > 0, c.notice) << c.params;
  }
  EXPECT_ANY_THROW(Line("keyword", "kt_undeclared"));
  EXPECT_ANY_THROW(Line("keyword", "keep kt_undeclared"));
}

// The notice over the scene: frame 0 for the first 150 ms, frame f from
// 120 + 30 f ms, the keyword's icon from 360 ms; the label at "LABEL" + its
// own place. A cancel key at 500 ms is dropped, one after ends it;
// without input it ends on the first frame after 4000 ms; with skip mode
// (Ctrl) it ends after its first frame.
TEST_F(KeywordTest, NoticeFramesFollowTheClock) {
  std::vector<sdk::graphic::ImageSet> layers = {MakeLayer(SolidImage(3, 800, 50, kBase), 0, 0, "BASE"),
                                                MakeLayer(Image(1, 1, 1), 500, 300, "ICON"),
                                                MakeLayer(Image(1, 1, 1), 200, 100, "LABEL")};
  for (int k = 0; k < 8; ++k)
    layers.push_back(MakeLayer(SolidImage(3, 20, 20, 0x100000u * (k + 1)), 500, 300, "ICON" + std::to_string(k)));
  WriteMng("sys_keyword_get", layers);
  const struct {
    int escAt[2];  // pumps that carry Esc
    bool ctrl;
    int lastMs;    // the time of the last frame
  } cases[] = {{{50, 61}, false, 610}, {{-1, -1}, false, 4010}, {{-1, -1}, true, 10}};
  for (const auto& c : cases) {
    const std::uint32_t start = clock_.Now();
    TickingWindow window(clock_);
    for (int i = 1; i <= 500; ++i) window.Add(i == c.escAt[0] || i == c.escAt[1] ? KEY_ESCAPE : KEY_NONE, 0, 0, c.ctrl);
    cKeywordGet::Open("kt_5");
    EXPECT_EQ(sound_.Take(), "4:SE_340");
    ASSERT_FALSE(window.Frames().empty());
    EXPECT_EQ(static_cast<int>(window.ticks.back() - start), c.lastMs);
    for (size_t i = 0; i < window.Frames().size(); ++i) {
      const int t = static_cast<int>(window.ticks[i] - start);
      const std::uint32_t want = t < 150 ? 0x100000u : t < 360 ? 0x100000u * ((t - 120) / 30 + 1) : IconColour(5);
      ASSERT_EQ(PixelAt(window.Frames()[i], 505, 305), want) << t;
      ASSERT_EQ(PixelAt(window.Frames()[i], 200 + 50 + 1, 100 + 20 + 1), 0x800005u) << t;
    }
  }
}

// A frame set may place the label's anchor at the ends of int: the label's
// place saturates and it is drawn nowhere, the notice runs as ever.
TEST_F(KeywordTest, NoticeLabelFarOffTheScreenIsNotDrawn) {
  WriteMng("sys_keyword_get", {MakeLayer(SolidImage(3, 800, 50, kBase), 0, 0, "BASE"),
                               MakeLayer(Image(1, 1, 1), INT_MAX - 20, INT_MIN + 10, "LABEL")});
  TickingWindow window(clock_);
  window.Add(KEY_NONE, 0, 0, true);  // skip mode: one frame
  cKeywordGet::Open("kt_5");
  EXPECT_EQ(sound_.Take(), "4:SE_340");
  ASSERT_FALSE(window.Frames().empty());
  const Image& frame = window.Frames()[0];
  int labelPixels = 0;
  for (int y = 0; y < frame.Height(); ++y)
    for (int x = 0; x < frame.Width(); ++x) labelPixels += PixelAt(frame, x, y) == 0x800005u;
  EXPECT_EQ(labelPixels, 0);
  EXPECT_EQ(PixelAt(frame, 60, 25), kBase);
}

}  // namespace
