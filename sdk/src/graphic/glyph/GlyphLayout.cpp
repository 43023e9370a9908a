// Line layout: pending glyph records to positioned sprites.
#include <algorithm>

#include "graphic/glyph/GlyphComposer.h"

namespace sdk::graphic {

void GlyphComposer::Layout(GlyphList& out) {
  int runningY = 0;
  GlyphList line;
  // Each pass builds one line, consuming records up to and including a code 10 or 13, whose own
  // metrics still count toward the line.
  while (!glyphs.empty()) {
    int penX = 0;
    int minVerticalAdjust = 0;
    int maxBaselineAdjust = 0;
    int maxHeight = 0;
    bool justify = false;
    line.clear();

    while (!glyphs.empty()) {
      const GlyphData& e = glyphs.front();
      maxHeight = std::max(maxHeight, e.lineHeight);
      // Since they start at 0, only negative adjustments move the line sideways; the largest
      // ascent turns baseline-relative tops into line-relative ones.
      minVerticalAdjust = std::min(minVerticalAdjust, e.verticalAdjust);
      maxBaselineAdjust = std::max(maxBaselineAdjust, e.baselineAdjust);
      if (e.code == 10 || e.code == 13) {
        justify = e.code == 13;
        glyphs.pop_front();
        break;
      }
      line.emplace_back(e.glyph, penX + e.x, runningY + e.y, e.color, shadow, outline);
      penX += e.advanceX;
      runningY += e.advanceY;
      glyphs.pop_front();
    }

    for (GlyphSprite& sprite : line) {
      sprite.x += minVerticalAdjust;
      sprite.y += maxBaselineAdjust;
    }

    const auto n = static_cast<int>(line.size());
    // Only lines ended by 13 with two or more sprites are spread: lineWidth 100, penX 88 and five
    // sprites give gap 3, so sprite k moves 3k right, truncated.
    if (justify && n >= 2) {
      const int spare = lineWidth - penX;
      const float gap = static_cast<float>(spare) / static_cast<float>(n - 1);
      for (int k = 0; k < n; ++k)
        line[k].x = static_cast<int>(static_cast<double>(line[k].x) + static_cast<double>(k) * static_cast<double>(gap));
    }

    out.insert(out.end(), line.begin(), line.end());
    // This also runs for empty lines, so two line feeds in a row leave a blank line of the feed's
    // height.
    runningY += maxHeight + lineSpacing;
  }
}

}  // namespace sdk::graphic
