/*
 * Checks SelectModes. It keeps only offered modes of at least 24 bits and at least 800 by 600, and
 * sorts them by pixel count, then by depth.
 */
#include <gtest/gtest.h>

#include "directx/DDrawImpl.h"

namespace {

using Mode = sdk::directx::DDraw::impl::mode_t;

TEST(DisplayModeTest, FilterAndSort) {
  struct Case {
    const char* name;
    std::vector<Mode> offered;
    std::vector<Mode> expected;
  };
  // Each mode is {bits, width, height}; 1280 × 1024 = 1310720 pixels sorts before 1600 × 900 =
  // 1440000, so area outranks width.
  const Case cases[] = {
      {"mixed list",
       {{32, 640, 480}, {16, 800, 600}, {32, 800, 600}, {24, 800, 600}, {32, 1024, 768}},
       {{24, 800, 600}, {32, 800, 600}, {32, 1024, 768}}},
      {"only 16 bits", {{16, 800, 600}, {16, 1024, 768}}, {}},
      {"pixel count before bits", {{24, 1024, 768}, {32, 800, 600}},
       {{32, 800, 600}, {24, 1024, 768}}},
      {"each bound on its own", {{24, 799, 600}, {24, 800, 599}, {23, 800, 600}, {24, 800, 600}},
       {{24, 800, 600}}},
      {"area, then bits", {{32, 1280, 1024}, {24, 1600, 900}, {24, 1280, 1024}},
       {{24, 1280, 1024}, {32, 1280, 1024}, {24, 1600, 900}}},
      {"nothing offered", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sdk::directx::DDraw::impl::SelectModes(c.offered), c.expected) << c.name;
  }
}

}  // namespace
