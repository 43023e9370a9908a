#pragma once
// Depth conversion, pixel for pixel.

#include "graphic/Image.h"

namespace sdk::graphic {

// A new image of the given depth (1..4) and src's width and height, with its
// own buffer. Dropping alpha discards it; adding alpha gives 255; colour to
// grey uses GreyLevel; grey to colour repeats the grey in B, G and R. The
// same depth gives a plain copy.
// Throws std::logic_error "Convert:41" when src is empty and
// std::runtime_error "Image::Create:58" for a depth outside 1..4.
Image Convert(const Image& src, int depth);

}  // namespace sdk::graphic
