/*
 * Resolves a UTF-8 family name to a font file with fontconfig and keeps each answer in a
 * process-wide map guarded by one mutex, so repeat lookups skip fontconfig. The match pattern
 * lists the requested family first and FallbackFamily second, asks for zh-cn coverage and
 * outlines, and is completed by configuration and default substitution before FcFontMatch picks a
 * font. LookupName builds the key from a description by dropping a leading '@' and converting from
 * the system code page.
 */
#include "device/FontLookup.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>

#include "strings/CodePage.h"

namespace sdk::device {

namespace {

// Held for a whole lookup, so the cache, Match and the lazily loaded configuration are used by one
// thread at a time.
std::mutex g_lookupMutex;

std::map<std::string, font_file_t>& Cache() {
  static std::map<std::string, font_file_t> cache;
  return cache;
}

// A configuration of our own, loaded on first use and destroyed at exit, so
// that other users of the default configuration are not disturbed.
class Config {
 public:
  ~Config() {
    if (m_config) FcConfigDestroy(m_config);
  }
  FcConfig* Get() {
    // A failed load leaves m_config null, and the next lookup tries to load again.
    if (!m_config) m_config = FcInitLoadConfigAndFonts();
    return m_config;
  }

 private:
  FcConfig* m_config = nullptr;
};

FcConfig* TheConfig() {
  static Config config;
  return config.Get();
}

const FcChar8* Fc(const char* text) { return reinterpret_cast<const FcChar8*>(text); }

bool Match(const std::string& family, font_file_t& out) {
  FcConfig* config = TheConfig();
  if (!config) return false;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return false;
  // An empty name adds no family of its own, so the fallback family leads the match.
  if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, Fc(family.c_str()));
  FcPatternAddString(pattern, FC_FAMILY, Fc(FallbackFamily));
  FcPatternAddString(pattern, FC_LANG, Fc("zh-cn"));
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  // Both substitutions must run before FcFontMatch, or the pattern lacks the defaults that
  // matching relies on.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);

  bool found = false;
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      // A match without an index is treated as the first face in the file.
      if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
      out.path = reinterpret_cast<const char*>(file);
      out.index = index;
      FcChar8* family = nullptr;
      for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i)
        out.families.emplace_back(reinterpret_cast<const char*>(family));
      found = true;
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return found;
}

}  // namespace

std::string LookupName(const logfont_t& desc) {
  const char* name = desc.lfFaceName[0] == '@' ? desc.lfFaceName + 1 : desc.lfFaceName;
  return strings::ToUtf8(name);
}

bool FindFontFile(const std::string& familyUtf8, font_file_t& out) {
  std::lock_guard<std::mutex> lock(g_lookupMutex);
  auto& cache = Cache();
  if (auto it = cache.find(familyUtf8); it != cache.end()) {
    out = it->second;
    return true;
  }
  font_file_t found;
  // Failures are not cached, so a name fontconfig could not resolve is looked up again on every
  // call.
  if (!Match(familyUtf8, found)) return false;
  cache.emplace(familyUtf8, found);
  out = found;
  return true;
}

}  // namespace sdk::device
