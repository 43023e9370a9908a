#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "ScreenFixture.h"
#include "data/GameParam.h"
#include "graphic/blend/Blend.h"
#include "screens/MenuMode.h"

namespace {

using sdk::graphic::MakeLayer;

constexpr std::uint32_t kBeneath = 0x101010, kCover = 0x0000C0;
constexpr int kCoverW = 300;
constexpr int kButtonX = 500, kButtonY = 100, kButtonStep = 40, kButtonW = 100, kButtonH = 20;
const char* const kButtons[] = {"SAVE", "LOAD", "CONFIG", "KEYWORD", "MEMORY", "TITLE", "QUIT"};

// Button i's normal colour.
std::uint32_t Colour(int i) { return 0x200000u * (i + 1) + 0x40; }

class MenuModeTest : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Config.noSystemScriptStaging = 1;
    sdk::graphic::BlendFill(ScreenImage, kBeneath);
    std::vector<sdk::graphic::ImageSet> layers = {MakeLayer(SolidImage(3, kCoverW, 600, kCover), 40, 40, "BASE")};
    for (int i = 0; i < 7; ++i) {
      const std::string title = kButtons[i];
      const int y = kButtonY + kButtonStep * i;
      layers.push_back(MakeLayer(MaskImage(kButtonW, kButtonH), kButtonX, y, title + "#mask"));
      layers.push_back(MakeLayer(SolidImage(3, kButtonW, kButtonH, Colour(i)), kButtonX, y, title + "#normal"));
    }
    WriteMng("sys_menu", layers);
  }
  // The centre of button i.
  static std::pair<int, int> Centre(int i) {
    return {kButtonX + kButtonW / 2, kButtonY + kButtonStep * i + kButtonH / 2};
  }
  // The left edge of button i in a frame, or -1 when it is not on it.
  static int LeftEdge(const sdk::graphic::Image& frame, int i) {
    const int y = kButtonY + kButtonStep * i + kButtonH / 2;
    for (int x = 0; x < kScreenWidth; ++x)
      if (PixelAt(frame, x, y) == Colour(i)) return x;
    return -1;
  }
};

// A window that presses Esc during the slide-in (ignored) and again 400 ms
// after the menu opened (it closes).
class SlideWindow : public TimedWindow {
public:
  explicit SlideWindow(std::uint32_t opened) : opened_(opened) { QuitWhenDone(false); }
  bool Pump() override {
    const std::uint32_t e = GetTickMs() - opened_;
    if (Remaining() == 0) Add(e < 200 || e > 400 ? KEY_ESCAPE : KEY_NONE);
    return TimedWindow::Pump();
  }

private:
  std::uint32_t opened_;
};

// Button i is drawn 500 - 2 e - 50 i pixels right of its place (e the
// milliseconds since opening), never left of it, until the first frame past
// 250 ms; then the buttons are spots at their places. Esc meanwhile does
// nothing.
TEST_F(MenuModeTest, ButtonsSlideInOver250ms) {
  Config.noSystemScriptStaging = 0;
  const std::uint32_t opened = GetTickMs();
  SlideWindow window(opened);
  cMenuMode::Open(false);
  EXPECT_EQ(sound_.Take(), "4:sys_se04.ogg");

  size_t end = 0;
  for (; end < window.Frames().size(); ++end) {
    const int e = static_cast<int>(window.ticks[end] - opened);
    const int t = 500 - 2 * e;
    for (int i = 0; i < 7; ++i) {
      const int x = kButtonX + std::max(t - 50 * i, 0);
      EXPECT_EQ(LeftEdge(window.Frames()[end], i), x < kScreenWidth ? x : -1) << "frame " << end << " button " << i;
    }
    if (t < 0) break;
  }
  ASSERT_LT(end, window.Frames().size());
  ASSERT_GT(end, 0u);
  EXPECT_GT(window.ticks[end] - opened, 250u);
  EXPECT_LE(window.ticks[end - 1] - opened, 250u);
  // Over the screen beneath: the cover, then the buttons at home as spots.
  const auto& last = window.Frames().back();
  EXPECT_GT(window.ticks.back() - opened, 400u);
  EXPECT_EQ(PixelAt(last, 10, 10), kCover);
  EXPECT_EQ(PixelAt(last, kCoverW + 10, 10), kBeneath);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(LeftEdge(last, i), kButtonX);
}

// The focus runs round the buttons; an arrow with the pointer over none puts
// it on CONFIG, the lowest spot number.
TEST_F(MenuModeTest, FocusRing) {
  window_.Add(KEY_DOWN, 0, 0);
  for (eKeyCode key : {KEY_UP, KEY_UP, KEY_UP, KEY_DOWN, KEY_ESCAPE}) window_.Add(key);
  cMenuMode::Open(false);
  const std::vector<std::pair<int, int>> moves = {Centre(2), Centre(1), Centre(0), Centre(6), Centre(0)};
  EXPECT_EQ(window_.PointerMoves(), moves);
  EXPECT_EQ(sound_.Take(), "4:sys_se04.ogg");
}

TEST_F(MenuModeTest, KeysThatCloseIt) {
  for (eKeyCode key : {KEY_ESCAPE, KEY_TAB, KEY_BACKSPACE, KEY_RBUTTON_UP, KEY_F1}) {
    cScriptedWindow window;
    window.Add(key);
    window.Add(KEY_NONE);
    cMenuMode::Open(false);
    EXPECT_EQ(window.Remaining(), 1u) << "key " << int(key);
    EXPECT_EQ(sound_.Take(), "4:sys_se04.ogg") << "key " << int(key);
  }
}

// TITLE answered no leaves the menu open and goes on as a system command it
// does not know (ending auto mode); a button's screen opens over the menu,
// which stays open.
TEST_F(MenuModeTest, TitleAnsweredNoAndNestedScreens) {
  std::vector<std::string> asked;
  SetYesNoHook([&](const std::string& text, const std::string& caption) {
    asked.push_back(text + "|" + caption);
    return false;
  });
  ExecuteSystemCommand(SystemCommand::AUTO);
  sound_.Take();
  // An empty keyword list.
  std::filesystem::create_directories(dir_ / "system");
  std::ofstream(dir_ / "system" / "sys_keywords.txt") << "\n";
  for (const char* set : {"sys_keyword_list", "sys_keyword_icon", "sys_keyword_label"})
    WriteMng(set, {sdk::graphic::MakeLayer(sdk::graphic::Image(1, 1, 1), 0, 0, "BASE")});
  const auto title = Centre(5), keyword = Centre(3);
  window_.Add(KEY_LBUTTON_DOWN, title.first, title.second);
  window_.Add(KEY_LBUTTON_DOWN, keyword.first, keyword.second);
  window_.Add(KEY_ESCAPE);  // closes the keyword list
  window_.Add(KEY_ESCAPE);  // and then the menu
  cMenuMode::Open(false);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], std::string("回到主画面吗？            ") + "|" + "Kestra? Kestra!");
  EXPECT_FALSE(IsAutoMode());
  EXPECT_EQ(sound_.Take(), "4:sys_se14.ogg 4:sys_se04.ogg 4:sys_se04.ogg");
  EXPECT_EQ(window_.Remaining(), 0u);
}

// MEMORY opens the memories list: from the map its replay form (closed
// without a pick, "RESULT" 1), from elsewhere the browsing one ("RESULT"
// untouched). Either way the menu stays open beneath.
TEST_F(MenuModeTest, MemoryFromTheMapOpensTheReplayForm) {
  std::filesystem::create_directories(dir_ / "system");
  std::ofstream(dir_ / "system" / "sys_memories.txt") << "\n";
  for (const char* set : {"sys_memory_list", "sys_memory_icon", "sys_memory_label"})
    WriteMng(set, {sdk::graphic::MakeLayer(sdk::graphic::Image(1, 1, 1), 0, 0, "BASE")});
  cGameParam* param = cGameParam::Instance();
  const int savedResult = param->Evaluate("RESULT");
  for (const auto& [fromMap, result] : {std::pair{true, 1}, std::pair{false, 7}}) {
    param->Set("RESULT", 7);
    const auto memory = Centre(4);
    cScriptedWindow window;
    window.Add(KEY_LBUTTON_DOWN, memory.first, memory.second);
    window.Add(KEY_NONE);
    window.Add(KEY_ESCAPE);  // closes the list
    window.Add(KEY_ESCAPE);  // and then the menu
    cMenuMode::Open(fromMap);
    EXPECT_EQ(window.Remaining(), 0u) << fromMap;
    EXPECT_EQ(param->Evaluate("RESULT"), result) << fromMap;
    EXPECT_EQ(sound_.Take(), "4:sys_se14.ogg 4:sys_se04.ogg 4:sys_se04.ogg") << fromMap;
  }
  param->Set("RESULT", savedResult);
}

}  // namespace
