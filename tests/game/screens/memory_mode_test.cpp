#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/TestCore.h"
#include "ListFixture.h"
#include "screens/MemoryMode.h"

namespace {

using sdk::graphic::Image;
using sdk::graphic::MakeLayer;

// Cells 100 x 100 from (50, 100); icons 40 x 40; the thumb 20 x 20 at
// (760, 100) on a track 300 long; buttons CANCEL, BACK, NEXT at y 550.
constexpr int kMemAreaX = 50, kMemAreaY = 100, kMemCell = 100;
constexpr int kBarX = 760, kBarY = 100, kTrack = 300;
constexpr std::uint32_t kPage = 0x203040, kThumb = 0xFFFF00, kNew = 0x00FFFF, kEmpty = 0x404040;
std::uint32_t MemColour(int k) { return 0x600000u | unsigned(k); }
int MemX(int cell) { return kMemAreaX + (cell % 7) * kMemCell + 5; }
int MemY(int cell) { return kMemAreaY + (cell / 7) * kMemCell + 5; }

class MemoryTest : public ListTest {
protected:
  void SetUp() override {
    ListTest::SetUp();
    std::string table = "mt_x only_two\n";
    for (int k = 0; k < 26; ++k) table += "mt_" + std::to_string(k) + " scr" + std::to_string(k) + " info" + std::to_string(k) + "\n";
    WriteText("sys_memories.txt", table);
    WriteList(true);
    std::vector<sdk::graphic::ImageSet> icons = {MakeLayer(SolidImage(3, 40, 40, kNew), 7, 7, "NEW"),
                                                 MakeLayer(SolidImage(3, 40, 40, kEmpty), 7, 7, "EMPTY")};
    for (int k = 0; k < kMemoryCount; ++k) {
      const std::string name = "mt_" + std::to_string(k);
      icons.push_back(MakeLayer(MaskImage(40, 40), 0, 0, name + "#mask"));
      icons.push_back(MakeLayer(SolidImage(3, 40, 40, MemColour(k)), 0, 0, name + "#normal"));
    }
    WriteMng("sys_memory_icon", icons);
    WriteMng("sys_memory_label", {MakeLayer(SolidImage(3, 5, 5, 0xFF00FF), 0, 0, "mt_0#label")});
    for (int k = 0; k < 26; ++k) SetValue("mt_" + std::to_string(k), 2);
  }
  void WriteList(bool trackMask) {
    std::vector<sdk::graphic::ImageSet> layers = {
        MakeLayer(SolidImage(3, 800, 600, kPage), 0, 0, "BASE"),
        MakeLayer(SolidImage(3, 10, 10, kCursor), 45, 95, "CURSOR"),
        MakeLayer(Image(1, 300, 20), 300, 500, "INFO"),
        MakeLayer(Image(1, kMemCell, kMemCell), kMemAreaX, kMemAreaY, "AREA"),
        MakeLayer(SolidImage(3, 20, 20, kThumb), kBarX, kBarY, "BAR"),
        MakeLayer(MaskImage(40, 40), 600, 550, "CANCEL#mask"),
        MakeLayer(MaskImage(40, 40), 650, 550, "BACK#mask"),
        MakeLayer(MaskImage(40, 40), 700, 550, "NEXT#mask"),
    };
    layers.push_back(trackMask ? MakeLayer(MaskImage(20, kTrack), kBarX, kBarY, "BAR#mask")
                               : MakeLayer(MaskImage(20, 20), kBarX, kBarY, "BAR#normal"));
    WriteMng("sys_memory_list", layers);
  }
  // The view's top as a frame shows it: the memory in the first cell.
  static int Top(const Image& frame) {
    for (int t : {0, 7, 14})
      if (PixelAt(frame, MemX(0), MemY(0)) == MemColour(t)) return t;
    return -1;
  }
  static int ThumbY(const Image& frame) {
    for (int y = 0; y < 600; ++y)
      if (PixelAt(frame, kBarX + 10, y) == kThumb) return y;
    return -1;
  }
};

// 26 memories: the wheel, Page Down and presses on the track's thirds move
// the view by rows (top 0, 7, 14, thumb at 100 + 280 t / 14); top 14 cannot
// go further and shows 14..25 (its second row five); a press on the third
// already shown does nothing. Each page change sounds "sys_se05.ogg".
TEST_F(MemoryTest, PagesByWheelAndByTheBarsThirds) {
  const int barX = kBarX + 10;
  const std::vector<cScriptedWindow::frame_t> frames = {
      {KEY_NONE, 0, 0}, {KEY_NONE},                           // build, top 0
      {KEY_WHEEL_DOWN}, {KEY_NONE}, {KEY_NONE},               // top 7
      {KEY_PAGE_DOWN}, {KEY_NONE}, {KEY_NONE},                // top 14
      {KEY_WHEEL_DOWN}, {KEY_LBUTTON_DOWN, barX, kBarY + 250}, // nothing
      {KEY_LBUTTON_DOWN, barX, kBarY + 150}, {KEY_NONE}, {KEY_NONE},  // middle: 7
      {KEY_WHEEL_UP}, {KEY_NONE}, {KEY_NONE},                 // top 0
      {KEY_LBUTTON_DOWN, barX, kBarY + 299}, {KEY_NONE}, {KEY_NONE},  // lower: 14
      {KEY_LBUTTON_DOWN, barX, kBarY + 1}, {KEY_NONE}, {KEY_ESCAPE},  // upper: 0
  };
  for (const auto& f : frames) window_.Add(f);
  cMemoryMode::OpenBrowse();
  EXPECT_EQ(window_.Remaining(), 0u);
  EXPECT_EQ(sound_.Take(), "4:sys_se05.ogg 4:sys_se05.ogg 4:sys_se05.ogg 4:sys_se05.ogg 4:sys_se05.ogg "
                           "4:sys_se05.ogg 4:sys_se04.ogg");
  const int tops[] = {0, 0, 7, 7, 14, 14, 14, 14, 7, 7, 0, 0, 14, 14, 0};
  ASSERT_EQ(window_.Frames().size(), std::size(tops));
  for (size_t i = 0; i < std::size(tops); ++i) {
    EXPECT_EQ(Top(window_.Frames()[i]), tops[i]) << i;
    EXPECT_EQ(ThumbY(window_.Frames()[i]), kBarY + 280 * tops[i] / 14) << i;
  }
  const Image& last = window_.Frames()[5];  // top 14
  EXPECT_EQ(PixelAt(last, MemX(11), MemY(11)), MemColour(25));
  EXPECT_EQ(PixelAt(last, MemX(12), MemY(12)), kPage);
}

// Locked (0) shows "EMPTY" and new (1) "NEW", at the cell's corner without
// their layer places; a locked memory takes the focus but shows no cursor
// and cannot be picked; the replay form then closes with "RESULT" 1.
TEST_F(MemoryTest, LockedMemoryCannotBePicked) {
  SetValue("mt_3", 0);
  SetValue("mt_4", 1);
  SetValue("RESULT", 7);
  window_.Add(KEY_NONE, 0, 0);
  window_.Add(KEY_NONE, MemX(3), MemY(3));
  window_.Add(KEY_LBUTTON_DOWN, MemX(3), MemY(3));
  window_.Add(KEY_ENTER);
  window_.Add(KEY_ESCAPE);
  cMemoryMode::OpenSelect(false);
  EXPECT_EQ(window_.Remaining(), 0u);
  EXPECT_EQ(sound_.Take(), "4:sys_se04.ogg");
  EXPECT_EQ(Value("RESULT"), 1);
  const Image& frame = window_.Frames().at(1);
  EXPECT_EQ(PixelAt(frame, MemX(3), MemY(3)), kEmpty);
  EXPECT_EQ(PixelAt(frame, MemX(4), MemY(4)), kNew);
  EXPECT_EQ(PixelAt(frame, MemX(5), MemY(5)), MemColour(5));
  EXPECT_EQ(PixelAt(frame, 45 + 3 * kMemCell + 1, 96), kPage);  // no cursor on the locked one
}

// The word "memory" alone, while a memory is new, offers no way out: the
// cancel keys do nothing until the program quits, and "RESULT" becomes 1.
TEST_F(MemoryTest, ReplayFormCannotBeClosedWhileAMemoryIsNew) {
  SetValue("mt_4", 1);
  for (eKeyCode key : {KEY_NONE, KEY_ESCAPE, KEY_TAB, KEY_BACKSPACE, KEY_RBUTTON_UP}) window_.Add(key, 610, 560);
  Line("memory", "");
  EXPECT_EQ(sound_.Take(), "");
  EXPECT_EQ(window_.Frames().size(), 4u);
  EXPECT_EQ(Value("RESULT"), 1);
}

// The focused memory shows its info text (the table's third word, not its
// script) at "INFO", 300 wide.
TEST_F(MemoryTest, FocusShowsTheInfoText) {
  window_.Add(KEY_NONE, 0, 0);
  window_.Add(KEY_NONE, MemX(3), MemY(3));
  window_.Add(KEY_ESCAPE);
  cMemoryMode::OpenBrowse();
  ASSERT_EQ(window_.Frames().size(), 2u);
  ASSERT_NE(PrintedInfoHash("info3", 300, 500, kPage), PrintedInfoHash("scr3", 300, 500, kPage));
  EXPECT_EQ(InfoAreaHash(window_.Frames()[0], 300, 500), PrintedInfoHash("info3", 300, 500, kPage));
}

// A track without a mask has no length: a press on it is ignored.
TEST_F(MemoryTest, PressOnATrackWithoutMaskIsIgnored) {
  WriteList(false);
  window_.Add(KEY_NONE, 0, 0);
  window_.Add(KEY_LBUTTON_DOWN, kBarX + 10, kBarY + 5);
  window_.Add(KEY_NONE);
  window_.Add(KEY_ESCAPE);
  cMemoryMode::OpenBrowse();
  EXPECT_EQ(sound_.Take(), "4:sys_se04.ogg");
  EXPECT_EQ(window_.Remaining(), 0u);
}

// "memory": a name becomes new (still notice when it was locked); "open"
// and "keep" open it and its "$" twin ("open" with the animated notice when
// it was not yet opened). "open" or "keep" on a name whose twin is not
// declared writes neither.
TEST_F(MemoryTest, WordSetsStatesAndShowsNotices) {
  std::vector<sdk::graphic::ImageSet> layers = {MakeLayer(Image(1, 1, 1), 500, 300, "ICON")};
  for (int k = 0; k < 8; ++k)
    layers.push_back(MakeLayer(SolidImage(3, 20, 20, 0x100000u * (k + 1)), 500, 300, "ICON" + std::to_string(k)));
  WriteMng("sys_memory_get", layers);
  for (int k : {0, 2, 6, 7}) SetValue("mt_" + std::to_string(k), 0);
  SetValue("mt_1", 2);
  SetValue("mt_5", 1);
  const struct {
    const char* params;
    const char* name;
    int value, twin;
    std::uint32_t lastPixel;  // at the icon's place in the notice's last frame; 0: no notice
  } cases[] = {
      {"mt_0", "mt_0", 1, 0, 0x100000u},      // still: frame 0 to the end
      {"mt_1 more", "mt_1", 1, 0, 0},         // opened back to new, no notice
      {"open mt_2", "mt_2", 2, 2, MemColour(2)},
      {"OPEN mt_2", "mt_2", 2, 2, 0},
      {"open mt_5", "mt_5", 2, 2, MemColour(5)},
      {"Keep mt_6", "mt_6", 2, 2, 0},
      {"open", "mt_7", 0, 0, 0},
  };
  // Some 450 frames of the notice each: only the icon's pixel of the last
  // one is kept.
  struct IconWindow : TickingWindow {
    using TickingWindow::TickingWindow;
    void Present(const Image& frame) override {
      TickingWindow::Present(frame);
      lastPixel = PixelAt(frame, 505, 305);
    }
    std::uint32_t lastPixel = 0;
  };
  for (const auto& c : cases) {
    IconWindow window(clock_);
    window.KeepFrames(false);
    window.AddIdle(500);
    Line("memory", c.params);
    EXPECT_EQ(Value(c.name), c.value) << c.params;
    EXPECT_EQ(Value(std::string("$") + c.name), c.twin) << c.params;
    EXPECT_EQ(sound_.Take(), c.lastPixel ? "4:SE_040" : "") << c.params;
    if (c.lastPixel) {
      ASSERT_GT(window.PresentCount(), 0u) << c.params;
      EXPECT_EQ(window.lastPixel, c.lastPixel) << c.params;
    } else {
      EXPECT_EQ(window.PresentCount(), 0u) << c.params;
    }
  }
  EXPECT_ANY_THROW(Line("memory", "open mt_lone"));
  EXPECT_EQ(Value("mt_lone"), 0);
  EXPECT_ANY_THROW(Line("memory", "keep mt_lone"));
  EXPECT_EQ(Value("mt_lone"), 0);
}

// Memory 5 ("scr5") picked in the replay form, opened by the word "memory",
// by "command MEMORY" and by the MEMORY button of the menu opened on the map:
// the replay's first page comes on screen in a turn of its own, also when it
// is the script's first line; after the replay the script goes on with the
// line after the word (or after the map's block), and an "if" there sees
// RESULT 0.
TEST_F(MemoryTest, ReplayResumesTheScriptAfterTheWordThatOpenedIt) {
  // The map: place A with its icon; the menu: the MEMORY button 100 x 20 at
  // (500, 100).
  WriteMng("sys_m", {MakeLayer(SolidImage(1, 1, 1, 0), 100, 100, "POS1on1")});
  WriteMng("sys_mi", {MakeLayer(MaskImage(40, 40), 0, 0, "A#mask")});
  WriteMng("sys_menu", {MakeLayer(SolidImage(3, 300, 600, 0x0000C0), 0, 0, "BASE"),
                        MakeLayer(MaskImage(100, 20), 500, 100, "MEMORY#mask")});
  Config.noSystemScriptStaging = 1;
  cSystemCommand::Instance();
  const std::vector<cScriptedWindow::frame_t> pick = {
      {KEY_NONE, 0, 0}, {KEY_NONE, MemX(5), MemY(5)}, {KEY_LBUTTON_DOWN, MemX(5), MemY(5)}};
  const struct {
    const char* opener;
    std::vector<cScriptedWindow::frame_t> before;  // the frames before the list's
  } cases[] = {
      {".memory\n", {}},
      {".command MEMORY\n", {}},
      {".map\nFILE=sys_m\nICON=sys_mi\nA\n\n", {{KEY_RBUTTON_UP, 0, 0}, {KEY_LBUTTON_DOWN, 550, 110}}},
  };
  const std::vector<std::string> pages = {"Memory page.", "After the replay list A.", "Second page B."};
  for (const char* memory : {"; memory 5\nMemory page.\n", "Memory page.\n"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.opener << memory);
      TimedWindow window;
      for (const auto& f : c.before) window.Add(f);
      for (const auto& f : pick) window.Add(f);
      window.AddIdle(static_cast<int>(pages.size()));  // one input step per page shown
      TestCore core;
      core.showPages = true;
      struct installed_t {
        explicit installed_t(cGameCore* core) { cGameCore::Install(core); }
        ~installed_t() { cGameCore::Install(nullptr); }
      } installed(&core);
      core.scripts["_init"] = std::string(c.opener) + ".if RESULT\nCancelled.\nAfter the replay list A.\n\nSecond page B.\n";
      core.scripts["scr5"] = memory;
      core.ScriptExecution::Load("_init");
      core.Run();
      EXPECT_EQ(window.Remaining(), 0u);
      EXPECT_EQ(core.AllLines(), pages);
      EXPECT_EQ(core.ShownLines(), pages);
      EXPECT_FALSE(core.IsRunning());
      cModeBase::ResetFlags();
    }
  }
}

}  // namespace
