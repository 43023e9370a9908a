#pragma once
// Whole-image utilities: shape comparison, alpha test, pixel copy and
// extraction of the alpha channel.

#include "graphic/Image.h"

namespace sdk::graphic {

// True when depth, width and height are all equal (two empty images are alike).
bool SameShape(const Image& a, const Image& b);

// True when the depth is even (AlphaGray, ABGR). An empty image (depth 0)
// answers true.
bool HasAlpha(const Image& image);

// Makes dst's pixels equal to src's. When the shapes already match and dst's
// buffer is writable, the bytes land in it, so every image sharing it sees
// them; otherwise dst alone moves to a new buffer of src's shape first.
// Throws std::runtime_error "Copy:41" when src is empty (dst unchanged).
void Copy(Image& dst, const Image& src);

// A new Gray image of src's width and height holding src's alpha byte per
// pixel; 255 everywhere for Gray and BGR sources.
// Throws std::runtime_error "ExtractAlpha:114" when src is empty.
Image ExtractAlpha(const Image& src);

}  // namespace sdk::graphic
