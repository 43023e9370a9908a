#pragma once
// Shared set-up of the keyword, memory and mini-game tests: the screen
// fixture, game variables declared once per process in slots 700..741 that
// no other test uses (keywords kt_0..kt_9,
// memories mt_0..mt_29 with their "$" twins, "KESTRA") and set back to 0
// afterwards, and the text tables written into the data folder.
#include <filesystem>
#include <fstream>
#include <string>

#include "ScreenFixture.h"
#include "graphic/ImageInfo.h"
#include "graphic/blend/Blend.h"
#include "graphic/glyph/GlyphPrint.h"
#include "data/GameParam.h"
#include "mode/ScreenFont.h"
#include "screens/ScreenCommands.h"

inline constexpr int kKeywordCount = 10;
// The keyword list written by WriteKeywordData: first cell at (100, 100),
// cells 80 x 90; icons 40 x 40 at the cell's corner; the cursor 10 x 10 at
// (95, 95) on the first cell; info at (300, 400), 300 wide; cancel at
// (700, 500); labels 30 x 10 at (10 i, 20).
inline constexpr int kAreaX = 100, kAreaY = 100, kCellW = 80, kCellH = 90;
inline constexpr std::uint32_t kBase = 0x102030, kCursor = 0x00FF00, kActive = 0xC0C0C0;
inline std::uint32_t IconColour(int i) { return 0x400000u | (unsigned(i) << 8); }
inline int CellX(int j) { return kAreaX + (j % 7) * kCellW; }
inline int CellY(int j) { return kAreaY + (j / 7) * kCellH; }

// A window whose every input step takes 2 + extra ms: 1 ms of the step, 1
// of the scripted pump and `extra` here (10 ms in all by default).
class TickingWindow : public TimedWindow {
public:
  explicit TickingWindow(cManualClock& clock, int extra = 8) : clock_(clock), extra_(extra) {}
  bool Pump() override {
    clock_.Advance(extra_);
    return TimedWindow::Pump();
  }

private:
  cManualClock& clock_;
  int extra_;
};
// The hash of a list's info area: 300 x 30 from (x, y) of the frame.
inline std::uint64_t InfoAreaHash(const sdk::graphic::Image& frame, int x, int y) {
  sdk::graphic::Image area(3, 300, 30);
  sdk::graphic::BlendBlt(area, frame, 0, 0, 300, 30, x, y);
  return HashOf(area);
}
// The same of a frame of `background` where the lists' info printer wrote
// `text` at (x, y), 300 wide.
inline std::uint64_t PrintedInfoHash(const char* text, int x, int y, std::uint32_t background) {
  sdk::graphic::Image expected(3, 800, 600);
  sdk::graphic::BlendFill(expected, background);
  sdk::graphic::GlyphPrint printer(&expected);
  printer.lineWidth = 300;
  printer.SetHeight(20);
  printer.SetFace(kScreenFace);
  printer.SetBold(false);
  printer.outline = true;
  printer.Print(x, y, text);
  return InfoAreaHash(expected, x, y);
}

inline constexpr int kMemoryCount = 30;

class ListTest : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    cKeywordCommand::Instance();
    cMemoryCommand::Instance();
    cGameParam* param = cGameParam::Instance();
    if (param->TryEvaluate("kt_0", -1000) == -1000) {
      for (int i = 0; i < kKeywordCount; ++i)
        Line("data", ("L" + std::to_string(700 + i) + " kt_" + std::to_string(i)).c_str());
      for (int i = 0; i < kMemoryCount; ++i) {
        Line("data", ("L" + std::to_string(710 + i) + " mt_" + std::to_string(i)).c_str());
        Line("data", ("G" + std::to_string(710 + i) + " mt_" + std::to_string(i)).c_str());
      }
      Line("data", "L740 KESTRA");
      // A memory whose "$" twin is not declared.
      Line("data", "L741 mt_lone");
    }
    result_ = param->Evaluate("RESULT");
    ResetVariables();
  }
  void TearDown() override {
    ResetVariables();
    cGameParam::Instance()->Set("RESULT", result_);
    ScreenTest::TearDown();
  }
  static void ResetVariables() {
    cGameParam* param = cGameParam::Instance();
    for (int i = 0; i < kKeywordCount; ++i) param->Set(("kt_" + std::to_string(i)).c_str(), 0);
    for (int i = 0; i < kMemoryCount; ++i) {
      param->Set(("mt_" + std::to_string(i)).c_str(), 0);
      param->Set(("$mt_" + std::to_string(i)).c_str(), 0);
    }
    param->Set("KESTRA", 0);
    param->Set("mt_lone", 0);
  }
  // The keyword table (kt_0..kt_8, info "info<i>", with a one-word line and
  // a line of more words) and the list's frame sets.
  void WriteKeywordData() {
    using sdk::graphic::Image;
    using sdk::graphic::MakeLayer;
    std::string table = "kt_x\n";
    for (int i = 0; i < 9; ++i)
      table += "kt_" + std::to_string(i) + "\tinfo" + std::to_string(i) + (i == 4 ? " more words" : "") + "\r\n";
    WriteText("sys_keywords.txt", table);
    WriteMng("sys_keyword_list", {MakeLayer(SolidImage(3, 800, 600, kBase), 0, 0, "BASE"),
                                  MakeLayer(SolidImage(3, 10, 10, kCursor), 95, 95, "CURSOR"),
                                  MakeLayer(MaskImage(40, 40), 700, 500, "CANCEL#mask"),
                                  MakeLayer(Image(1, 300, 20), 300, 400, "INFO"),
                                  MakeLayer(Image(1, kCellW, kCellH), kAreaX, kAreaY, "AREA"),
                                  MakeLayer(Image(1, 1, 1), 0, 0, "LABEL")});
    std::vector<sdk::graphic::ImageSet> icons, labels;
    for (int i = 0; i < kKeywordCount; ++i) {
      const std::string name = "kt_" + std::to_string(i);
      icons.push_back(MakeLayer(MaskImage(40, 40), 0, 0, name + "#mask"));
      icons.push_back(MakeLayer(SolidImage(3, 40, 40, IconColour(i)), 0, 0, name + "#normal"));
      icons.push_back(MakeLayer(SolidImage(3, 40, 40, kActive), 0, 0, name + "#active"));
      labels.push_back(MakeLayer(SolidImage(3, 30, 10, 0x800000 | unsigned(i)), 10 * i, 20, name + "#label"));
    }
    WriteMng("sys_keyword_icon", icons);
    WriteMng("sys_keyword_label", labels);
  }
  static int Value(const std::string& name) { return cGameParam::Instance()->Evaluate(name.c_str()); }
  static void SetValue(const std::string& name, int value) { cGameParam::Instance()->Set(name.c_str(), value); }
  void WriteText(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(dir_ / "system");
    std::ofstream(dir_ / "system" / name, std::ios::binary) << text;
  }

private:
  int result_ = 0;
};
