#pragma once
// Strings to rasterized characters, broken into lines by a width limit and
// the Japanese line-breaking rules, then laid out into sprites.
//
// A text goes through Clear, Append (any number of times, settings may change
// in between), Wrap and Layout, in this order.

#include <cstdint>
#include <list>
#include <memory>

#include "graphic/glyph/GlyphData.h"
#include "graphic/glyph/GlyphList.h"
#include "graphic/glyph/GlyphRasterizer.h"

namespace sdk::graphic {

class GlyphComposer : public GlyphRasterizer {
 public:
  GlyphComposer() = default;
  // Glyphs and metrics taken from `source` (see GlyphRasterizer).
  explicit GlyphComposer(std::shared_ptr<sdk::device::GlyphSource> source);
  ~GlyphComposer() override;

  // Removes every pending record.
  void Clear();
  // Rasterizes one code with the current settings and appends the record.
  // A rasterizing error propagates and appends nothing.
  void AppendChar(unsigned int code);
  // Rasterizes every character of a NUL-terminated CP936 text (double-byte
  // characters as lead * 256 + trail, every other byte as its value, so line
  // feeds and carriage returns become records 10 and 13). On an error the
  // records appended before it stay. A null text appends nothing.
  void Append(const char* text);

  // Inserts break entries (code 13, every other field 0, empty image) where
  // a line must end: when the running sum of advances would pass lineWidth,
  // unless the character hangs (、。，．) or starts its line; a character that
  // must not end a line, a following one that must not start a line, and a
  // doubled … ‥ ― are moved to the next line together. Codes 10 and 13 reset
  // the running width. lineWidth below 1 breaks nothing.
  void Wrap();

  // Consumes every pending record into positioned sprites appended to `out`,
  // relative to the text block's top-left corner (0, 0). Lines ended by 13
  // are spread to lineWidth; lines step by their tallest lineHeight plus
  // lineSpacing.
  void Layout(GlyphList& out);

  // Membership in the line-breaking tables (CP936 codes).
  static bool IsHangingChar(unsigned short code);      // 、。，．
  static bool IsNoLineEndChar(unsigned short code);    // opening brackets and quotes
  static bool IsNoLineStartChar(unsigned short code);  // closing brackets, iteration marks, ？！：；
  static bool IsNoSplitChar(unsigned short code);      // … ‥ ―

  std::list<GlyphData> glyphs;  // pending records in text order
  int lineWidth = 0;            // pixels; below 1 Wrap breaks nothing
  int lineSpacing = 0;          // pixels added after every line
  bool shadow = false;          // sprites get a black shadow
  bool outline = false;         // sprites get a black outline (wins over shadow)
};

}  // namespace sdk::graphic
