// A realised font: a font file opened with FreeType and scaled to eight times
// the size its description asks for, with its text metrics at the described
// size.
#pragma once

#include <cstdint>
#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "device/Font.h"

namespace sdk::device {

struct FontFace {
  // Outlines are scaled by this factor: one pixel of the described size is a
  // Scale x Scale block of the rendered bitmap.
  static constexpr int Scale = 8;
  // Largest |lfHeight| accepted, in pixels.
  static constexpr int MaxHeight = 1024;
  // Cell height used for lfHeight 0, in pixels.
  static constexpr int DefaultHeight = 16;

  FontFace() = default;
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;
  ~FontFace();

  // Opens the font file that the face name resolves to (a leading '@' is not
  // part of the name looked up) and scales it. Returns null and sets `error`
  // (an errno or FreeType error code) when the height is out of range or no
  // font can be opened.
  static FontFace* Open(const logfont_t& desc, std::uint32_t& error);

  FT_Library library = nullptr;
  FT_Face face = nullptr;  // sized to Scale times the described size
  std::string file;        // font file path
  int index = 0;           // face index inside the file

  // Text metrics at the described size, pixels: height = ascent + descent.
  int height = 0;
  int ascent = 0;
  int descent = 0;
  // Advance of the font's default glyph at Scale times the size, pixels;
  // given to codes the font has no glyph for.
  int defaultAdvance = 0;
};

}  // namespace sdk::device
