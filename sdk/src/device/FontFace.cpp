/*
 * Turns a font description into an open FreeType face. It resolves the face name to a file through
 * FindFontFile, creates a FreeType library and a face for that file, and sizes the face to Scale
 * times the em height the description implies. Cell metrics at the described size come from the
 * OS/2 Windows ascent and descent, or else from the face's ascender and descender. Every early
 * return before release() lets the unique_ptr delete the half-built FontFace, and its destructor
 * frees whichever of face and library exists.
 */
#include "device/FontFace.h"

#include <cerrno>
#include <cmath>
#include <memory>

#include FT_TRUETYPE_TABLES_H

#include "device/FontLookup.h"

namespace sdk::device {

namespace {

// Ascent and descent of the font's cell in font units: the OS/2 Windows
// metrics where present, else the face's ascender and descender.
void CellUnits(FT_Face face, long& ascentUnits, long& descentUnits) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    ascentUnits = os2->usWinAscent;
    descentUnits = os2->usWinDescent;
  } else {
    ascentUnits = face->ascender;
    descentUnits = -face->descender;
  }
  // Last resort when both sources give no height: split the em 4:1. For example, an em of 2048
  // gives ascent 1638 and descent 410.
  if (ascentUnits + descentUnits <= 0) {
    const long em = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    ascentUnits = em * 4 / 5;
    descentUnits = em - ascentUnits;
  }
}

}  // namespace

FontFace::~FontFace() {
  if (face) FT_Done_Face(face);
  if (library) FT_Done_FreeType(library);
}

FontFace* FontFace::Open(const logfont_t& desc, std::uint32_t& error) {
  const long requested = desc.lfHeight;
  if (requested > MaxHeight || requested < -MaxHeight) {
    error = EINVAL;
    return nullptr;
  }

  font_file_t file;
  if (!FindFontFile(LookupName(desc), file)) {
    error = ENOENT;
    return nullptr;
  }

  auto font = std::make_unique<FontFace>();
  font->file = file.path;
  font->index = file.index;
  if (FT_Error e = FT_Init_FreeType(&font->library)) {
    // Nulled after a failure, so the destructor releases only what was actually created.
    font->library = nullptr;
    error = static_cast<std::uint32_t>(e);
    return nullptr;
  }
  if (FT_Error e = FT_New_Face(font->library, file.path.c_str(), file.index, &font->face)) {
    font->face = nullptr;
    error = static_cast<std::uint32_t>(e);
    return nullptr;
  }
  FT_Face face = font->face;
  if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
    error = EINVAL;
    return nullptr;
  }
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);

  long ascentUnits = 0, descentUnits = 0;
  CellUnits(face, ascentUnits, descentUnits);
  const double cellUnits = static_cast<double>(ascentUnits + descentUnits);
  const double em = face->units_per_EM;

  // A positive height is the cell height, a negative one the em height.
  double emPixels = 0;
  int cellPixels = 0;
  if (requested > 0) {
    cellPixels = static_cast<int>(requested);
    // Worked example: lfHeight 16, em 1000, cell 1200 units gives emPixels 16 * 1000 / 1200 =
    // 13.33.
    emPixels = requested * em / cellUnits;
  } else {
    // lfHeight 0 takes DefaultHeight (16) as the cell height and derives the em from it, just like
    // a positive request.
    emPixels = requested < 0 ? static_cast<double>(-requested) : DefaultHeight * em / cellUnits;
    cellPixels = requested < 0 ? static_cast<int>(std::lround(emPixels * cellUnits / em)) : DefaultHeight;
  }
  font->height = cellPixels;
  // Descent is taken as the remainder, so ascent + descent always equals height. For example, cell
  // 16 with 880 of 1100 units above the baseline gives ascent 12.8 → 13 and descent 3.
  font->ascent = static_cast<int>(std::lround(ascentUnits * cellPixels / cellUnits));
  font->descent = cellPixels - font->ascent;

  // 26.6 fixed point at 72 dpi, where points equal pixels. An emPixels of 12 gives 12 * 8 * 64 =
  // 6144, a 96-pixel em. The size is held at least 1 so FreeType never gets zero.
  const auto charHeight = static_cast<FT_F26Dot6>(std::lround(emPixels * Scale * 64.0));
  if (FT_Error e = FT_Set_Char_Size(face, 0, charHeight > 0 ? charHeight : 1, 72, 72)) {
    error = static_cast<std::uint32_t>(e);
    return nullptr;
  }

  // The default glyph's advance stands in for codes the font cannot draw.
  if (FT_Load_Glyph(face, 0, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0)
    font->defaultAdvance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
  // When glyph 0 cannot be loaded or has no advance, half the scaled em stands in.
  if (font->defaultAdvance <= 0) font->defaultAdvance = static_cast<int>(std::lround(emPixels * Scale / 2));
  return font.release();
}

}  // namespace sdk::device
