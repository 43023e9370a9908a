#include "graphic/glyph/GlyphSprite.h"

#include "graphic/blend/MaskFill.h"

namespace sdk::graphic {

GlyphSprite::GlyphSprite(const Image& glyph_, int x_, int y_, std::uint32_t color_, bool shadow_, bool outline_)
    : glyph(glyph_), color(color_), x(x_), y(y_), shadow(shadow_), outline(outline_) {}

void GlyphSprite::Draw(Image& target, int x0, int y0) {
  if (!glyph.IsValid()) return;
  // In 64 bits: the origin may lie anywhere in the range of int. A glyph
  // that cannot touch the target (outline and shadow reach one pixel beyond
  // it) draws nothing, so every position passed on fits an int.
  const long long lx = static_cast<long long>(x0) + x;
  const long long ly = static_cast<long long>(y0) + y;
  if (lx + glyph.Width() < -1 || lx > target.Width() + 1LL || ly + glyph.Height() < -1 ||
      ly > target.Height() + 1LL)
    return;
  const int px = static_cast<int>(lx);
  const int py = static_cast<int>(ly);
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
