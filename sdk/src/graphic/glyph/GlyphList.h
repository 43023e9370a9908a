#pragma once
// The laid-out sprites of a text.

#include <vector>

#include "graphic/glyph/GlyphSprite.h"

namespace sdk::graphic {

// Sprites by value in layout order: line by line, each line in text order.
using GlyphList = std::vector<GlyphSprite>;

}  // namespace sdk::graphic
