#pragma once
// One rasterized character: its coverage image and its placement metrics.

#include <cstdint>

#include "graphic/Image.h"

namespace sdk::graphic {

// Copies share the coverage image. All distances are pixels.
struct GlyphData {
  Image glyph;                   // depth 1, 0 uncovered .. 255 covered; empty when nothing to draw
  std::int32_t code = 0;         // byte value, or lead * 256 + trail; 10 and 13 end a line
  std::uint32_t color = 0;       // 0x00RRGGBB at rasterizing time
  std::int32_t x = 0;            // image left relative to the pen, right positive
  std::int32_t y = 0;            // image top relative to the baseline, down positive
  std::int32_t verticalAdjust = 0;  // 0; -(font height / 2) for a vertical face
  std::int32_t baselineAdjust = 0;  // font ascent; 0 for a vertical face
  std::int32_t advanceX = 0;     // pen movement in x, never negative
  std::int32_t advanceY = 0;     // pen movement in y, never negative
  std::int32_t lineHeight = 0;   // font cell height
};

}  // namespace sdk::graphic
