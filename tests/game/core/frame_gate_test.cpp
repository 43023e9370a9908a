// The gate in front of the window: which frames pass, and the rectangle of
// pixels that changed.
#include <gtest/gtest.h>

#include <vector>

#include "core/FrameGate.h"

namespace {

using sdk::directx::FrameRect;

sdk::graphic::Image Pattern(int depth, int width, int height) {
  sdk::graphic::Image image(depth, width, height);
  for (int i = 0; i < image.Size(); ++i) image.Data()[i] = static_cast<unsigned char>(i * 13 + 5);
  return image;
}

TEST(FrameGate, PassesChangedFramesWithTheBoundsOfTheChange) {
  struct pixel_t {
    int x, y, channel;
  };
  const struct {
    const char* what;
    std::vector<pixel_t> pixels;  // bytes flipped in a 3-byte 20 x 10 frame
    FrameRect changed;
  } cases[] = {
      {"first byte", {{0, 0, 0}}, {0, 0, 1, 1}},
      {"last byte", {{19, 9, 2}}, {19, 9, 1, 1}},
      {"middle channel of one pixel", {{7, 4, 1}}, {7, 4, 1, 1}},
      {"two corners of a box", {{3, 2, 2}, {11, 6, 0}}, {3, 2, 9, 5}},
      {"the left of a low row, the right of a high one", {{16, 1, 0}, {2, 8, 2}}, {2, 1, 15, 8}},
      {"a whole row", {{0, 5, 0}, {19, 5, 2}}, {0, 5, 20, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    cFrameGate gate;
    sdk::graphic::Image frame = Pattern(3, 20, 10);
    FrameRect changed;
    ASSERT_TRUE(gate.Pass(frame, changed));
    EXPECT_EQ(changed, (FrameRect{0, 0, 20, 10}));  // the first frame is new whole
    EXPECT_FALSE(gate.Pass(frame, changed));

    for (const pixel_t& p : c.pixels) frame.Data()[p.y * frame.Stride() + p.x * 3 + p.channel] ^= 0x40;
    changed = {};
    ASSERT_TRUE(gate.Pass(frame, changed));
    EXPECT_EQ(changed, c.changed);
    EXPECT_FALSE(gate.Pass(frame));  // the changed frame is the one kept now

    // Changed back: the same bounds again, from the frame kept.
    for (const pixel_t& p : c.pixels) frame.Data()[p.y * frame.Stride() + p.x * 3 + p.channel] ^= 0x40;
    changed = {};
    ASSERT_TRUE(gate.Pass(frame, changed));
    EXPECT_EQ(changed, c.changed);
  }
}

TEST(FrameGate, NewShapeEmptyFrameAndReset) {
  cFrameGate gate;
  FrameRect changed;
  EXPECT_FALSE(gate.Pass(sdk::graphic::Image(), changed));
  ASSERT_TRUE(gate.Pass(Pattern(3, 20, 10)));
  // Another depth or size with the same bytes is new whole.
  const struct {
    int depth, width, height;
  } shapes[] = {{4, 15, 10}, {3, 10, 20}, {1, 60, 10}};
  for (const auto& s : shapes) {
    ASSERT_TRUE(gate.Pass(Pattern(s.depth, s.width, s.height), changed));
    EXPECT_EQ(changed, (FrameRect{0, 0, s.width, s.height}));
  }
  EXPECT_FALSE(gate.Pass(Pattern(1, 60, 10)));
  gate.Reset();
  ASSERT_TRUE(gate.Pass(Pattern(1, 60, 10), changed));
  EXPECT_EQ(changed, (FrameRect{0, 0, 60, 10}));
}

}  // namespace
