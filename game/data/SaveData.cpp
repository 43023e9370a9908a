/*
 * Builds, writes and reads the save-slot record. Create gathers its fields from the game
 * singletons and the "system" tables. Save writes the thumbnail, the tag, three strings and a
 * fixed tail of flag bytes plus one count byte, and Load reads them back in that order, checking
 * the tag. ShrinkImage makes the thumbnail by fixed-point area averaging, with Weight giving the
 * share of the first and last source pixel of each span.
 */
#include "data/SaveData.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "data/GameData.h"
#include "data/GameParam.h"
#include "graphic/ImageCodec.h"
#include "scene/ImageScreen.h"
#include "strings/Strings.h"

namespace {

const char* const kTag = "SaveInfo";

// Calls `seen(i, value)` for each of the first `limit` lines of a table in
// "system" that has a first word, with that word's value.
template <typename Seen>
void EvaluateTable(const char* name, int limit, Seen seen) {
  std::string text;
  cGameData::Instance()->LoadText(text, "system", name);
  const std::vector<std::string> lines = sdk::strings::SplitLines(text);
  // Lines past the limit are ignored; a shorter table leaves the remaining flags untouched.
  const int n = std::min(static_cast<int>(lines.size()), limit);
  for (int i = 0; i < n; ++i) {
    const std::vector<std::string> words = sdk::strings::Split(lines[i], " \t\n\r");
    if (!words.empty()) seen(i, cGameParam::Instance()->Evaluate(words[0].c_str()));
  }
}

// Weight of source pixel s (first s0, last s1) under destination pixel d:
// f source units per destination unit, both in 1/256.
int Weight(int s, int s0, int s1, int d, int f) {
  // s == s1 is tested first, so a span of one pixel takes this form. For 640 to 276 pixels f is
  // 110, and destination pixel 0 takes source pixels 0 and 1 with weights 110 and 146, which add
  // up to 256.
  if (s == s1) return (d + 1) * 256 - s * f;
  if (s == s0) return (s + 1) * f - ((s * f) & ~255);
  return f;
}

}  // namespace

void cSaveData::Create() {
  chapter = cGameParam::Instance()->GetChapter();
  Stamp(std::time(nullptr));
  thumbnail = sdk::graphic::Image(sdk::graphic::BGR, kThumbWidth, kThumbHeight);
  // The result is not checked: a scene smaller than 276x207, or one without 3 bytes per pixel,
  // leaves the new image as constructed.
  ShrinkImage(thumbnail, cImageScreen::Instance()->GetCurrent());
  EvaluateTable("sys_memories.txt", kMemories, [this](int i, int value) { memoriesSeen[i] = value != 0; });
  int count = 0;
  // keywordCount becomes the number of the first 29 lines whose value is non-zero.
  EvaluateTable("sys_keywords.txt", kKeywords, [&count](int, int value) { count += value != 0; });
  keywordCount = count;
}

void cSaveData::Stamp(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  // tm_year counts from 1900, and % 100 keeps its last two digits; tm_mon counts from 0, hence +
  // 1.
  date = sdk::strings::Format("%02d/%02d/%02d", local.tm_year % 100, local.tm_mon + 1, local.tm_mday);
  time = sdk::strings::Format("%02d:%02d", local.tm_hour, local.tm_min);
}

void cSaveData::Save(sdk::stream::stream_out& out) const {
  sdk::graphic::Save(thumbnail, out);
  sdk::stream::WriteString(out, kTag);
  sdk::stream::WriteString(out, chapter);
  sdk::stream::WriteString(out, date);
  sdk::stream::WriteString(out, time);
  // 27 bytes; the cast keeps only the low 8 bits of the count.
  unsigned char tail[kMemories + 1];
  for (int i = 0; i < kMemories; ++i) tail[i] = memoriesSeen[i] ? 1 : 0;
  tail[kMemories] = static_cast<unsigned char>(keywordCount);
  out.Write(tail, sizeof tail);
}

void cSaveData::Load(sdk::stream::stream_in& in) {
  Clear();
  // The image is decoded into a local first, so a PNG that fails to decode leaves the cleared
  // thumbnail.
  sdk::graphic::Image decoded;
  sdk::graphic::Load(decoded, in);
  thumbnail = decoded;
  if (sdk::stream::ReadString(in) != kTag) throw std::runtime_error("cSaveData::Load:46");
  // All three strings and the tail are read before any field is set, so a stream that runs short
  // leaves the empty strings that Clear left.
  std::string texts[3];
  for (std::string& text : texts) text = sdk::stream::ReadString(in);
  unsigned char tail[kMemories + 1];
  in.Read(tail, sizeof tail);
  chapter = texts[0];
  date = texts[1];
  time = texts[2];
  for (int i = 0; i < kMemories; ++i) memoriesSeen[i] = tail[i] != 0;
  keywordCount = tail[kMemories];
}

void cSaveData::Clear() {
  chapter.clear();
  date.clear();
  time.clear();
  // The buffer is zeroed in place; an invalid image is left as it is.
  if (thumbnail.IsValid()) std::memset(thumbnail.Data(), 0, static_cast<size_t>(thumbnail.Size()));
  for (bool& seen : memoriesSeen) seen = false;
  keywordCount = 0;
}

bool ShrinkImage(sdk::graphic::Image& dst, const sdk::graphic::Image& src) {
  if (dst.Depth() != 3 || src.Depth() != 3) return false;
  const int dw = dst.Width(), dh = dst.Height(), sw = src.Width(), sh = src.Height();
  if (dw < 1 || dh < 1 || dw > sw || dh > sh) return false;
  // fx and fy are destination pixels per source pixel in 1/256, gx and gy the inverse; 640 to 276
  // gives fx 110 and gx 593.
  const int fx = dw * 256 / sw, fy = dh * 256 / sh;
  const int gx = sw * 256 / dw, gy = sh * 256 / dh;
  for (int y = 0; y < dh; ++y) {
    const int y0 = std::max(0, (y * gy) >> 8);
    // The end of the span is rounded to the nearest source pixel and clamped to the last row; x1
    // below does the same for columns.
    const int y1 = std::min(sh - 1, (((y + 1) * gy + 128) >> 8) - 1);
    unsigned char* out = dst.Data() + static_cast<size_t>(y) * dst.Stride();
    for (int x = 0; x < dw; ++x, out += 3) {
      const int x0 = std::max(0, (x * gx) >> 8);
      const int x1 = std::min(sw - 1, (((x + 1) * gx + 128) >> 8) - 1);
      // A weight is the product of two 1/256 factors, times byte values summed over a whole span,
      // hence 64 bits.
      long long sum[3] = {}, weights = 0;
      for (int sy = y0; sy <= y1; ++sy) {
        const long long wy = Weight(sy, y0, y1, y, fy);
        const unsigned char* in = src.Data() + static_cast<size_t>(sy) * src.Stride() + x0 * 3;
        for (int sx = x0; sx <= x1; ++sx, in += 3) {
          const long long w = wy * Weight(sx, x0, x1, x, fx);
          weights += w;
          for (int c = 0; c < 3; ++c) sum[c] += in[c] * w;
        }
      }
      // A span whose weights add up to 0 gives a black pixel.
      for (int c = 0; c < 3; ++c) out[c] = weights > 0 ? static_cast<unsigned char>(sum[c] / weights) : 0;
    }
  }
  return true;
}
