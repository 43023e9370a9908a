/*
 * Tests GetBitmapInfo and Blt. GetBitmapInfo hands back one shared record per pixel depth from 1
 * to 4 bytes, resized to the width and height of each call. Blt copies an Image of such a depth
 * onto an SDL surface at a given position. The cases check that the pitch is width times depth
 * with no padding, and the grey palette for depth 1. They also check how each depth's bytes become
 * colours, and the logic_error text Blt throws for a null target or an empty image.
 */
#include <gtest/gtest.h>
#include <SDL.h>

#include <stdexcept>
#include <string>

#include "directx/BitmapInfo.h"

namespace {

using sdk::graphic::Blt;
using sdk::graphic::GetBitmapInfo;
using sdk::graphic::Image;

TEST(BitmapInfoTest, DescribesEachDepth) {
  const sdk::graphic::BitmapInfo* info = GetBitmapInfo(3, 800, 600);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->bitCount, 24);
  EXPECT_EQ(info->format, SDL_PIXELFORMAT_BGR24);
  EXPECT_EQ(info->width, 800);
  EXPECT_EQ(info->height, 600);
  EXPECT_EQ(info->pitch, 2400);

  const auto* gray = GetBitmapInfo(1, 640, 480);
  EXPECT_EQ(GetBitmapInfo(1, 16, 16), gray);  // one record per depth, resized
  // The record is shared, so the pointer taken for 640 x 480 now describes 16 x 16.
  EXPECT_EQ(gray->width, 16);
  EXPECT_EQ(gray->pitch, 16);
  ASSERT_NE(gray->palette, nullptr);
  EXPECT_EQ(gray->palette[128].r, 128);
  EXPECT_EQ(gray->palette[128].g, 128);
  EXPECT_EQ(gray->palette[128].b, 128);

  // Pitch is width times depth: 3 × 4 = 12 here and 3 × 2 = 6 below, never rounded up to a
  // multiple of four.
  EXPECT_EQ(GetBitmapInfo(4, 3, 1)->pitch, 12);
  EXPECT_EQ(GetBitmapInfo(4, 3, 1)->format, SDL_PIXELFORMAT_RGBX8888);
  EXPECT_EQ(GetBitmapInfo(2, 3, 1)->pitch, 6);
  // Depths outside 1..4 have no record.
  EXPECT_EQ(GetBitmapInfo(0, 10, 10), nullptr);
  EXPECT_EQ(GetBitmapInfo(5, 10, 10), nullptr);
}

TEST(BitmapInfoTest, BltDrawsEveryDepthWithItsRealPitch) {
  struct Case {
    int depth;
    unsigned char pixel[4];  // bytes of one pixel in memory order
    Uint32 expected;         // RGB888 result
  };
  const Case cases[] = {
      {1, {0x80}, 0x808080},
      {2, {0x40, 0x90}, 0x904000},              // A, Y: red Y, green A
      {3, {0x01, 0x02, 0x03}, 0x030201},        // B, G, R
      {4, {0x77, 0x01, 0x02, 0x03}, 0x030201},  // A, B, G, R; alpha not shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    // 3 x 2 pixels: rows of 3 * depth bytes, not a multiple of 4 for most depths.
    Image image(c.depth, 3, 2);
    // The rows are packed, so the six pixels lie depth bytes apart with no gap between rows.
    for (int i = 0; i < 6; ++i) {
      std::copy(c.pixel, c.pixel + c.depth, image.Data() + i * c.depth);
    }
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 5, 4, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_NE(target, nullptr);
    // This background marks every pixel that Blt must leave untouched.
    SDL_FillRect(target, nullptr, 0x123456);
    // Drawn at (1, 1), the 3 x 2 image covers x 1..3 and y 1..2; (3, 2) is its last pixel, while
    // (4, 1) and (1, 3) lie just past it.
    Blt(target, image, 1, 1);
    auto at = [&](int x, int y) {
      // The pitch is in bytes, so dividing by 4 gives the 32-bit index; the mask drops the unused
      // top byte.
      return static_cast<Uint32*>(target->pixels)[y * target->pitch / 4 + x] & 0xFFFFFF;
    };
    EXPECT_EQ(at(1, 1), c.expected);
    EXPECT_EQ(at(3, 2), c.expected);
    EXPECT_EQ(at(0, 0), 0x123456u);
    EXPECT_EQ(at(4, 1), 0x123456u);
    EXPECT_EQ(at(1, 3), 0x123456u);
    SDL_FreeSurface(target);
  }
}

TEST(BitmapInfoTest, BltRefusesMisuse) {
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGB888);
  Image image(3, 2, 2);
  auto message = [](auto call) {
    try {
      call();
    } catch (const std::logic_error& e) {
      return std::string(e.what());
    }
    return std::string("no error");
  };
  // Each message is the function name followed by a number, and it is matched exactly.
  EXPECT_EQ(message([&] { Blt(nullptr, image, 0, 0); }), "graphic::Blt:39");
  EXPECT_EQ(message([&] { Blt(target, Image(), 0, 0); }), "graphic::Blt:40");
  SDL_FreeSurface(target);
}

}  // namespace
