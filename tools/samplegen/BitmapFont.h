#pragma once
// A 5x7 pixel font of capital letters, digits, blank, ".", "-", "?" and "!",
// for the labels of the generated buttons.

#include <string>

#include "Canvas.h"

namespace samplegen {

// Width in pixels of text at the given scale (6 pixels per character, minus
// the trailing gap).
int TextWidth(const std::string& text, int scale);
constexpr int TextHeight(int scale) { return 7 * scale; }
// Draws text with its top-left corner at (x, y), each font pixel a
// scale x scale block. Characters the font lacks draw as blanks.
void DrawText(sdk::graphic::Image& image, int x, int y, const std::string& text, const Rgb& colour, int scale);
// The same text ringed by `width` pixels of outline, so that it reads over
// any background; the ring reaches `width` pixels beyond the text's box.
void DrawOutlinedText(sdk::graphic::Image& image, int x, int y, const std::string& text, const Rgb& colour,
                      const Rgb& outline, int scale, int width);

}  // namespace samplegen
