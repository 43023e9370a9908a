// Where glyph outlines and text metrics come from: the seam between the glyph
// rasterizer and the font renderer. It plays the part of a device context into
// which one font at a time is selected.
#pragma once

#include <cstdint>
#include <memory>

namespace sdk::device {

class Font;

// Metrics of the selected font at its described size, pixels.
struct text_metrics_t {
  int height = 0;   // cell height = ascent + descent
  int ascent = 0;   // baseline to cell top
  int descent = 0;  // baseline to cell bottom
};

// Placement of one glyph rendered at eight times the font size; every value
// is in pixels of that rendering.
struct glyph_metrics_t {
  std::uint32_t blackBoxX = 0;  // width of the inked box
  std::uint32_t blackBoxY = 0;  // height of the inked box
  std::int32_t originX = 0;     // left of the box relative to the pen, right positive
  std::int32_t originY = 0;     // top of the box relative to the baseline, up positive
  std::int16_t cellIncX = 0;    // pen movement after the glyph
  std::int16_t cellIncY = 0;
};

class GlyphSource {
 public:
  // Returned by GetGlyphOutline on failure.
  static constexpr std::uint32_t Error = 0xFFFFFFFFu;

  virtual ~GlyphSource() = default;

  // Makes `font` the selected font and returns the one selected before (null
  // when none). A font is realised here, so its error propagates before
  // anything is selected. Null deselects.
  virtual Font* SelectFont(Font* font) = 0;

  // Metrics of the selected font; all zero when none is selected.
  virtual text_metrics_t GetTextMetrics() = 0;

  // The one-bit bitmap of character `code` (a CP936 code: a byte value, or
  // lead * 256 + trail) in the selected font at eight times its size. With no
  // buffer: fills `gm` and returns the bitmap's byte size, 0 when the
  // character has nothing to draw (a space, or a code the font has no glyph
  // for, whose cellIncX is then the font's default advance). With a buffer of
  // `size` bytes: also writes the bitmap, rows from the top, the leftmost
  // pixel in the highest bit, each row padded to a multiple of 32 bits.
  // Returns Error on failure, the reason in LastError().
  virtual std::uint32_t GetGlyphOutline(unsigned code, glyph_metrics_t& gm, std::uint32_t size,
                                        unsigned char* buffer) = 0;

  // Code of the last failure (an errno or renderer error code).
  virtual std::uint32_t LastError() const = 0;
};

// Keeps a font selected into a glyph source for one scope and selects the
// previous one back when it ends, also when an error passes.
class FontLink {
 public:
  FontLink(GlyphSource& source, Font& font) : m_source(source), m_previous(source.SelectFont(&font)) {}
  FontLink(const FontLink&) = delete;
  FontLink& operator=(const FontLink&) = delete;
  virtual ~FontLink() { m_source.SelectFont(m_previous); }

 private:
  GlyphSource& m_source;
  Font* m_previous;
};

// The glyph source over FreeType (GlyphSourceFreeType.cpp).
std::unique_ptr<GlyphSource> CreateGlyphSource();

}  // namespace sdk::device
