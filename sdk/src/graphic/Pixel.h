#pragma once
// Clipping, pixel addressing and colour packing: the steps every compositing
// entry point runs before it hands a rectangle to a kernel. Nothing here draws.
// Coordinates and sizes are signed pixels, (0, 0) the top-left pixel.

#include <cstdint>

#include "graphic/Image.h"

namespace sdk::graphic {

// Clips the rectangle at (x, y) of w x h pixels to the image, in place:
// a negative x (y) shrinks w (h) by it and becomes 0; then w and h are cut to
// the image's right and bottom edges. Returns true when w >= 1 and h >= 1.
// The adjusted values are written either way, except for an empty image,
// which returns false and leaves all four untouched. Never throws.
bool ClipRect(const Image& image, int& x, int& y, int& w, int& h);

// Clips a w x h block taken from src at (sx, sy) and put on dst at (dx, dy),
// in place. On each axis both corners advance by the largest of 0, -d and -s,
// and the extent shrinks by the same amount, so the pairing of source and
// destination pixels is kept; then the extent is cut to both images' far
// edges. Returns true when w >= 1 and h >= 1; the adjusted values are written
// either way. An empty dst or src returns false and writes nothing.
// Never throws.
bool ClipBlt(const Image& dst, const Image& src, int& dx, int& dy, int& w, int& h, int& sx, int& sy);

// Address of pixel (x, y): Data() + x * Depth() + y * Stride(). No bounds
// check: pass coordinates a clip step accepted. An empty image throws
// std::logic_error "Image::Data:78" (mutable) or "Image::Data:83" (const).
unsigned char* PixelPtr(Image& image, int x, int y);
const unsigned char* PixelPtr(const Image& image, int x, int y);

// Packs a 0xAARRGGBB colour (alpha ignored) into
// R << 24 | G << 16 | B << 8 | GreyLevel(R, G, B); in memory (little-endian)
// the bytes grey, B, G, R: an ABGR pixel with the grey in the alpha byte.
// E.g. 0x00FF0000 -> 0xFF00004B, 0x00808080 -> 0x80808080.
constexpr std::uint32_t PackColor(std::uint32_t color) {
  const std::uint32_t r = (color >> 16) & 0xFF;
  const std::uint32_t g = (color >> 8) & 0xFF;
  const std::uint32_t b = color & 0xFF;
  return (r << 24) | (g << 16) | (b << 8) | GreyLevel(r, g, b);
}

}  // namespace sdk::graphic
