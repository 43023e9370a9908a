#include <gtest/gtest.h>

#include "directx/GameWindow.h"

namespace {

using sdk::directx::FrameLayout;
using Point = FrameLayout::Point;

TEST(FrameLayout, FitsWithTheAspectKeptAndCentres) {
  struct Case {
    int outWidth, outHeight;
    bool fit;
    int x, y, width, height;
  };
  const Case cases[] = {
      {800, 600, true, 0, 0, 800, 600},      // same size: one to one
      {1920, 1080, false, 0, 0, 800, 600},   // windowed: one to one
      {1920, 1080, true, 240, 0, 1440, 1080},  // wide: bars left and right
      {1280, 1024, true, 0, 32, 1280, 960},  // tall: bars above and below
      {1600, 1200, true, 0, 0, 1600, 1200},  // twice the size
      {640, 480, true, 0, 0, 640, 480},      // shrunk
      {0, 0, true, 0, 0, 800, 600},          // unknown output size
      {1, 10000, true, 0, 4999, 1, 1},       // never below 1 x 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.outWidth << "x" << c.outHeight << " fit " << c.fit);
    const FrameLayout l = FrameLayout::Make(800, 600, c.outWidth, c.outHeight, c.fit);
    EXPECT_EQ(l.frameWidth, 800);
    EXPECT_EQ(l.frameHeight, 600);
    EXPECT_EQ(l.x, c.x);
    EXPECT_EQ(l.y, c.y);
    EXPECT_EQ(l.width, c.width);
    EXPECT_EQ(l.height, c.height);
  }
}

TEST(FrameLayout, PointsMapBothWaysAndBarsFallOutsideTheFrame) {
  const FrameLayout wide = FrameLayout::Make(800, 600, 1920, 1080, true);  // scale 1.8 at x 240
  EXPECT_EQ(wide.ToFrame({240, 0}), (Point{0, 0}));
  EXPECT_EQ(wide.ToFrame({1679, 1079}), (Point{799, 599}));
  EXPECT_EQ(wide.ToFrame({239, 500}).x, -1);     // the left bar: just outside
  EXPECT_EQ(wide.ToFrame({1680, 500}).x, 800);   // the right bar
  EXPECT_EQ(wide.ToFrame({0, 0}).x, -134);       // far into the bar, rounded down

  // Enlarged or one to one, every frame point comes back from the output.
  for (const FrameLayout& l : {wide, FrameLayout::Make(800, 600, 800, 600, true),
                               FrameLayout::Make(800, 600, 1600, 1200, true)}) {
    for (const Point p : {Point{0, 0}, Point{799, 599}, Point{400, 300}, Point{1, 598}}) {
      EXPECT_EQ(l.ToFrame(l.ToOutput(p)), p) << p.x << "," << p.y;
    }
  }
  // Twice the size: the middle of the two pixels, rounded down.
  EXPECT_EQ(FrameLayout::Make(800, 600, 1600, 1200, true).ToOutput({10, 20}), (Point{20, 40}));

  // Shrunk, each output pixel still names a frame pixel inside the frame.
  const FrameLayout small = FrameLayout::Make(800, 600, 640, 480, true);
  EXPECT_EQ(small.ToFrame({639, 479}), (Point{798, 598}));
  const Point back = small.ToOutput({799, 599});
  EXPECT_LE(back.x, 639);
  EXPECT_LE(back.y, 479);
}

}  // namespace
