#pragma once
// Replacing the alpha of an image by the grey levels of a mask.

#include "graphic/Image.h"

namespace sdk::graphic {

// Sets the alpha byte of every pixel of dst (AlphaGray, ABGR) to the grey of
// the mask pixel at the same position; colour bytes never change, and Gray
// and BGR destinations are left as they are. A mask that is not a Gray image
// of dst's size is first copied (BlendMode::Copy) onto a Gray image of that
// size filled with 255: its grey where it covers dst, 255 elsewhere.
// Throws std::runtime_error "ChangeAlpha:156" for an empty dst (tested first)
// and "ChangeAlpha:157" for an empty mask, before changing anything.
void ChangeAlpha(Image& dst, const Image& mask);

// pixels[2 i] := grey[i] for i = 0..n-1 (the alpha bytes of AlphaGray pixels).
void CopyToAlpha2(unsigned char* pixels, const unsigned char* grey, unsigned n);
// pixels[4 i] := grey[i] for i = 0..n-1 (the alpha bytes of ABGR pixels).
void CopyToAlpha4(unsigned char* pixels, const unsigned char* grey, unsigned n);

}  // namespace sdk::graphic
