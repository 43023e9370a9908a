// Face name to font file, through fontconfig.
#pragma once

#include <string>
#include <vector>

#include "device/Font.h"

namespace sdk::device {

// The family that stands in for any face name the system does not have, e.g.
// "ＭＳ ゴシック" or "宋体": the installed CJK font.
inline constexpr const char* FallbackFamily = "WenQuanYi Micro Hei";

struct font_file_t {
  std::string path;  // file name on disk
  int index = 0;     // face index inside a collection
  std::vector<std::string> families;  // the face's family names (UTF-8), fontconfig's order
};

// The name a font description's face is looked up by: its face name in UTF-8,
// without the '@' that marks a vertical face.
std::string LookupName(const logfont_t& desc);

// Finds the font file for a face name given in UTF-8, matched for the
// language zh-cn with FallbackFamily behind it, so a name that is not
// installed resolves to the CJK font. Results are cached per name; safe to
// call from any thread. Returns false when fontconfig finds no file at all.
bool FindFontFile(const std::string& familyUtf8, font_file_t& out);

}  // namespace sdk::device
