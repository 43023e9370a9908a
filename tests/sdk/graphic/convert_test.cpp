/*
 * Checks Convert between the four depths, numbered 1 to 4 as Gray, AlphaGray, BGR and ABGR, first
 * one pixel at a time and then over a whole image. Alpha is the first byte in AlphaGray and ABGR.
 * Colour becomes a weighted grey level, alpha is dropped when the target has none and set to 255
 * when the source has none. Same-depth conversion makes a separate copy, and bad input throws.
 */
#include <gtest/gtest.h>

#include "GraphicTestUtil.h"
#include "graphic/Convert.h"
#include "graphic/ImageUtil.h"

using namespace sdk::graphic;
using graphic_test::Bytes;
using graphic_test::ErrorOf;
using graphic_test::Pixels;

namespace {

// A 1x1 image of the given depth filled from bytes, which must hold exactly one pixel of that
// depth.
Image OnePixel(int depth, const Bytes& bytes) {
  Image image(depth, 1, 1);
  std::copy(bytes.begin(), bytes.end(), image.Data());
  return image;
}

}  // namespace

TEST(Convert, EveryDepthPair) {
  // Source pixels: grey 90; grey 90 at alpha 10; BGR (255, 0, 0) pure blue;
  // ABGR alpha 10, pure red.
  const Bytes sources[4] = {{90}, {10, 90}, {255, 0, 0}, {10, 0, 0, 255}};
  const Bytes expected[4][4] = {
      // to Gray
      {{90}, {90}, {29}, {75}},
      // to AlphaGray
      {{255, 90}, {10, 90}, {255, 29}, {10, 75}},
      // to BGR
      {{90, 90, 90}, {90, 90, 90}, {255, 0, 0}, {0, 0, 255}},
      // to ABGR
      {{255, 90, 90, 90}, {10, 90, 90, 90}, {255, 255, 0, 0}, {10, 0, 0, 255}},
  };
  // to and from run over the depth numbers and index sources and expected at one less.
  for (int to = 1; to <= 4; ++to) {
    for (int from = 1; from <= 4; ++from) {
      const Image src = OnePixel(from, sources[from - 1]);
      const Image out = Convert(src, to);
      EXPECT_EQ(out.Depth(), to);
      EXPECT_EQ(Pixels(out), expected[to - 1][from - 1]) << to << " <- " << from;
    }
  }
}

TEST(Convert, GreyLevels) {
  // Blue, green and red alone give 29, 149 and 75, while white still reaches 255 and black stays
  // 0.
  const std::pair<Bytes, int> cases[] = {
      {{255, 0, 0}, 29}, {{0, 255, 0}, 149}, {{0, 0, 255}, 75}, {{255, 255, 255}, 255}, {{0, 0, 0}, 0}};
  for (const auto& [bgr, grey] : cases) EXPECT_EQ(Convert(OnePixel(BGR, bgr), Gray).Data()[0], grey);
  const Image white = OnePixel(ABGR, {10, 255, 255, 255});
  // Alpha passes unchanged into AlphaGray; the grey value is not scaled by it.
  EXPECT_EQ(Pixels(Convert(white, AlphaGray)), (Bytes{10, 255}));
  EXPECT_EQ(Pixels(Convert(white, Gray)), (Bytes{255}));
}

TEST(Convert, WholeRunAndRoundTripThroughGray) {
  Image src(ABGR, 3, 2);
  // The cast wraps i * 37, giving a spread of byte values.
  for (int i = 0; i < src.Size(); ++i) src.Data()[i] = static_cast<unsigned char>(i * 37);
  const Image back = Convert(Convert(src, Gray), ABGR);
  ASSERT_TRUE(SameShape(back, src));
  for (int p = 0; p < 6; ++p) {
    const unsigned char* s = src.Data() + p * 4;
    const unsigned char* d = back.Data() + p * 4;
    // GreyLevel takes red, green, blue, which are bytes 3, 2 and 1 of an ABGR pixel. The round
    // trip keeps that grey and sets alpha to 255.
    const unsigned char grey = GreyLevel(s[3], s[2], s[1]);
    EXPECT_EQ(Bytes(d, d + 4), (Bytes{255, grey, grey, grey})) << p;
  }
}

TEST(Convert, SameDepthIsASeparateCopy) {
  Image src = OnePixel(BGR, {1, 2, 3});
  Image copy = Convert(src, BGR);
  // Writing the copy must not reach the source's pixels.
  copy.Data()[0] = 99;
  EXPECT_EQ(Pixels(src), (Bytes{1, 2, 3}));
}

TEST(Convert, Errors) {
  // An invalid source is a logic error raised by Convert itself.
  EXPECT_EQ(ErrorOf<std::logic_error>([] { Convert(Image(), Gray); }), "Convert:41");
  // Depths 5 and 0 are outside 1 to 4, so creating the target image throws.
  EXPECT_EQ(ErrorOf<std::runtime_error>([] { Convert(Image(Gray, 1, 1), 5); }), "Image::Create:58");
  EXPECT_EQ(ErrorOf<std::runtime_error>([] { Convert(Image(Gray, 1, 1), 0); }), "Image::Create:58");
}
