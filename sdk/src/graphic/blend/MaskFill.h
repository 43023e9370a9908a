#pragma once
// Masked paint: one colour laid onto an image through the grey levels of a
// mask image, in one of the seventeen blend modes.
//
// Coverage m of a mask pixel (0..255): Y (Gray), the Y byte of AlphaGray
// (its alpha is not read), the grey (76 R + 150 G + 30 B) >> 8 of BGR and
// ABGR (alpha not read). Each destination pixel takes weight w = m, or
// Div255(m * opacity byte) when weakened by an opacity, and:
//   colour bytes: the mode's weighted form (Blend arithmetic) with the
//     colour's grey on Gray/AlphaGray and its B, G, R on BGR/ABGR; in Copy
//     the colour itself, whatever m;
//   alpha byte (AlphaGray, ABGR): A + Div255((255 - A) * w), in every mode.
// On Gray and BGR destinations Copy fills the whole rectangle with the
// colour, even where the mask is 0.
//
// Opacity: below 1 nothing is drawn.
//   Gray, AlphaGray, BGR: Copy or 255 and above paint once with w = m;
//     1..254 paint once with w = Div255(m * opacity).
//   ABGR: one pass with w = m in Copy, one more with w = m at 255 and above,
//     then always a pass with w = Div255(m * (opacity & 255)). So at exactly
//     255 every pixel takes its coverage twice (white on black at coverage
//     128 ends at 191), while at 256 the last pass has weight 0.
//
// Everything is clipped against both images; empty images, nothing left after
// clipping, a depth outside 1..4 or a mode byte outside 0..16 draw nothing.
// Nothing is thrown or reported.

#include <cstdint>

#include "graphic/Image.h"

namespace sdk::graphic {

// Full form: paints color (0xAARRGGBB; the alpha byte is ignored) through the
// w x h block of mask at (sx, sy) onto dst at (dx, dy).
void BlendMaskFill(Image& dst, const Image& mask, std::uint32_t color, int dx, int dy, int w, int h, int sx, int sy,
                   std::uint8_t mode, int opacity);
// The whole mask at (dx, dy), Normal, opacity 255.
void BlendMaskFill(Image& dst, const Image& mask, std::uint32_t color, int dx, int dy);

}  // namespace sdk::graphic
