#pragma once
// Compositing of one image onto another (BlendBlt) and colour fills
// (BlendFill) in the seventeen blend modes over every pair of depths.
//
// mode: a BlendMode byte; 17..255 draw nothing.
// opacity: below 1 draws nothing; 255 and above is full strength; 1..254
//   weights the result (Copy ignores it). Sources with alpha are weighted by
//   their alpha in modes 1..16; in Copy their alpha is copied onto alpha
//   destinations.
// Everything is clipped (BlendBlt against both images, BlendFill against the
// destination); empty images or nothing left after clipping draw nothing.
// Nothing is thrown or reported.
// One exception to the exact /255 arithmetic: an ABGR source onto a BGR
// destination in Normal at opacity >= 255 blends c + floor((s - c) * a / 256),
// so an opaque pixel brighter than the destination lands one short.

#include <cstdint>

#include "graphic/Image.h"
#include "graphic/blend/BlendMode.h"

namespace sdk::graphic {

// Full form: the w x h block of src at (sx, sy) onto dst at (dx, dy).
void BlendBlt(Image& dst, const Image& src, int dx, int dy, int w, int h, int sx, int sy, std::uint8_t mode,
              int opacity);
// The whole of src at (0, 0), opacity 255.
void BlendBlt(Image& dst, const Image& src, std::uint8_t mode);
// The whole of src at (dx, dy), Normal, opacity 255.
void BlendBlt(Image& dst, const Image& src, int dx, int dy);
// The whole of src at (dx, dy), opacity 255.
void BlendBlt(Image& dst, const Image& src, int dx, int dy, std::uint8_t mode);
// The top-left w x h of src at (dx, dy), Normal, opacity 255.
void BlendBlt(Image& dst, const Image& src, int dx, int dy, int w, int h);
// The w x h block of src at (sx, sy) onto (dx, dy), Normal, opacity 255.
void BlendBlt(Image& dst, const Image& src, int dx, int dy, int w, int h, int sx, int sy);

// Full form: fills the rectangle (x, y, w, h) with color (0xAARRGGBB; the
// alpha byte is ignored). Gray and AlphaGray destinations take the colour's
// grey (76 R + 150 G + 30 B) >> 8.
void BlendFill(Image& dst, std::uint32_t color, int x, int y, int w, int h, std::uint8_t mode, int opacity);
// The whole image, Normal, opacity 255.
void BlendFill(Image& dst, std::uint32_t color);
// The whole image, opacity 255.
void BlendFill(Image& dst, std::uint32_t color, std::uint8_t mode);
// The whole image.
void BlendFill(Image& dst, std::uint32_t color, std::uint8_t mode, int opacity);
// The rectangle, Normal.
void BlendFill(Image& dst, std::uint32_t color, int x, int y, int w, int h, int opacity);

}  // namespace sdk::graphic
