#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "data/GameParam.h"
#include "screens/MapMode.h"

namespace {

using sdk::graphic::MakeLayer;

class MapModeTest : public ScreenTest {
protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Config.autoMoveCursor = 0;
    if (cGameParam::Instance()->TryEvaluate("mm_zero", -12345) == -12345) Line("data", "L955 mm_zero");
    // The map: the anchors of 1 and 2 of 2 places shown, and place A on its
    // own at (500, 400); the icon set: places A, B, C, 40 x 40 at (0, 0).
    WriteMng("sys_m", {MakeLayer(SolidImage(1, 1, 1, 0), 100, 100, "POS1on2"),
                       MakeLayer(SolidImage(1, 1, 1, 0), 300, 100, "POS2on2"),
                       MakeLayer(MaskImage(40, 40), 500, 400, "A#mask")});
    std::vector<sdk::graphic::ImageSet> icons;
    for (const char* name : {"A", "B", "C"}) icons.push_back(MakeLayer(MaskImage(40, 40), 0, 0, std::string(name) + "#mask"));
    WriteMng("sys_mi", icons);
  }
  void TearDown() override {
    cGameParam::Instance()->Set("mm_zero", 0);
    ScreenTest::TearDown();
  }
  int Run(const std::vector<const char*>& lines, std::pair<int, int> click) {
    cModeBase::ResetFlags();
    run_.emplace();
    run_->Add(KEY_LBUTTON_DOWN, click.first, click.second);
    cMapMode mode;
    for (const char* line : lines) mode.AddLine(line);
    mode.Run();
    return cGameParam::Instance()->Evaluate("RESULT");
  }
  std::optional<TimedWindow> run_;
};

// Places keep their block numbers when one is left out; with ICON they stand
// on the anchors of their rank among those shown. A condition may hold '='
// on a line with ':'; FILE drops the places before it.
TEST_F(MapModeTest, PlacesAnchorsAndNumbers) {
  const std::vector<const char*> icon = {"FILE=sys_m", "ICON=sys_mi", "A", "B::mm_zero == 1", "C"};
  struct Case {
    std::vector<const char*> lines;
    std::pair<int, int> click;
    int result;
  } cases[] = {
      {icon, {120, 120}, 1},
      {icon, {320, 120}, 3},
      {icon, {520, 420}, 0},  // no place there with ICON
      {{"Z", "FILE=sys_m", "A"}, {520, 420}, 1},
      {{"FILE=sys_m", "A", "FILE = sys_m"}, {520, 420}, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.lines, c.click), c.result) << c.lines.back() << " " << c.click.first;
  }
}

}  // namespace
