// The glyph source over FreeType: CP936 codes are mapped to Unicode with
// iconv, outlines are scan-converted to one bit per pixel at eight times the
// font size, unhinted.
#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "device/Font.h"
#include "device/FontFace.h"
#include "device/GlyphSource.h"

namespace sdk::device {

namespace {

// cellIncX and cellIncY are 16-bit, so larger advances saturate; for example, 40000 becomes 32767.
std::int16_t Clamp16(long value) {
  if (value > 32767) return 32767;
  if (value < -32768) return -32768;
  return static_cast<std::int16_t>(value);
}

class FreeTypeGlyphSource final : public GlyphSource {
 public:
  // If CP936 is unavailable, iconv_open returns (iconv_t)-1, and ToUnicode then converts only
  // codes below 0x80.
  FreeTypeGlyphSource() : m_toUnicode(iconv_open("UTF-32LE", "CP936")) {}
  ~FreeTypeGlyphSource() override {
    if (m_toUnicode != reinterpret_cast<iconv_t>(-1)) iconv_close(m_toUnicode);
  }

  Font* SelectFont(Font* font) override {
    // The conversion may throw while realising the font; it runs before any member changes, so a
    // throw leaves the previous selection intact.
    FontFace* face = font ? static_cast<FontFace*>(*font) : nullptr;
    Font* previous = m_font;
    m_font = font;
    m_face = face;
    // The cached glyph belongs to the previous face, so it is dropped even when the same font is
    // selected again.
    m_cached = false;
    return previous;
  }

  text_metrics_t GetTextMetrics() override {
    text_metrics_t tm;
    if (m_face) {
      tm.height = m_face->height;
      tm.ascent = m_face->ascent;
      tm.descent = m_face->descent;
    }
    return tm;
  }

  std::uint32_t GetGlyphOutline(unsigned code, glyph_metrics_t& gm, std::uint32_t size,
                                unsigned char* buffer) override {
    if (!m_face) {
      m_error = EBADF;
      return Error;
    }
    // One glyph is cached. A size query followed by a buffer call for the same code renders only
    // once; any other code replaces the cache.
    if (!m_cached || m_cachedCode != code) {
      // Cleared before rendering, so a failed Render never leaves half-written metrics marked
      // valid.
      m_cached = false;
      if (!Render(code)) return Error;
      m_cachedCode = code;
      m_cached = true;
    }
    gm = m_metrics;
    const auto needed = static_cast<std::uint32_t>(m_bits.size());
    if (!buffer) return needed;
    // A buffer too small for the bitmap gets nothing written and fails with ERANGE; gm is already
    // filled by then.
    if (size < needed) {
      m_error = ERANGE;
      return Error;
    }
    // A glyph with nothing to draw skips the copy and returns 0.
    if (needed) std::memcpy(buffer, m_bits.data(), needed);
    return needed;
  }

  std::uint32_t LastError() const override { return m_error; }

 private:
  // Unicode of a CP936 code; false when the code is no character.
  bool ToUnicode(unsigned code, char32_t& out) {
    // Codes below 0x80 map to themselves without iconv.
    if (code < 0x80) {
      out = code;
      return true;
    }
    if (m_toUnicode == reinterpret_cast<iconv_t>(-1) || code > 0xFFFF) return false;
    char in[2];
    std::size_t inLeft = 0;
    // A code above 0xFF is sent lead byte first; for example, 0xB0A1 becomes the bytes 0xB0, 0xA1.
    // Codes 0x80 to 0xFF go as one byte.
    if (code > 0xFF) {
      in[inLeft++] = static_cast<char>(code >> 8);
      in[inLeft++] = static_cast<char>(code & 0xFF);
    } else {
      in[inLeft++] = static_cast<char>(code);
    }
    unsigned char result[8] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(result);
    std::size_t outLeft = sizeof result;
    // A call with null input resets iconv's conversion state, so a previous failed conversion
    // cannot affect this one.
    iconv(m_toUnicode, nullptr, nullptr, nullptr, nullptr);
    // Success needs all input consumed and exactly one UTF-32 unit written: 8 bytes of room minus
    // 4 leaves outLeft at 4.
    if (iconv(m_toUnicode, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0 ||
        outLeft != sizeof result - 4)
      return false;
    // Assembled low byte first to match the UTF-32LE output.
    out = static_cast<char32_t>(result[0] | result[1] << 8 | result[2] << 16 | result[3] << 24);
    return true;
  }

  // Renders `code` into m_metrics and m_bits; false with m_error on failure.
  bool Render(unsigned code) {
    FT_Face face = m_face->face;
    m_metrics = glyph_metrics_t{};
    m_bits.clear();

    char32_t ucs = 0;
    // FreeType's index 0 means no glyph. An unconvertible code and a missing glyph both end as an
    // empty bitmap with the default advance, and still count as success.
    const FT_UInt index = ToUnicode(code, ucs) ? FT_Get_Char_Index(face, ucs) : 0;
    if (index == 0) {
      m_metrics.cellIncX = Clamp16(m_face->defaultAdvance);
      return true;
    }
    if (FT_Error e = FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_MONO)) {
      m_error = static_cast<std::uint32_t>(e);
      return false;
    }
    FT_GlyphSlot slot = face->glyph;
    // Advances are 26.6 fixed point, so adding 32 before the shift rounds to the nearest pixel;
    // for example, 1000 becomes 1032 >> 6 = 16.
    m_metrics.cellIncX = Clamp16((slot->advance.x + 32) >> 6);
    m_metrics.cellIncY = Clamp16((slot->advance.y + 32) >> 6);
    // An outline with no points, such as a space, keeps its advance and skips rendering, so the
    // bitmap stays empty.
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE && slot->outline.n_points == 0) return true;
    if (FT_Error e = FT_Render_Glyph(slot, FT_RENDER_MODE_MONO)) {
      m_error = static_cast<std::uint32_t>(e);
      return false;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0) return true;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || !bitmap.buffer) {
      m_error = EINVAL;
      return false;
    }
    // Destination rows are padded to 32 bits; for example, width 20 gives pitch 4 and rowBytes 3,
    // and width 33 gives pitch 8 and rowBytes 5.
    const std::size_t pitch = (bitmap.width + 31) / 32 * 4;
    const std::size_t rowBytes = (bitmap.width + 7) / 8;
    // A negative FreeType pitch means rows are stored bottom-up, so only its magnitude is the byte
    // step.
    const std::size_t sourcePitch = static_cast<std::size_t>(bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch);
    m_bits.assign(pitch * bitmap.rows, 0);
    for (unsigned r = 0; r < bitmap.rows; ++r) {
      // Bottom-up sources are read in reverse, so m_bits always runs from the top row.
      const unsigned sourceRow = bitmap.pitch < 0 ? bitmap.rows - 1 - r : r;
      // Only the glyph's own bytes are copied; the row padding stays zero from assign.
      std::memcpy(&m_bits[r * pitch], bitmap.buffer + sourceRow * sourcePitch, rowBytes);
    }
    m_metrics.blackBoxX = bitmap.width;
    m_metrics.blackBoxY = bitmap.rows;
    m_metrics.originX = slot->bitmap_left;
    // bitmap_top is measured upward from the baseline, which is the sign originY expects.
    m_metrics.originY = slot->bitmap_top;
    return true;
  }

  iconv_t m_toUnicode;
  Font* m_font = nullptr;
  FontFace* m_face = nullptr;
  std::uint32_t m_error = 0;

  // The last glyph rendered under the current selection.
  bool m_cached = false;
  unsigned m_cachedCode = 0;
  // m_metrics and m_bits describe m_cachedCode only while m_cached is true.
  glyph_metrics_t m_metrics;
  std::vector<unsigned char> m_bits;
};

}  // namespace

std::unique_ptr<GlyphSource> CreateGlyphSource() { return std::make_unique<FreeTypeGlyphSource>(); }

}  // namespace sdk::device
