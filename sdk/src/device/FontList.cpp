/*
 * Lists installed Chinese outline families through a fontconfig configuration built and destroyed
 * within the call, converting each UTF-8 family to the system code page. It also maps a requested
 * face name to one of those entries by resolving the name exactly as a realised Font would.
 */
#include "device/FontList.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>

#include "device/Font.h"
#include "device/FontLookup.h"
#include "strings/CodePage.h"

namespace sdk::device {

namespace {

// The longest face name the message font keeps.
constexpr std::size_t kMaxFaceBytes = 31;

}  // namespace

std::vector<std::string> ListChineseFaces() {
  std::vector<std::string> faces;
  // A configuration of its own, freed after the call (fontconfig's cache
  // keeps this quick).
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return faces;
  // Matches any font that claims zh-cn coverage and has outlines; the object set asks only for
  // family and format.
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=zh-cn:outline=true"));
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr);
  FcFontSet* set = pattern ? FcFontList(config, pattern, objects) : nullptr;
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* format = nullptr;
      FcChar8* family = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FONTFORMAT, 0, &format) != FcResultMatch ||
          (std::strcmp(reinterpret_cast<const char*>(format), "TrueType") != 0 &&
           std::strcmp(reinterpret_cast<const char*>(format), "CFF") != 0))
        continue;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
      std::string name;
      // A name longer than kMaxFaceBytes is skipped because Font::SetFace would cut it, and the
      // stored name would then never equal the listed entry.
      if (family[0] == '@' || !strings::TryFromUtf8(reinterpret_cast<const char*>(family), name) ||
          name.empty() || name.size() > kMaxFaceBytes)
        continue;
      faces.push_back(name);
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  if (pattern) FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  // std::unique removes only adjacent duplicates, so sorting first leaves each family once, even
  // when it was listed for several fonts.
  std::sort(faces.begin(), faces.end());
  faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
  return faces;
}

int FindDrawnFace(const std::vector<std::string>& faces, const char* name) {
  // An unrealised Font sends the name through SetFace's truncation and '@' flag, so LookupName
  // sees the same description real drawing would. Height and weight play no part in the lookup.
  const Font font(name, 0, 0, 0);
  font_file_t file;
  if (!FindFontFile(LookupName(font.Description()), file)) return -1;
  // Families come in fontconfig's order, and the first one that converts to CP936 and appears in
  // `faces` is the answer.
  for (const std::string& family : file.families) {
    std::string face;
    if (!strings::TryFromUtf8(family, face)) continue;
    const auto it = std::find(faces.begin(), faces.end(), face);
    if (it != faces.end()) return int(it - faces.begin());
  }
  return -1;
}

}  // namespace sdk::device
