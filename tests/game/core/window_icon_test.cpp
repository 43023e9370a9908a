#include "core/WindowIcon.h"

#include <gtest/gtest.h>

namespace {

// At 32 pixels: the rounded corner (radius 0.18 of the side) leaves pixel
// (0,0) uncovered; the star (centre 0.5/0.53, inner radius 0.16) covers the
// middle; its top point lies at 0.11 of the side and its left arm's edge at
// 0.27 on the middle row, so (16,1) and (2,16) show only the square.
TEST(WindowIcon, SquareStarAndCorners) {
  const std::vector<std::uint32_t> icon = MakeWindowIcon(32);
  ASSERT_EQ(icon.size(), 32u * 32u);
  const struct {
    int x, y;
    std::uint32_t argb;
  } kCases[] = {
      {0, 0, 0x00000000},  {31, 31, 0x00000000}, {16, 16, 0xfff2c23c},
      {16, 1, 0xff203a66}, {2, 16, 0xff203a66},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(icon[std::size_t(c.y) * 32 + c.x], c.argb) << c.x << "," << c.y;
  // The star's edge is anti-aliased: some pixel lies between the two colours.
  bool between = false;
  for (std::uint32_t pixel : icon)
    between |= pixel >> 24 == 0xff && pixel != 0xfff2c23c && pixel != 0xff203a66;
  EXPECT_TRUE(between);
}

}  // namespace
