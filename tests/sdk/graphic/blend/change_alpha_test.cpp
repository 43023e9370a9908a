// ChangeAlpha: the mask's grey replaces the alpha, converted and cut or
// padded to the destination's size.

#include <gtest/gtest.h>

#include <stdexcept>

#include "BlendTestUtil.h"
#include "graphic/blend/ChangeAlpha.h"

using namespace blendtest;
using sdk::graphic::ChangeAlpha;

namespace {

// Runs ChangeAlpha and returns the message of the std::runtime_error it throws, or an empty string
// when it returns normally; exceptions of other types reach the test uncaught.
std::string ErrorOf(Image& dst, const Image& mask) {
  try {
    ChangeAlpha(dst, mask);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(ChangeAlpha, GrayMaskOfTheSameSizeReplacesAlphaOnly) {
  // The destination has depth 4 and is 5 x 3, so it has 15 pixels with the alpha in byte 0. The
  // mask is a depth-1 image of the same size, so mask byte i is the new alpha of pixel i.
  Image dst = MakeImage(4, 5, 3, [](int x, int y, int c) { return Noise(x, y, c, 1); });
  const Image mask = MakeImage(1, 5, 3, [](int x, int y, int) { return x * 40 + y; });
  const Bytes before = PixelsOf(dst);
  ChangeAlpha(dst, mask);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(dst.Data()[4 * i], mask.Data()[i]);
    // Bytes 1 to 3 of each pixel must keep the values saved in before; only byte 0 may change.
    for (int c = 1; c < 4; ++c) EXPECT_EQ(dst.Data()[4 * i + c], before[4 * i + c]);
  }
}

// The destination has depth 2, with alpha in byte 0 and grey 9 in byte 1. Pixels the 60 x 40 mask
// covers take its grey, and every other pixel gets alpha 255 rather than keeping 7.
TEST(ChangeAlpha, SmallerMaskLeavesTheRestOpaque) {
  Image dst = MakeImage(2, 100, 100, [](int, int, int c) { return c == 0 ? 7 : 9; });
  const Image mask = MakeImage(1, 60, 40, [](int x, int y, int) { return (x + y) % 200; });
  ChangeAlpha(dst, mask);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x) {
      const std::uint8_t* p = dst.Data() + 2 * (y * 100 + x);
      ASSERT_EQ(p[0], x < 60 && y < 40 ? (x + y) % 200 : 255) << x << "," << y;
      ASSERT_EQ(p[1], 9);
    }
}

TEST(ChangeAlpha, MasksOfOtherDepthsGiveTheirGrey) {
  struct Case {
    int depth;
    Bytes pixel;
    int alpha;
  };
  // The expected alpha is the grey ChangeAlpha reads from one mask pixel: the second byte on depth
  // 2, and a value computed from the colour bytes on depths 3 and 4.
  const Case cases[] = {{2, {0, 200}, 200}, {3, {0, 0, 255}, 75}, {4, {0, 255, 0, 0}, 29}, {4, {9, 0, 255, 0}, 149}};
  for (const Case& c : cases) {
    Image dst = MakePixels(4, {1, 2, 3, 4});
    ChangeAlpha(dst, MakePixels(c.depth, c.pixel));
    EXPECT_EQ(PixelsOf(dst), (Bytes{static_cast<std::uint8_t>(c.alpha), 2, 3, 4})) << "mask depth " << c.depth;
  }
  // A larger mask is cut; its own pixels stay.
  Image dst = MakePixels(2, {0, 5});
  // This 4 x 4 mask is larger than the 1 x 1 destination, so only its first pixel is used. The
  // check below shows the mask itself is not written.
  const Image mask = MakeImage(3, 4, 4, [](int, int, int) { return 100; });
  ChangeAlpha(dst, mask);
  EXPECT_EQ(PixelsOf(dst), (Bytes{100, 5}));
  EXPECT_EQ(mask.Data()[0], 100);
}

TEST(ChangeAlpha, DestinationsWithoutAlphaAndEmptyImages) {
  Image bgr = MakePixels(3, {1, 2, 3});
  // A depth-3 destination has no alpha byte, so ChangeAlpha returns without changing it.
  ChangeAlpha(bgr, MakePixels(1, {0}));
  EXPECT_EQ(PixelsOf(bgr), (Bytes{1, 2, 3}));
  Image empty;
  EXPECT_EQ(ErrorOf(empty, Image()), "ChangeAlpha:156");
  EXPECT_EQ(ErrorOf(bgr, Image()), "ChangeAlpha:157");
  // An empty destination gives the same message whether or not the mask is empty, so the
  // destination is checked first.
  EXPECT_EQ(ErrorOf(empty, MakePixels(1, {0})), "ChangeAlpha:156");
}

TEST(ChangeAlpha, CopyToAlphaTouchesOnlyAlphaBytes) {
  std::uint8_t two[6] = {1, 2, 3, 4, 5, 6}, four[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::uint8_t grey[2] = {90, 91};
  // CopyToAlpha2 writes grey[i] into byte 2i, and CopyToAlpha4 writes it into byte 4i; no other
  // bytes change.
  sdk::graphic::CopyToAlpha2(two, grey, 2);
  sdk::graphic::CopyToAlpha4(four, grey, 2);
  EXPECT_EQ(Bytes(two, two + 6), (Bytes{90, 2, 91, 4, 5, 6}));
  EXPECT_EQ(Bytes(four, four + 8), (Bytes{90, 2, 3, 4, 91, 6, 7, 8}));
  // A count of 0 writes nothing, so two[0] keeps the 90 written above.
  sdk::graphic::CopyToAlpha2(two, grey, 0);
  EXPECT_EQ(two[0], 90);
}

}  // namespace
