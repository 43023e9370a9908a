#include "graphic/glyph/GlyphSprite.h"

#include "graphic/blend/MaskFill.h"

namespace sdk::graphic {

GlyphSprite::GlyphSprite(const Image& glyph_, int x_, int y_, std::uint32_t color_, bool shadow_, bool outline_)
    : glyph(glyph_), color(color_), x(x_), y(y_), shadow(shadow_), outline(outline_) {}

void GlyphSprite::Draw(Image& target, int x0, int y0) {
  if (!glyph.IsValid()) return;
  const int px = x0 + x;
  const int py = y0 + y;
  if (outline) {
    BlendMaskFill(target, glyph, 0, px, py + 1);
    BlendMaskFill(target, glyph, 0, px, py - 1);
    BlendMaskFill(target, glyph, 0, px + 1, py);
    BlendMaskFill(target, glyph, 0, px - 1, py);
  } else if (shadow) {
    BlendMaskFill(target, glyph, 0, px + 1, py + 1);
  }
  BlendMaskFill(target, glyph, color, px, py);
}

}  // namespace sdk::graphic
