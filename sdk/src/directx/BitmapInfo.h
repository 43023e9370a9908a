// How SDL reads an image's pixel memory, and drawing a whole image onto an
// SDL surface.
#pragma once

#include <cstdint>

#include "graphic/Image.h"

struct SDL_Surface;
struct SDL_Color;

namespace sdk::graphic {

// The description of one depth's pixel memory, rows top-down with the real
// pitch (depth * width, no padding):
//   depth 1 Gray       8 bits, SDL_PIXELFORMAT_INDEX8 with a grey ramp palette
//                      (entry i = i, i, i)
//   depth 2 AlphaGray 16 bits, the word Y * 256 + A shown as red Y, green A,
//                      blue 0; no SDL format has it (format UNKNOWN): it is
//                      converted for drawing
//   depth 3 BGR       24 bits, SDL_PIXELFORMAT_BGR24 (bytes B, G, R)
//   depth 4 ABGR      32 bits, SDL_PIXELFORMAT_RGBX8888 (bytes A, B, G, R;
//                      the alpha byte is not shown)
struct BitmapInfo {
  int depth = 0;                 // bytes per pixel, 1..4
  int bitCount = 0;              // 8, 16, 24, 32
  std::uint32_t format = 0;      // SDL_PixelFormatEnum, 0 (UNKNOWN) for depth 2
  std::uint32_t redMask = 0;     // masks of the pixel word (depths 2 and 4)
  std::uint32_t greenMask = 0;
  std::uint32_t blueMask = 0;
  const SDL_Color* palette = nullptr;  // 256 entries for depth 1, else null
  int width = 0;
  int height = 0;
  int pitch = 0;                 // bytes per row = depth * width
};

// The description for depth, now describing width x height; null for a depth
// outside 1..4. One record per depth, valid until the program ends; every
// call rewrites its size, so use it before the next call with that depth.
// Main thread only.
const BitmapInfo* GetBitmapInfo(int depth, int width, int height);

// A surface showing the whole image: over the image's own memory for depths
// 1, 3 and 4 (the image must outlive it), a converted copy for depth 2. Null
// for an empty image or when SDL fails. Free it with SDL_FreeSurface.
SDL_Surface* CreateImageSurface(const Image& image);

// Draws the whole image with its top-left pixel at (x, y) of target, without
// blending; clipped to target. Throws std::logic_error "graphic::Blt:39" for
// a null target and "graphic::Blt:40" for an empty image; an SDL failure is
// not reported.
void Blt(SDL_Surface* target, const Image& image, int x, int y);

}  // namespace sdk::graphic
