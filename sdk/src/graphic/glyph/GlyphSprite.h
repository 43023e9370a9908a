#pragma once
// A laid-out character: coverage image, position, colour and decoration.

#include <cstdint>

#include "graphic/Image.h"
#include "graphic/glyph/Sprite.h"

namespace sdk::graphic {

class GlyphSprite : public Sprite {
 public:
  // Stores the fields; the coverage image is shared, not copied.
  GlyphSprite(const Image& glyph, int x, int y, std::uint32_t color, bool shadow, bool outline);
  ~GlyphSprite() override = default;

  // Paints the coverage image at (x + this->x, y + this->y) in `color`
  // (0x00RRGGBB; the top byte is ignored), in blend mode Normal at full
  // opacity, clipped to the target. With `outline` four black copies are
  // painted first, one pixel below, above, right and left; otherwise with
  // `shadow` one black copy one pixel right and down. An empty coverage image
  // paints nothing.
  void Draw(Image& target, int x, int y) override;

  Image glyph;            // coverage, depth 1
  std::uint32_t color;    // 0x00RRGGBB
  std::int32_t x;         // top-left corner relative to the draw origin, pixels
  std::int32_t y;
  bool shadow;            // black copy one pixel right and down
  bool outline;           // four black copies around; wins over shadow
};

}  // namespace sdk::graphic
