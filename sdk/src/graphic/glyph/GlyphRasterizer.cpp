/*
 * Turns character codes into coverage images through a glyph source. The state, created on first
 * use, holds the font settings and the source, and rereads the font metrics after a face or height
 * change. Rasterize queries the outline size, fetches a one-bit bitmap at eight times the size,
 * and reduces each 8 x 8 block to one byte with a bit-count table; fake bold then smears each row
 * one pixel to the right. Every public setter goes through State, so the source is chosen before
 * the first change.
 */
#include "graphic/glyph/GlyphRasterizer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "debug/WindowsError.h"
#include "device/Font.h"
#include "device/GlyphSource.h"

namespace sdk::graphic {

namespace {

// "MS ゴシック" in code page 932: the face used until a caller sets one.
constexpr const char* DefaultFace = "\x4D\x53\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
constexpr int DefaultHeight = 10;
constexpr int Weight = 400;
// Rendering factor: source metrics and bitmaps are eight times the output size.
constexpr int Scale = 8;
// Largest bitmap buffer fetched for one glyph, in bytes.
constexpr unsigned long long MaxBitmapBytes = 64ULL * 1024 * 1024;

const std::array<unsigned char, 256>& BitCounts() {
  // Set-bit count of each byte value, filled once on first use.
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(__builtin_popcount(i));
    return t;
  }();
  return table;
}

}  // namespace

struct GlyphRasterizer::impl {
  sdk::device::Font font{DefaultFace, DefaultHeight, Weight, 0};
  std::shared_ptr<sdk::device::GlyphSource> dc;  // destroyed before the font
  int height = 0;
  int ascent = 0;
  int descent = 0;
  bool bold = false;
  // True at the start, so the first Rasterize reads the metrics.
  bool metricsStale = true;
  std::uint32_t color = 0xFFFFFF;

  void SetFace(const char* face) {
    font.SetFace(face);
    metricsStale = true;
  }
  void SetHeight(int h) {
    font.SetHeight(h);
    metricsStale = true;
  }
  void UpdateMetrics() {
    const sdk::device::text_metrics_t tm = dc->GetTextMetrics();
    height = tm.height;
    ascent = tm.ascent;
    descent = tm.descent;
    metricsStale = false;
  }
  GlyphData Rasterize(unsigned int code);
};

GlyphData GlyphRasterizer::impl::Rasterize(unsigned int code) {
  sdk::device::FontLink link(*dc, font);
  if (metricsStale) UpdateMetrics();

  GlyphData data;
  data.code = static_cast<std::int32_t>(code);

  sdk::device::glyph_metrics_t gm;
  // The first call, with no buffer, gives the bitmap size; 0 means there is nothing to draw.
  const std::uint32_t size = dc->GetGlyphOutline(code, gm, 0, nullptr);
  if (size == sdk::device::GlyphSource::Error)
    throw sdk::debug::windows_error("GlyphRasterizer::impl::Rasterize:114", dc->LastError());

  const bool vertical = font.IsVertical();
  // Source metrics are at eight times the output size: originX 40 gives 5 pixels.
  const int ox = gm.originX / Scale;
  const int oy = gm.originY / Scale;
  data.color = color;
  data.x = vertical ? ox - ascent : ox;
  data.y = -oy;
  data.verticalAdjust = vertical ? -(height / 2) : 0;
  data.baselineAdjust = vertical ? 0 : ascent;
  data.advanceX = std::abs(static_cast<int>(gm.cellIncX)) / Scale;
  data.advanceY = std::abs(static_cast<int>(gm.cellIncY)) / Scale;
  data.lineHeight = height;
  if (size == 0) return data;

  // Output columns and rows, rounded up; blackBoxX 61 gives 8 columns, one source byte each.
  const unsigned long long w = (static_cast<unsigned long long>(gm.blackBoxX) + 7) / 8;
  const unsigned long long h = (static_cast<unsigned long long>(gm.blackBoxY) + 7) / 8;
  if (w == 0 || h == 0) return data;
  // Source rows are padded to a multiple of 4 bytes.
  const unsigned long long pitch = (w + 3) / 4 * 4;
  // The buffer holds whole 8-row blocks, zero-filled, so the reduction never reads past its end;
  // blackBoxY 20 gives h 3, and with pitch 8 that is at least 192 bytes.
  const unsigned long long bytes = std::max<unsigned long long>(size, pitch * Scale * h);
  if (bytes > MaxBitmapBytes) throw std::runtime_error("GlyphRasterizer::impl::Rasterize:131");
  std::vector<unsigned char> buffer(bytes, 0);
  if (dc->GetGlyphOutline(code, gm, size, buffer.data()) == sdk::device::GlyphSource::Error)
    throw sdk::debug::windows_error("GlyphRasterizer::impl::Rasterize:142", dc->LastError());

  const int width = static_cast<int>(w);
  data.glyph.Create(1, bold ? width + 1 : width, static_cast<int>(h));
  ReduceGlyphBitmap(data.glyph.Data(), buffer.data(), width, static_cast<int>(h), data.glyph.Stride(),
                    static_cast<int>(pitch));
  if (bold) {
    unsigned char* row = data.glyph.Data();
    for (int r = 0; r < data.glyph.Height(); ++r, row += data.glyph.Stride())
      for (int i = width - 1; i >= 0; --i) row[i + 1] = static_cast<unsigned char>(std::min(255, row[i] + row[i + 1]));
  }
  return data;
}

void ReduceGlyphBitmap(unsigned char* dst, const unsigned char* src, int width, int height, int dstStride,
                       int srcPitch) {
  const auto& bits = BitCounts();
  for (int r = 0; r < height; ++r) {
    const unsigned char* block = src + static_cast<std::ptrdiff_t>(Scale) * r * srcPitch;
    unsigned char* out = dst + static_cast<std::ptrdiff_t>(r) * dstStride;
    for (int c = 0; c < width; ++c) {
      int n = 0;
      for (int k = 0; k < Scale; ++k) n += bits[block[k * srcPitch + c]];
      // n ranges from 0 to 64; 64 maps to 255 and 63 to 252, so the result fits in a byte.
      out[c] = static_cast<unsigned char>(4 * n - (n >> 6));
    }
  }
}

GlyphRasterizer::GlyphRasterizer() = default;

GlyphRasterizer::GlyphRasterizer(std::shared_ptr<sdk::device::GlyphSource> source) : m_source(std::move(source)) {}

GlyphRasterizer::~GlyphRasterizer() = default;

GlyphRasterizer::impl& GlyphRasterizer::State() {
  impl& state = *m_impl;
  // The source given at construction is used when there is one; otherwise a default source is
  // created once.
  if (!state.dc) state.dc = m_source ? m_source : std::shared_ptr<sdk::device::GlyphSource>(sdk::device::CreateGlyphSource());
  return state;
}

void GlyphRasterizer::SetFace(const char* face) { State().SetFace(face); }
void GlyphRasterizer::SetHeight(int height) { State().SetHeight(height); }
void GlyphRasterizer::SetBold(bool bold) { State().bold = bold; }
void GlyphRasterizer::SetColor(std::uint32_t color) { State().color = color; }
GlyphData GlyphRasterizer::Rasterize(unsigned int code) { return State().Rasterize(code); }

}  // namespace sdk::graphic
