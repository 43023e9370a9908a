#pragma once
// A glyph composer bound to one image: prints strings onto it.

#include "graphic/Image.h"
#include "graphic/glyph/GlyphComposer.h"

namespace sdk::graphic {

class GlyphPrint : public GlyphComposer {
 public:
  // Binds the target, which is not owned and must outlive every Print.
  explicit GlyphPrint(Image* target);
  ~GlyphPrint() override;

  // Prints a NUL-terminated CP936 text with the current settings, the
  // top-left corner of its first line at (x, y): Clear, Append, Wrap, Layout,
  // then every sprite is drawn in order. A rasterizing error ends the call
  // before anything is drawn. A null target draws nothing.
  void Print(int x, int y, const char* text);

 private:
  Image* m_target;
};

}  // namespace sdk::graphic
