#pragma once
// A glyph source with hand-made glyphs, recording how it is used.

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "device/Font.h"
#include "device/GlyphSource.h"

namespace glyph_test {

struct fake_glyph_t {
  sdk::device::glyph_metrics_t gm;
  // Bitmap rows at eight times the size, each row already padded to 32 bits.
  std::vector<std::vector<unsigned char>> rows;
};

class FakeGlyphSource : public sdk::device::GlyphSource {
 public:
  sdk::device::Font* SelectFont(sdk::device::Font* font) override {
    sdk::device::Font* previous = selected;
    selected = font;
    if (font) {
      lastFace = font->Description().lfFaceName;
      lastHeight = font->Description().lfHeight;
    }
    return previous;
  }

  // Height, ascent and descent follow the selected font's height: ascent is
  // three quarters of it.
  sdk::device::text_metrics_t GetTextMetrics() override {
    ++metricsReads;
    sdk::device::text_metrics_t tm;
    if (selected) {
      tm.height = selected->Description().lfHeight;
      tm.ascent = tm.height * 3 / 4;
      tm.descent = tm.height - tm.ascent;
    }
    return tm;
  }

  std::uint32_t GetGlyphOutline(unsigned code, sdk::device::glyph_metrics_t& gm, std::uint32_t size,
                                unsigned char* buffer) override {
    codes.push_back(code);
    if (!selected || (buffer ? failFetch : failQuery)) {
      error = 5;
      return Error;
    }
    auto it = glyphs.find(code);
    if (it == glyphs.end()) {
      gm = sdk::device::glyph_metrics_t{};
      gm.cellIncX = 8 * 7;
      return 0;
    }
    gm = it->second.gm;
    std::uint32_t bytes = 0;
    for (const auto& row : it->second.rows) bytes += static_cast<std::uint32_t>(row.size());
    if (buffer) {
      for (const auto& row : it->second.rows) {
        std::memcpy(buffer, row.data(), row.size());
        buffer += row.size();
      }
    }
    return bytes;
  }

  std::uint32_t LastError() const override { return error; }

  std::map<unsigned, fake_glyph_t> glyphs;
  bool failQuery = false;
  bool failFetch = false;

  sdk::device::Font* selected = nullptr;
  std::string lastFace;
  int lastHeight = 0;
  int metricsReads = 0;
  std::vector<unsigned> codes;
  std::uint32_t error = 0;
};

}  // namespace glyph_test
