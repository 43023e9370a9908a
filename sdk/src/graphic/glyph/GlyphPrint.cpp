/*
 * Prints a text onto a bound image by running the composer pipeline and drawing each sprite at an
 * offset.
 */
#include "graphic/glyph/GlyphPrint.h"

namespace sdk::graphic {

GlyphPrint::GlyphPrint(Image* target) : m_target(target) {}

GlyphPrint::~GlyphPrint() = default;

void GlyphPrint::Print(int x, int y, const char* text) {
  Clear();
  Append(text);
  Wrap();
  GlyphList list;
  Layout(list);
  if (!m_target) return;
  for (GlyphSprite& sprite : list) sprite.Draw(*m_target, x, y);
}

}  // namespace sdk::graphic
