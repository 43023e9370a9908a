#include "device/FontList.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>

#include "strings/CodePage.h"

namespace sdk::device {

namespace {

// The longest face name the message font keeps.
constexpr std::size_t kMaxFaceBytes = 31;

}  // namespace

std::vector<std::string> ListChineseFaces() {
  std::vector<std::string> faces;
  if (!FcInit()) return faces;
  FcPattern* pattern = FcPatternCreate();
  FcLangSet* langs = FcLangSetCreate();
  FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("zh-cn"));
  FcPatternAddLangSet(pattern, FC_LANG, langs);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FONTFORMAT, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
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
      if (family[0] == '@' || !strings::TryFromUtf8(reinterpret_cast<const char*>(family), name) ||
          name.empty() || name.size() > kMaxFaceBytes)
        continue;
      faces.push_back(name);
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcLangSetDestroy(langs);
  FcPatternDestroy(pattern);
  std::sort(faces.begin(), faces.end());
  faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
  return faces;
}

}  // namespace sdk::device
