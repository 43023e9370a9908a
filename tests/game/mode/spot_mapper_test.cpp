#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <utility>

#include "core/ScriptedWindow.h"
#include "data/Config.h"
#include "mode/GameBase.h"
#include "mode/SpotMapper.h"

namespace {

using sdk::graphic::Image;
using sdk::graphic::ImageSet;

ImageSet Layer(const char* title, int x, int y, int w, int h, uint8_t grey) {
  ImageSet layer;
  layer.image = Image(1, w, h);
  for (int i = 0; i < w * h; ++i) layer.image.Data()[i] = grey;
  layer.info.title = title;
  layer.info.x = x;
  layer.info.y = y;
  layer.info.width = w;
  layer.info.height = h;
  return layer;
}

class SpotMapperTest : public ::testing::Test {
protected:
  void SetUp() override {
    cModeBase::ResetFlags();
    window_.QuitWhenDone(false);
  }
  int FocusAt(cModeBase& mode, int x, int y) {
    window_.Add(KEY_NONE, x, y);
    EXPECT_TRUE(mode.Update());
    return mode.GetFocus();
  }
  cScriptedWindow window_;
};

TEST_F(SpotMapperTest, MapsStateLayersWithoutCaseAndWithOffset) {
  cGameBase mode;
  cSpotMapper mapper(&mode);
  auto& layers = mapper.GetLayers();
  layers.push_back(Layer("ok#MASK", 100, 50, 10, 10, 1));
  layers.push_back(Layer("", 0, 0, 800, 600, 1));        // untitled: ignored
  layers.push_back(Layer("ok#maskx", 0, 0, 800, 600, 1));  // no suffix match
  layers.push_back(Layer("OK#normal", 300, 300, 10, 10, 1));
  mapper.SetSpotAt("ok", 22, 10, 0);
  EXPECT_EQ(FocusAt(mode, 110, 55), 22);  // mask at (110, 50)
  EXPECT_EQ(FocusAt(mode, 105, 55), 0);
  EXPECT_EQ(FocusAt(mode, 5, 5), 0);

  // Two layers of one state title: mapping keeps the last, queries the first.
  layers.push_back(Layer("ok#mask", 400, 400, 10, 10, 1));
  mapper.SetSpot("ok", 23);
  EXPECT_EQ(FocusAt(mode, 405, 405), 23);
  EXPECT_EQ(FocusAt(mode, 105, 55), 0);  // 23 replaced its first mask
  int pos[2] = {-1, -1}, size[2] = {-1, -1};
  ASSERT_TRUE(mapper.GetRect("OK#Mask", pos, size));
  EXPECT_EQ(pos[0], 100);
  EXPECT_EQ(size[0], 10);

  // A missing title leaves the outputs untouched.
  Image image;
  int keep[2] = {7, 8};
  EXPECT_FALSE(mapper.GetImagePos("nothing", image, keep));
  EXPECT_EQ(keep[0], 7);
  EXPECT_EQ(keep[1], 8);
  EXPECT_FALSE(image.IsValid());
}

// SetSpots maps every name in one pass, as SetSpot each would: bases and
// suffixes in any letter case, a layer of another base left alone.
TEST_F(SpotMapperTest, SetSpotsMapsEveryName) {
  cGameBase mode;
  cSpotMapper mapper(&mode);
  auto& layers = mapper.GetLayers();
  layers.push_back(Layer("one#Mask", 10, 10, 10, 10, 1));
  layers.push_back(Layer("TWO#normal", 100, 10, 10, 10, 1));
  layers.push_back(Layer("three#mask", 200, 10, 10, 10, 1));
  layers.push_back(Layer("#mask", 300, 10, 10, 10, 1));
  layers.push_back(Layer("One#MASK", 400, 10, 10, 10, 1));  // the last of one title wins
  const cSpotMapper::spot_name_t names[] = {{"ONE", 22}, {"two", 23}, {"", 24}};
  mapper.SetSpots(names, std::size(names));
  EXPECT_EQ(FocusAt(mode, 405, 15), 22);
  EXPECT_EQ(FocusAt(mode, 15, 15), 0);
  EXPECT_EQ(FocusAt(mode, 105, 15), 23);
  EXPECT_EQ(FocusAt(mode, 205, 15), 0);
  EXPECT_EQ(FocusAt(mode, 305, 15), 24);
}

// Each suffix gives its state: "#normal" drawn unfocused, "#active" focused
// with "#label" over it, "#disable" disabled.
TEST_F(SpotMapperTest, EachSuffixGivesItsState) {
  const auto colour = [](const char* title, int x, uint8_t grey) {
    ImageSet layer = Layer(title, x, 100, 10, 10, grey);
    layer.image = Image(3, 10, 10);
    std::fill(layer.image.Data(), layer.image.Data() + layer.image.Size(), grey);
    return layer;
  };
  cGameBase mode;
  cSpotMapper mapper(&mode);
  auto& layers = mapper.GetLayers();
  layers.push_back(Layer("ok#mask", 100, 100, 10, 10, 1));
  layers.push_back(colour("ok#normal", 100, 0x10));
  layers.push_back(colour("ok#active", 100, 0x20));
  layers.push_back(colour("ok#disable", 100, 0x30));
  layers.push_back(colour("ok#label", 200, 0x40));
  mapper.SetSpot("ok", 22);
  mode.SetShowLabel(true);
  // The spot's and the label's places as drawn.
  const auto drawn = [&mode] {
    Image target(3, 300, 200);
    std::fill(target.Data(), target.Data() + target.Size(), 0);
    mode.DrawSpots(target);
    const auto at = [&target](int x) { return int(target.Data()[105 * target.Stride() + x * 3]); };
    return std::make_pair(at(105), at(205));
  };
  EXPECT_EQ(FocusAt(mode, 5, 5), 0);
  EXPECT_EQ(drawn(), std::make_pair(0x10, 0));
  EXPECT_EQ(FocusAt(mode, 105, 105), 22);
  EXPECT_EQ(drawn(), std::make_pair(0x20, 0x40));
  mode.EnableSpot(22, false);
  EXPECT_EQ(drawn(), std::make_pair(0x30, 0));
}

TEST_F(SpotMapperTest, SystemSpotsTakeTheirCommandNumbers) {
  cGameBase mode;
  cSpotMapper mapper(&mode);
  mapper.GetLayers().push_back(Layer("QSAVE#normal", 0, 0, 10, 10, 1));
  mapper.GetLayers().push_back(Layer("cancel#mask", 20, 0, 10, 10, 1));
  mode.MapSystemSpots(mapper);
  window_.Add(KEY_LBUTTON_DOWN, 5, 5);
  window_.Add(KEY_LBUTTON_DOWN, 25, 5);
  ASSERT_TRUE(mode.Update());
  EXPECT_EQ(mode.GetCommand(), 10);
  ASSERT_TRUE(mode.Update());
  EXPECT_EQ(mode.GetCommand(), 16);
}

// Frame sets may place layers anywhere in the range of int: a layer's
// position plus an offset saturates, and neither the hit test nor the
// pointer's move to a spot's centre wraps around. (The scripted pointer
// takes no negative place.)
TEST_F(SpotMapperTest, PositionsAtTheEndsOfTheIntRangeSaturate) {
  struct config_guard {
    cConfig saved = Config;
    ~config_guard() { Config = saved; }
  } guard;
  Config.autoMoveCursor = 1;
  cGameBase mode;
  cSpotMapper mapper(&mode);
  mapper.GetLayers().push_back(Layer("far#mask", INT_MAX - 5, 100, 10, 10, 1));
  mapper.GetLayers().push_back(Layer("low#mask", INT_MIN, INT_MIN + 5, 10, 10, 1));
  mapper.SetSpotAt("far", 22, 100, -95);    // stored at (INT_MAX, 5)
  mapper.SetSpotAt("low", 23, -100, -100);  // stored at (INT_MIN, INT_MIN)
  mode.SetFocusLink(22, KEY_DOWN, 23);
  mode.FocusFirstSpot();
  // The centre of 22: INT_MAX + 5 saturates.
  ASSERT_EQ(window_.PointerMoves(), (std::vector<std::pair<int, int>>{{INT_MAX, 10}}));
  EXPECT_EQ(FocusAt(mode, INT_MAX, 9), 22);
  EXPECT_EQ(FocusAt(mode, INT_MAX - 1, 9), 0);
  EXPECT_EQ(FocusAt(mode, INT_MAX, 15), 0);
  // Far from both: the distance to 23 lies beyond the range of int.
  EXPECT_EQ(FocusAt(mode, 100, 5), 0);
  EXPECT_EQ(FocusAt(mode, 0, 0), 0);
}

}  // namespace
