#pragma once
// Character code to anti-aliased coverage image: each glyph is rendered one
// bit per pixel at eight times the font size and every 8 x 8 block is reduced
// to one coverage byte. Holds the text settings (face, height, fake bold,
// colour).

#include <cstdint>
#include <memory>

#include "graphic/glyph/GlyphData.h"
#include "smart_ptr.h"

namespace sdk::device {
class GlyphSource;
}

namespace sdk::graphic {

class GlyphRasterizer {
 public:
  struct impl;

  // State is created on the first setter or Rasterize call, with the face
  // "MS ゴシック" (stored as code page 932 bytes), height 10, no bold and the
  // colour 0xFFFFFF. Glyphs come from the FreeType renderer.
  GlyphRasterizer();
  // As above, with glyphs and metrics taken from `source`.
  explicit GlyphRasterizer(std::shared_ptr<sdk::device::GlyphSource> source);
  virtual ~GlyphRasterizer();

  // Face name in CP936 (at most 31 bytes are kept); the metrics are read
  // again before the next character, also when the name is unchanged.
  void SetFace(const char* face);
  // Cell height in pixels; the metrics are read again before the next character.
  void SetHeight(int height);
  // Fake bold: every coverage row is smeared one pixel to the right, making
  // the image one pixel wider.
  void SetBold(bool bold);
  // Text colour 0x00RRGGBB, copied into every GlyphData.
  void SetColor(std::uint32_t color);

  // Rasterizes one character code (byte value, or lead * 256 + trail). A
  // character with nothing to draw, or one the font has no glyph for, gives
  // an empty image with its advance. A renderer failure throws
  // sdk::debug::windows_error "GlyphRasterizer::impl::Rasterize:114" (query)
  // or "...:142" (bitmap); the rasterizer stays usable.
  GlyphData Rasterize(unsigned int code);

 private:
  impl& State();

  std::shared_ptr<sdk::device::GlyphSource> m_source;
  sdk::impl_ptr<impl> m_impl;
};

// Reduces a one-bit bitmap at eight times the size to coverage bytes: output
// pixel (c, r) counts the n set bits of the bytes src[(8r + k) * srcPitch + c],
// k = 0..7, and becomes 4n - (n >> 6) (0 .. 255). Bytes of a dst row beyond
// `width` are not written.
void ReduceGlyphBitmap(unsigned char* dst, const unsigned char* src, int width, int height, int dstStride,
                       int srcPitch);

}  // namespace sdk::graphic
