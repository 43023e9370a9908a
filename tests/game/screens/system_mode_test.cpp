#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "data/GameParam.h"
#include "graphic/blend/Blend.h"
#include "screens/SystemMode.h"

namespace {

using sdk::graphic::ImageSet;
using sdk::graphic::MakeLayer;

constexpr std::uint32_t kBack = 0x101010, kNormal = 0x2040A0, kDisabled = 0x505050, kLocked = 0x603030;
constexpr int kW = 40, kH = 20;

// Button n (0..5) of a 3 x 2 grid: 40 x 20 at (100 + 60 (n % 3), 100 + 40 (n / 3)).
std::pair<int, int> ButtonAt(int n) { return {100 + 60 * (n % 3), 100 + 40 * (n / 3)}; }
std::pair<int, int> Centre(std::pair<int, int> corner) { return {corner.first + kW / 2, corner.second + kH / 2}; }
// Digit d: 10 x 12 (the "4" 14 wide) of colour 0x400000 + d at (500, 50).
std::uint32_t DigitColour(int d) { return 0x400000u + d; }

void AddButton(std::vector<ImageSet>& layers, const std::string& title, int x, int y) {
  layers.push_back(MakeLayer(MaskImage(kW, kH), x, y, title + "#mask"));
  layers.push_back(MakeLayer(SolidImage(3, kW, kH, kNormal), x, y, title + "#normal"));
  layers.push_back(MakeLayer(SolidImage(3, kW, kH, kDisabled), x, y, title + "#disable"));
}

class SystemModeTest : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Config.autoMoveCursor = 0;
    cGameParam* param = cGameParam::Instance();
    for (const char* declaration : {"L951 sm_zero", "L952 sm_value", "F953 sm_cg", "G954 ゲームクリア", "F956 sm_v",
                                    "F957 sm_va", "F958 sm_vb", "F959 sm_vc"}) {
      const std::string name = std::string(declaration).substr(5);
      const std::string stored = declaration[0] == 'G' ? "$" + name : declaration[0] == 'F' ? "@" + name : name;
      if (param->TryEvaluate(stored.c_str(), -12345) == -12345) Line("data", declaration);
    }
    sdk::graphic::BlendFill(ScreenImage, kBack);

    std::vector<ImageSet> layers;
    for (int n = 0; n < 6; ++n) AddButton(layers, "B" + std::to_string(n), ButtonAt(n).first, ButtonAt(n).second);
    AddButton(layers, "RET", 300, 300);
    for (int d = 0; d < 10; ++d)
      layers.push_back(MakeLayer(SolidImage(3, d == 4 ? 14 : 10, 12, DigitColour(d)), 500, 50, std::to_string(d)));
    // The picture gallery's page buttons, both on one place.
    for (int p = 0; p < 2; ++p) AddButton(layers, "PAGE" + std::to_string(p), 600, 500);
    layers.push_back(MakeLayer(SolidImage(1, 1, 1, 0), 100, 300, "CG00"));
    // The music gallery: rows, knob and track.
    for (int r = 0; r < 20; ++r)
      layers.push_back(MakeLayer(MaskImage(kW, kH), 20 + 50 * (r % 2), 50 + 25 * (r / 2),
                                 "POS" + std::string(r < 10 ? "0" : "") + std::to_string(r)));
    // The knob's layer stands 50 below the track's top.
    layers.push_back(MakeLayer(SolidImage(3, 10, 20, 0xE0E000), 700, 150, "BAR"));
    layers.push_back(MakeLayer(MaskImage(10, 220), 700, 100, "BAR#mask"));
    AddButton(layers, "NEXT", 300, 560);
    AddButton(layers, "BACK", 360, 560);
    WriteMng("sys_t", layers);

    std::vector<ImageSet> second = {MakeLayer(MaskImage(kW, kH), 0, 0, "EMPTY#mask"),
                                    MakeLayer(SolidImage(3, kW, kH, kNormal), 0, 0, "EMPTY#normal"),
                                    MakeLayer(SolidImage(3, kW, kH, kLocked), 0, 0, "EMPTY#disable")};
    WriteMng("sys_t2", second);
  }
  void TearDown() override {
    cGameParam* param = cGameParam::Instance();
    for (const char* name : {"sm_zero", "sm_value", "@sm_cg", "$ゲームクリア", "@sm_v", "@sm_va", "@sm_vb", "@sm_vc"})
      param->Set(name, 0);
    ScreenTest::TearDown();
  }

  // Runs a block over the given frames (the window then quits); "RESULT".
  int Run(const std::vector<std::string>& lines, const std::vector<cScriptedWindow::frame_t>& frames) {
    cModeBase::ResetFlags();
    sdk::graphic::BlendFill(ScreenImage, kBack);
    run_.reset();
    run_.emplace();
    for (const auto& f : frames) run_->Add(f);
    cSystemMode mode;
    mode.AddLine("OPEN:sys_t");
    for (const std::string& line : lines) mode.AddLine(line.c_str());
    mode.Run();
    return cGameParam::Instance()->Evaluate("RESULT");
  }
  // Thirteen pictures, the game cleared: two pages, the first slot showing
  // BG0 (open) on page 0 and sm_cg (locked) on page 1.
  static std::vector<std::string> GalleryBlock() {
    std::vector<std::string> block = {"OPEN2:sys_t2"};
    for (int i = 0; i < 12; ++i) block.push_back("CGSPOT:BG" + std::to_string(i) + ":1");
    block.push_back("CGSPOT:sm_cg:1");
    cGameParam::Instance()->Set("$ゲームクリア", 1);
    return block;
  }
  static cScriptedWindow::frame_t Click(std::pair<int, int> at) { return {KEY_LBUTTON_DOWN, at.first, at.second}; }
  static cScriptedWindow::frame_t Key(eKeyCode key) { return {key}; }
  const sdk::graphic::Image& Last() { return run_->Frames().back(); }
  const std::vector<sdk::graphic::Image>& Frames() { return run_->Frames(); }

  std::optional<TimedWindow> run_;
};

// Buttons: numbers without digits read 0, keys and fields are trimmed, a
// false condition makes no spot, a false enable condition disables it.
TEST_F(SystemModeTest, SpotLinesAndPicks) {
  struct Case {
    const char* line;
    int button;
    int result;
    std::uint32_t drawn;  // the button's colour on the last frame
  } cases[] = {
      {"SPOT:0:B0", 0, 0, kNormal},
      {"SPOT:START:B0", 0, 0, kNormal},
      {" spot : 1 : B1", 1, 1, kNormal},
      {"SPOT:1:B1:", 1, 1, kNormal},
      {"SPOT:3:B3:sm_zero", 3, -1, kBack},
      {"SPOT:3:B3::sm_zero", 3, -1, kDisabled},
      {"SPOT:3:B3:sm_zero + 1:sm_zero + 1", 3, 3, kNormal},
      {"SPOT 3 B3", 3, -1, kBack},
      {"WHATEVER:3:B3", 3, -1, kBack},
  };
  for (const Case& c : cases) {
    sound_.Take();
    const int result = Run({c.line}, {Click(Centre(ButtonAt(c.button)))});
    EXPECT_EQ(result, c.result) << c.line;
    EXPECT_EQ(sound_.Take(), c.result >= 0 ? "4:sys_se02.ogg" : "") << c.line;
    if (c.result < 0) {
      const auto [x, y] = ButtonAt(c.button);
      EXPECT_EQ(PixelAt(Last(), x + 1, y + 1), c.drawn) << c.line;
    }
  }
}

// BASE draws a layer (unless its condition is 0) under everything; ANIME
// places an animation at a layer's position, or at its own without one.
TEST_F(SystemModeTest, BaseAndAnimeLines) {
  constexpr std::uint32_t kAnime = 0x00F000;
  WriteMng("sys_ta", {MakeLayer(SolidImage(3, 10, 10, kAnime), 5, 5, "1")});
  struct Case {
    const char* line;
    int x, y;  // a pixel and its colour
    std::uint32_t colour;
  } cases[] = {
      {"BASE:B2#normal", 222, 102, kNormal}, {"BASE:B2#normal:sm_zero", 222, 102, kBack},
      {"ANIME:sys_ta:B4#normal", 167, 147, kAnime}, {"ANIME:sys_ta:NONE", 7, 7, kAnime},
      {"ANIME:sys_ta:B4#normal", 7, 7, kBack},
  };
  for (const Case& c : cases) {
    Run({c.line}, {Key(KEY_NONE), Key(KEY_NONE)});
    EXPECT_EQ(PixelAt(Last(), c.x, c.y), c.colour) << c.line << " at " << c.x << "," << c.y;
  }
}

// The cancel button: Esc and a click on it end the screen with -1.
TEST_F(SystemModeTest, CancelSpotEndsTheScreen) {
  for (const auto& frame : {Key(KEY_ESCAPE), Click({320, 310})}) {
    sound_.Take();
    EXPECT_EQ(Run({"SPOT:CANCEL:RET", "SPOT:0:B0"}, {frame, Click(Centre(ButtonAt(0)))}), -1);
    EXPECT_EQ(sound_.Take(), "4:sys_se04.ogg");
  }
  // Without one, Esc opens the settings (its sound; with no display the
  // sheet only logs that it cannot show) and the screen stays.
  struct no_display_t {
    std::string saved[2];
    bool had[2] = {};
    const char* names[2] = {"DISPLAY", "WAYLAND_DISPLAY"};
    no_display_t() {
      for (int i = 0; i < 2; ++i)
        if (const char* v = std::getenv(names[i])) {
          had[i] = true;
          saved[i] = v;
          unsetenv(names[i]);
        }
    }
    ~no_display_t() {
      for (int i = 0; i < 2; ++i)
        if (had[i]) setenv(names[i], saved[i].c_str(), 1);
    }
  } noDisplay;
  EXPECT_EQ(Run({"SPOT:0:B0"}, {Key(KEY_ESCAPE), Click(Centre(ButtonAt(0)))}), 0);
  EXPECT_EQ(sound_.Take(), "4:sys_se05.ogg 4:sys_se02.ogg");
}

// KEYMAP:0:3:2 over six buttons: the arrows from a hovered button, then
// Enter, pick the button reached; 16 is the cancel button.
TEST_F(SystemModeTest, KeyMapLinksTheGrid) {
  std::vector<std::string> block = {"SPOT:CANCEL:RET", "KEYMAP:0:3:2"};
  for (int n = 0; n < 6; ++n) block.push_back("SPOT:" + std::to_string(n) + ":B" + std::to_string(n));
  struct Case {
    int from;
    eKeyCode key;
    int result;
  } cases[] = {
      {0, KEY_LEFT, -1}, {0, KEY_UP, -1}, {5, KEY_RIGHT, -1}, {5, KEY_DOWN, -1},
      {2, KEY_RIGHT, 3}, {3, KEY_UP, 0},  {1, KEY_DOWN, 4},   {3, KEY_LEFT, 2},
  };
  for (const Case& c : cases) {
    const auto [x, y] = Centre(ButtonAt(c.from));
    EXPECT_EQ(Run(block, {{KEY_NONE, x, y}, {c.key}, {KEY_ENTER}}), c.result)
        << c.from << " key " << int(c.key);
  }
  // A grid too large to link is left alone, and the block goes on.
  EXPECT_EQ(Run({"KEYMAP:0:100000:100000", "SPOT:0:B0"}, {Click(Centre(ButtonAt(0)))}), 0);
}

// PROG draws value x 100 / total in digit layers from the last digit
// leftwards by the widths drawn; the product is taken in 64 bits.
TEST_F(SystemModeTest, ProgDrawsThePercentage) {
  struct Case {
    const char* line;
    std::vector<std::pair<int, int>> digits;  // (x, digit) expected; nothing else in the row
  } cases[] = {
      {"PROG:7:29", {{486, 2}, {500, 4}}},          // 24: the "2" left of the wider "4"
      {"PROG:0:29", {{500, 0}}},
      {"PROG:1:0", {}},
      {"PROG:2147483647:2147483647", {{480, 1}, {490, 0}, {500, 0}}},
      {"PROG:-7:29", {}},  // -24: no layer "-4"
  };
  for (const Case& c : cases) {
    Run({c.line}, {Key(KEY_NONE)});
    std::vector<std::uint32_t> expected(80, kBack), seen;
    for (const auto& [x, d] : c.digits)
      for (int i = 0; i < (d == 4 ? 14 : 10); ++i) expected[x - 440 + i] = DigitColour(d);
    for (int x = 440; x < 520; ++x) seen.push_back(PixelAt(Last(), x, 55));
    EXPECT_EQ(seen, expected) << c.line;
  }
}

// Thirteen pictures make two pages: the page buttons stand 40 apart, Page
// Down and Up turn the pages within range only, with "sys_se05.ogg".
TEST_F(SystemModeTest, PictureGalleryPages) {
  const std::vector<std::string> block = GalleryBlock();
  const auto slot = std::make_pair(100 + 5, 300 + 5);
  struct Step {
    eKeyCode key;
    const char* sound;
    std::uint32_t slotColour;  // page 0 shows BG0 (open), page 1 sm_cg (locked)
  } steps[] = {
      {KEY_PAGE_UP, "", kNormal},
      {KEY_PAGE_DOWN, "4:sys_se05.ogg", kLocked},
      {KEY_PAGE_DOWN, "", kLocked},
      {KEY_PAGE_UP, "4:sys_se05.ogg", kNormal},
  };
  std::vector<cScriptedWindow::frame_t> frames;
  for (const Step& s : steps) frames.push_back(Key(s.key));
  frames.push_back(Key(KEY_NONE));
  sound_.Take();
  Run(block, frames);
  // Frame k shows the page after step k - 1.
  ASSERT_EQ(Frames().size(), frames.size());
  for (size_t k = 0; k < std::size(steps); ++k)
    EXPECT_EQ(PixelAt(Frames()[k + 1], slot.first, slot.second), steps[k].slotColour) << k;
  EXPECT_EQ(sound_.Take(), "4:sys_se05.ogg 4:sys_se05.ogg");
  // Page 0's button 40 left of its layer (and disabled on page 0), page 1's on it.
  EXPECT_EQ(PixelAt(Frames()[0], 560 + 1, 501), kDisabled);
  EXPECT_EQ(PixelAt(Frames()[0], 600 + 1, 501), kNormal);
}

// A click on a page button turns to its page, the last one included, with
// "sys_se05.ogg"; the button of the page shown is disabled. The gallery stays
// open throughout.
TEST_F(SystemModeTest, PictureGalleryPageButtons) {
  const std::vector<std::string> block = GalleryBlock();
  const auto slot = std::make_pair(100 + 5, 300 + 5);
  const std::pair<int, int> page0 = {560 + 20, 510}, page1 = {600 + 20, 510};
  struct Step {
    std::pair<int, int> click;
    std::uint32_t slotColour;  // page 0 shows BG0 (open), page 1 sm_cg (locked)
  } steps[] = {
      {page1, kLocked},
      {page1, kLocked},
      {page0, kNormal},
      {page0, kNormal},
      {page1, kLocked},
  };
  std::vector<cScriptedWindow::frame_t> frames;
  for (const Step& s : steps) frames.push_back(Click(s.click));
  frames.push_back(Key(KEY_NONE));
  sound_.Take();
  Run(block, frames);
  ASSERT_EQ(Frames().size(), frames.size()) << "the gallery closed";
  for (size_t k = 0; k < std::size(steps); ++k)
    EXPECT_EQ(PixelAt(Frames()[k + 1], slot.first, slot.second), steps[k].slotColour) << k;
  EXPECT_EQ(sound_.Take(), "4:sys_se05.ogg 4:sys_se05.ogg 4:sys_se05.ogg");
  EXPECT_EQ(PixelAt(Frames()[1], page1.first, page1.second), kDisabled);
  EXPECT_EQ(PixelAt(Frames()[1], page0.first, page0.second), kNormal);
}

// A music list of exactly twenty entries does not scroll: its knob stays at
// the top and a press on the bar changes nothing; 25 entries scroll by four
// up to 8, where the knob ends its travel (220 - 20) below its layer (150).
// A press above the knob's layer lists from 0, not from a negative entry.
TEST_F(SystemModeTest, MusicListScrolling) {
  auto block = [](int count) {
    std::vector<std::string> lines = {"SPOT:CANCEL:RET"};
    for (int j = 0; j < count; ++j) lines.push_back("BGMSPOT:T" + std::to_string(j) + ":TT");
    return lines;
  };
  auto knobY = [](const sdk::graphic::Image& frame) {
    for (int y = 0; y < 600; ++y)
      if (PixelAt(frame, 705, y) == 0xE0E000) return y;
    return -1;
  };
  sound_.Take();
  Run(block(20), {Click({705, 300}), Key(KEY_PAGE_DOWN), Key(KEY_NONE)});
  for (const auto& frame : Frames()) EXPECT_EQ(knobY(frame), 150);
  EXPECT_EQ(sound_.Take(), "");

  Run(block(25), {Key(KEY_PAGE_DOWN), Key(KEY_PAGE_DOWN), Key(KEY_PAGE_DOWN), Key(KEY_NONE)});
  std::vector<int> knob;
  for (const auto& frame : Frames()) knob.push_back(knobY(frame));
  // top 0, 4 (4 x 200 / 5 = 160), 8 (320, at most 200), and no further.
  EXPECT_EQ(knob, (std::vector<int>{150, 310, 350, 350}));
  EXPECT_EQ(sound_.Take(), "4:sys_se05.ogg 4:sys_se05.ogg");
  // (110 - 150) x 5 / 200 = -1: the list stays at 0, entry 0 on row 0.
  Run(block(25), {Click({705, 110}), Click({25, 55})});
  EXPECT_EQ(sound_.Take(), "0:T0");
}

// NEXT on the last track plays the first, BACK on the first the last; a
// row plays its track; without "BGM102" nothing plays at the start.
TEST_F(SystemModeTest, MusicTrackButtons) {
  const std::vector<std::string> block = {"BGMSPOT:T0:TT", "BGMSPOT:BGM102:TT", "BGMSPOT:T2:TT"};
  sound_.Take();
  // NEXT, NEXT, BACK, BACK, then row 1 (the current track, disabled) and row 0.
  Run(block, {Click({310, 570}), Click({310, 570}), Click({370, 570}), Click({370, 570}), Click({75, 55}),
              Click({25, 55})});
  EXPECT_EQ(sound_.Take(), "0:BGM102 0:T2 0:T0 0:T2 0:BGM102 0:T0");
  Run({"BGMSPOT:T0:TT", "BGMSPOT:T1:TT"}, {Click({370, 570})});
  EXPECT_EQ(sound_.Take(), "0:T1");
}

// CGPROG writes value x 100 / total (64 bits) and a bar of that share into
// its base layer, which shows over the button while it has the focus: base
// 60 x 20 at (200, 400), digits 4 x 6 with the last at (230, 402), bar 40 x 4
// at (205, 415).
TEST_F(SystemModeTest, CgProgLabelsTheFocusedButton) {
  constexpr std::uint32_t kBar = 0x00C0C0;
  auto digitColour = [](int d) { return 0x800000u + 0x10u * d; };  // apart by more than blending shifts
  std::vector<ImageSet> layers = {MakeLayer(SolidImage(4, 60, 20, 0), 200, 400, "P"),
                                  MakeLayer(SolidImage(3, 40, 4, kBar), 205, 415, "P_")};
  for (int d = 0; d < 10; ++d) layers.push_back(MakeLayer(SolidImage(3, 4, 6, digitColour(d)), 230, 402, "P" + std::to_string(d)));
  WriteMng("sys_t3", layers);
  struct Case {
    const char* line;
    std::vector<std::pair<int, int>> digits;  // (x in the base, digit)
    int bar;                                  // columns of bar
  } cases[] = {
      {"CGPROG:0:P:1:2", {{26, 5}, {30, 0}}, 20},
      {"CGPROG:0:P:2147483647:2147483647", {{22, 1}, {26, 0}, {30, 0}}, 40},
      {"CGPROG:0:P:1:0", {}, 0},
  };
  for (const Case& c : cases) {
    const auto [x, y] = Centre(ButtonAt(0));
    Run({"OPEN2:sys_t3", "SPOT:0:B0", c.line}, {{KEY_NONE, x, y}, {KEY_NONE}});
    std::vector<std::uint32_t> row, expected(60, kBack), bar, expectedBar(60, kBack);
    for (const auto& [at, d] : c.digits)
      for (int i = 0; i < 4; ++i) expected[at + i] = digitColour(d);
    for (int i = 0; i < c.bar; ++i) expectedBar[5 + i] = kBar;
    // Drawn through the label's alpha, a colour may be off by one or two.
    auto snap = [&](std::uint32_t colour) {
      std::vector<std::uint32_t> known = {kBack, kBar};
      for (int d = 0; d < 10; ++d) known.push_back(digitColour(d));
      for (std::uint32_t k : known) {
        bool near = true;
        for (int shift : {0, 8, 16}) near &= std::abs(int((colour >> shift) & 0xFF) - int((k >> shift) & 0xFF)) <= 2;
        if (near) return k;
      }
      return colour;
    };
    for (int i = 0; i < 60; ++i) {
      row.push_back(snap(PixelAt(Last(), 200 + i, 404)));
      bar.push_back(snap(PixelAt(Last(), 200 + i, 416)));
    }
    EXPECT_EQ(row, expected) << c.line;
    EXPECT_EQ(bar, expectedBar) << c.line;
  }
}

// The viewer steps through the unlocked variants with Enter and returns
// after the last; a background that cannot be loaded does not count, so the
// letters run on; an entry of no variants returns at once.
TEST_F(SystemModeTest, ViewerShowsTheUnlockedVariants) {
  const std::uint32_t colours[] = {0x00A000, 0x0000B0, 0xC00000, 0xD0D000};  // a, b, c, d
  for (int v = 0; v < 4; ++v) {
    const std::string letter(1, char('a' + v));
    WritePng("image/visual", "sm_v" + letter, SolidImage(3, 800, 600, colours[v]));
    if (v != 1) WritePng("image/back", "BGsm" + letter, SolidImage(3, 800, 600, colours[v]));
  }
  Config.noEffects = 1;  // each picture at once, without its fade
  cGameParam* param = cGameParam::Instance();
  for (const char* flag : {"@sm_v", "@sm_va", "@sm_vc"}) param->Set(flag, 1);
  param->Set("$ゲームクリア", 1);
  struct Case {
    const char* line;
    std::vector<std::uint32_t> shown;  // full-screen colours, in order
  } cases[] = {
      {"CGSPOT:sm_v:3", {colours[0], colours[2]}},
      {"CGSPOT:BGsm:3", {colours[0], colours[2], colours[3]}},
      {"CGSPOT:sm_v:0", {}},
  };
  for (const Case& c : cases) {
    // The click opens the viewer, Enter once per variant shown, then the
    // gallery again.
    std::vector<cScriptedWindow::frame_t> frames = {Click({110, 305})};
    for (size_t k = 0; k <= c.shown.size(); ++k) {
      for (int i = 0; i < 20; ++i) frames.push_back(Key(KEY_NONE));
      if (k < c.shown.size()) frames.push_back(Key(KEY_ENTER));
    }
    sound_.Take();
    Run({"OPEN2:sys_t2", c.line}, frames);
    std::vector<std::uint32_t> shown;
    for (const auto& frame : Frames()) {
      const std::uint32_t centre = PixelAt(frame, 400, 300);
      const bool picture = std::find(std::begin(colours), std::end(colours), centre) != std::end(colours);
      if (picture && PixelAt(frame, 0, 0) == centre && (shown.empty() || shown.back() != centre))
        shown.push_back(centre);
    }
    EXPECT_EQ(shown, c.shown) << c.line;
    // The opening sound and one per variant left; the gallery shows again.
    std::string sounds = "4:sys_se02.ogg";
    for (size_t k = 0; k < c.shown.size(); ++k) sounds += " 4:sys_se02.ogg";
    EXPECT_EQ(sound_.Take(), sounds) << c.line;
    EXPECT_EQ(PixelAt(Last(), 400, 300), kBack) << c.line;
  }
}

}  // namespace
