/*
 * Keeps the pending glyph records made by rasterizing text codes, and breaks them into lines by
 * inserting code-13 entries. Append converts a text to codes and rasterizes each one through the
 * inherited rasterizer. Wrap then walks the list once, summing advances, and checks four
 * punctuation tables to decide where breaks go. The tables are built on first use and shared by
 * the static Is* queries, so Layout later sees breaks only as code 13 records.
 */
#include "graphic/glyph/GlyphComposer.h"

#include <algorithm>
#include <string>

#include "strings/Strings.h"

namespace sdk::graphic {

namespace {

// The line-breaking tables, built on first use. Their literals are compiled
// to the system code page, so the codes match the punctuation of the texts.
const std::u16string& HangingChars() {
  static const std::u16string table = sdk::strings::ToCharCodes("、。，．");
  return table;
}
const std::u16string& NoLineEndChars() {
  static const std::u16string table = sdk::strings::ToCharCodes("（〔［｛〈《「『【‘“");
  return table;
}
const std::u16string& NoLineStartChars() {
  static const std::u16string table = sdk::strings::ToCharCodes("）〕］｝〉》」』】’”ゝゞヽヾ々？！：；");
  return table;
}
const std::u16string& NoSplitChars() {
  static const std::u16string table = sdk::strings::ToCharCodes("…‥―—");
  return table;
}

bool Contains(const std::u16string& table, unsigned short code) {
  return table.find(static_cast<char16_t>(code)) != std::u16string::npos;
}

bool IsLineEnd(std::int32_t code) { return code == 10 || code == 13; }

// Only code is set, so the entry adds no advance and no line height to Layout's maxima.
GlyphData BreakEntry() {
  GlyphData entry;
  entry.code = 13;
  return entry;
}

}  // namespace

GlyphComposer::GlyphComposer(std::shared_ptr<sdk::device::GlyphSource> source) : GlyphRasterizer(std::move(source)) {}

GlyphComposer::~GlyphComposer() = default;

void GlyphComposer::Clear() { glyphs.clear(); }

void GlyphComposer::AppendChar(unsigned int code) { glyphs.push_back(Rasterize(code)); }

void GlyphComposer::Append(const char* text) {
  if (!text) return;
  const std::u16string codes = sdk::strings::ToCharCodes(text);
  for (char16_t code : codes) AppendChar(code);
}

bool GlyphComposer::IsHangingChar(unsigned short code) { return Contains(HangingChars(), code); }
bool GlyphComposer::IsNoLineEndChar(unsigned short code) { return Contains(NoLineEndChars(), code); }
bool GlyphComposer::IsNoLineStartChar(unsigned short code) { return Contains(NoLineStartChars(), code); }
bool GlyphComposer::IsNoSplitChar(unsigned short code) { return Contains(NoSplitChars(), code); }

void GlyphComposer::Wrap() {
  if (lineWidth < 1) return;
  long long width = 0;
  for (auto it = glyphs.begin(); it != glyphs.end(); ++it) {
    const GlyphData& c = *it;
    if (IsLineEnd(c.code)) {
      width = 0;
      continue;
    }
    // A character that starts a line never breaks before itself; a zero-advance one leaves width
    // at 0, so the next character also counts as first.
    const bool first = width == 0;
    width += c.advanceX;
    if (first) continue;
    const auto code = static_cast<unsigned short>(c.code);
    if (IsHangingChar(code)) continue;
    // With lineWidth 20 and advances of 8, the third character makes width 24, so a break goes
    // before it and the new line's width starts at 8.
    if (width > lineWidth) {
      // Inserting into a std::list before it keeps it valid, so the loop goes on from this
      // character.
      glyphs.insert(it, BreakEntry());
      width = c.advanceX;
      continue;
    }
    const auto next = std::next(it);
    if (next == glyphs.end()) break;
    // Only when the next character would overflow: breaking before this one carries it to the next
    // line along with its neighbour.
    if (width + next->advanceX > lineWidth) {
      const auto nextCode = static_cast<unsigned short>(next->code);
      const bool a = IsNoLineEndChar(code);
      const bool b = IsNoLineStartChar(nextCode);
      const bool s = IsNoSplitChar(code) && c.code == next->code;
      if (a || b || s) {
        glyphs.insert(it, BreakEntry());
        width = c.advanceX;
      }
    }
  }
}

}  // namespace sdk::graphic
