#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "ListFixture.h"
#include "graphic/ImageUtil.h"
#include "scene/TextView.h"
#include "screens/KestraMode.h"

namespace {

using sdk::graphic::Image;
using sdk::graphic::MakeLayer;

// The gauge: 400 x 10 at (200, 20), grey empty, red filled.
constexpr int kGaugeX = 200, kGaugeY = 20, kGaugeW = 400;
constexpr std::uint32_t kEmptyLook = 0x808080, kFullLook = 0xFF0000;

// Notes the statements shown; draws nothing.
class StatementLog : public cTextView {
public:
  bool Show(const message_t& m, bool, bool) override {
    shown.push_back(m.name + "|" + m.voice + "|" + m.code + "|" + m.text);
    return true;
  }
  bool Render(Image&, bool, bool, bool) override { return false; }
  bool SkipTurn(bool, bool, bool) override { return false; }
  void Finish() override {}
  void Clear() override {}
  void SetFontSize(int) override {}
  void Relayout() override {}
  std::vector<std::string> shown;
};

// A player who looks at the last frame before each pump: `decide` gives the
// next input. Each pump moves the clock 10 ms; after 3000 pumps the game is
// asked to quit.
class Driver : public TickingWindow {
public:
  explicit Driver(cManualClock& clock, int extra = 8) : TickingWindow(clock, extra) { KeepFrames(false); }
  bool Pump() override {
    if (PumpCount() < 3000 && decide) Add(decide(last));
    return TickingWindow::Pump();
  }
  void Present(const Image& frame) override {
    TickingWindow::Present(frame);
    sdk::graphic::Copy(last, frame);
    frames.push_back(Filled(frame));
    ends.push_back(PixelAt(frame, kGaugeX + kGaugeW - 1, kGaugeY + 5));
  }
  // The filled columns of the gauge in a frame; -1 when no gauge shows.
  static int Filled(const Image& frame) {
    if (!frame.IsValid()) return -1;
    const std::uint32_t first = PixelAt(frame, kGaugeX, kGaugeY + 5);
    if (first != kEmptyLook && first != kFullLook) return -1;
    int x = 0;
    while (x < kGaugeW && PixelAt(frame, kGaugeX + x, kGaugeY + 5) == kFullLook) ++x;
    return x;
  }
  static bool InList(const Image& frame) { return frame.IsValid() && PixelAt(frame, 799, 599) == kBase; }
  std::function<cScriptedWindow::frame_t(const Image&)> decide;
  Image last;
  std::vector<int> frames;          // Filled of each presented frame
  std::vector<std::uint32_t> ends;  // the gauge's last column in each frame
};

class KestraTest : public ListTest {
protected:
  void SetUp() override {
    ListTest::SetUp();
    WriteKeywordData();
    for (int i : {0, 2, 4}) SetValue("kt_" + std::to_string(i), 1);  // listed: kt_0, kt_2, kt_4
    WriteMng("sys_kestra", {MakeLayer(SolidImage(3, kGaugeW, 10, kEmptyLook), kGaugeX, kGaugeY, "GAUGE"),
                            MakeLayer(SolidImage(3, kGaugeW, 10, kFullLook), 0, 0, "GAUGE2"),
                            MakeLayer(MaskImage(30, 30), 700, 550, "NEXT#mask"),
                            MakeLayer(MaskImage(30, 30), 650, 550, "BACK#mask"),
                            MakeLayer(MaskImage(30, 30), 600, 550, "CANCEL#mask")});
    for (const char* name : {"kestra_start", "kestra_sccess", "kestra_fail", "kestra_over", "kestra_cutin", "cut"})
      WritePng("system", name, SolidImage(3, 16, 16, 0x0000FF));
    cTextView::Install(&text_);
  }
  void TearDown() override {
    cTextView::Install(nullptr);
    ListTest::TearDown();
  }
  // Runs a state built from the block's lines (under the window installed).
  static void Play(const std::vector<const char*>& block) {
    cKestraMode mode;
    for (const char* line : block) mode.AddLine(line);
    mode.Run();
  }
  StatementLog text_;
};

// Step 400 / 5 + 1 = 81: two wrong keywords raise the gauge to 81 and then
// 162 (each answered once the gauge has grown to its target), the right one
// (the statement's HIT, kt_2) sets "RESULT" 1 and stores 162.
TEST_F(KestraTest, WrongAnswersFillTheGaugeAndTheRightOneWins) {
  Driver driver(clock_);
  struct answer_t {
    int gauge;  // the gauge reached before the keyword list opens
    int cell;   // the keyword presented
  };
  std::deque<answer_t> answers = {{0, 0}, {81, 0}, {162, 1}};
  bool listAsked = false;  // Tab sent, the list not yet shown
  driver.decide = [&](const Image& last) -> cScriptedWindow::frame_t {
    if (answers.empty() || !last.IsValid()) return {};
    if (listAsked) {
      if (!Driver::InList(last)) return {};
      listAsked = false;
      const int cell = answers.front().cell;
      answers.pop_front();
      return {KEY_LBUTTON_DOWN, CellX(cell) + 5, CellY(cell) + 5};
    }
    if (Driver::Filled(last) != answers.front().gauge) return {};
    listAsked = true;
    return {KEY_TAB, 0, 0};
  };
  Play({"CUTIN=cut", "BGM=bgm_k", "Mei::MEI", "hit=kt_2", "The lake was empty."});
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(Value("RESULT"), 1);
  EXPECT_EQ(Value("KESTRA"), 162);
  EXPECT_EQ(sound_.Take(),
            "4:SE_211 0:bgm_k 4:sys_se14.ogg 4:cut 4:SE_202 4:sys_se14.ogg 4:cut 4:SE_202 4:sys_se14.ogg 4:cut 4:SE_040");
  EXPECT_EQ(text_.shown, std::vector<std::string>({"Mei||MEI|The lake was empty."}));
  // The gauge never shrinks.
  int before = 0;
  for (int g : driver.frames) {
    if (g < 0) continue;
    EXPECT_GE(g, before);
    before = g;
  }
}

// Frames of 2 ms, shorter than a pixel's 8 ms (the veil of NoCancel skips
// the idle pause): the gauge still grows to its target after a wrong keyword.
TEST_F(KestraTest, GaugeGrowsWithFramesShorterThanAPixel) {
  Driver driver(clock_, 0);
  bool listAsked = false, answered = false;
  driver.decide = [&](const Image& last) -> cScriptedWindow::frame_t {
    if (answered) return {};
    if (listAsked) {
      if (!Driver::InList(last)) return {};
      answered = true;
      return {KEY_LBUTTON_DOWN, CellX(0) + 5, CellY(0) + 5};
    }
    if (Driver::Filled(last) != 0) return {};
    listAsked = true;
    return {KEY_TAB, 0, 0};
  };
  Play({"MODE=NoCancel", "A::", "HIT=kt_2", "one"});
  EXPECT_TRUE(answered);
  EXPECT_EQ(driver.frames.back(), 81);
}

// Enter pages forward but not past the last statement; left pages back and
// stops at the first; Esc leaves with "KESTRA" stored and "RESULT" 0. The
// header's pieces are name, voice and code; an option without a value and a
// BASE before the statements are handled as the block says.
TEST_F(KestraTest, StatementsPageAndEscLeaves) {
  WritePng("image/back", "lake", SolidImage(3, 8, 8, 0x00FF00));
  SetValue("KESTRA", 500);  // at most W - 1
  Driver driver(clock_);
  std::deque<eKeyCode> keys = {KEY_ENTER, KEY_ENTER, KEY_ENTER, KEY_LEFT, KEY_LEFT, KEY_LEFT, KEY_ESCAPE};
  int quiet = 0;
  driver.decide = [&](const Image& last) -> cScriptedWindow::frame_t {
    if (keys.empty() || Driver::Filled(last) < 0) return {};
    if (quiet > 0) {
      --quiet;
      return {};
    }
    quiet = 2;
    const eKeyCode key = keys.front();
    keys.pop_front();
    return {key, 0, 0};
  };
  Play({"Dropped:x:y", "dropped", "base=lake", "A:v1:C1", "IMG=", "one", "B:", "two", "C::K", "three"});
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(text_.shown, std::vector<std::string>({"A|v1|C1|one", "B|||two", "C||K|three", "B|||two", "A|v1|C1|one"}));
  EXPECT_EQ(Value("KESTRA"), 399);
  EXPECT_EQ(Value("RESULT"), 0);
  EXPECT_EQ(sound_.Take(), "4:SE_211 0: 4:sys_se10.ogg");
  EXPECT_EQ(driver.frames.back(), 399);
}

// A stored gauge of the width or more starts one pixel short of full (the
// game goes on); below the width it starts as stored. Esc stores it back.
TEST_F(KestraTest, StoredGaugeAtTheWidthStartsShortOfFull) {
  const struct {
    int stored, start;
  } cases[] = {{kGaugeW - 1, kGaugeW - 1}, {kGaugeW, kGaugeW - 1}, {kGaugeW + 1, kGaugeW - 1}};
  for (const auto& c : cases) {
    SetValue("KESTRA", c.stored);
    Driver driver(clock_);
    bool left = false;
    driver.decide = [&](const Image& last) -> cScriptedWindow::frame_t {
      if (left || Driver::Filled(last) < 0) return {};
      left = true;
      return {KEY_ESCAPE, 0, 0};
    };
    Play({"A::", "HIT=kt_2", "one"});
    EXPECT_TRUE(left) << c.stored;
    EXPECT_EQ(driver.frames.back(), c.start) << c.stored;
    EXPECT_EQ(Value("KESTRA"), c.start) << c.stored;
    EXPECT_EQ(sound_.Take(), "4:SE_211 0: 4:sys_se10.ogg") << c.stored;
  }
}

// Each statement starts from nothing: one without a header, IMG= or HIT=
// takes no name, picture or answer of the one before.
TEST(KestraBlock, EachStatementStartsFromNothing) {
  cKestraBlock block;
  for (const char* line : {"Mei:v1:C1", "IMG=ev_lake", "HIT=kt_2", "one", "two", "Rin::", "three"})
    block.Add(line);
  ASSERT_EQ(block.statements.size(), 3u);
  std::vector<std::string> seen;
  for (const cKestraBlock::data_t& s : block.statements)
    seen.push_back(s.name + "|" + s.voice + "|" + s.code + "|" + s.image + "|" + s.hit + "|" + s.text);
  EXPECT_EQ(seen, std::vector<std::string>({"Mei|v1|C1|ev_lake|kt_2|one", "|||||two", "Rin|||||three"}));
}

// MODE=NoCancel (any case): Esc does nothing, a cancelled keyword list
// changes nothing, and the veil blinks over the empty part of the gauge.
TEST_F(KestraTest, NoCancelIgnoresEsc) {
  SetValue("KESTRA", 37);
  Driver driver(clock_);
  std::deque<cScriptedWindow::frame_t> plan = {{KEY_ESCAPE, 0, 0}, {}, {}, {KEY_RBUTTON_UP}, {KEY_RBUTTON_UP}, {}};
  driver.decide = [&](const Image& last) -> cScriptedWindow::frame_t {
    if (plan.empty() || (Driver::Filled(last) < 0 && !Driver::InList(last))) return {};
    const cScriptedWindow::frame_t f = plan.front();
    plan.pop_front();
    return f;
  };
  Play({"mode=noCANCEL", "A::", "hit=kt_0", "one"});
  EXPECT_TRUE(plan.empty());
  EXPECT_EQ(Value("KESTRA"), 37);
  EXPECT_EQ(Value("RESULT"), 0);
  EXPECT_EQ(sound_.Take(), "4:SE_211 0: 4:sys_se14.ogg 4:sys_se04.ogg");
  // Veiled: the empty part turns lighter than its own grey in some frames.
  int veiled = 0;
  for (size_t i = 0; i < driver.frames.size(); ++i)
    if (driver.frames[i] == 37) veiled += driver.ends[i] != kEmptyLook;
  EXPECT_GT(veiled, 0);
}

}  // namespace
