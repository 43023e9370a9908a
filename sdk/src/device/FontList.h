// The faces a player can choose for Chinese text, through fontconfig.
#pragma once

#include <string>
#include <vector>

namespace sdk::device {

// The family names (system code page, at most 31 bytes each) of the
// installed outline faces (TrueType or CFF) that cover Simplified Chinese,
// each once, sorted; vertical faces ("@...") and names without a CP936 form
// are left out. Empty when fontconfig finds none.
std::vector<std::string> ListChineseFaces();

// The entry of `faces` (as ListChineseFaces gives them) that names the font
// text in face `name` (system code page) is drawn with: the face fontconfig
// resolves the name to, as a font description (Font) holds and looks it up.
// -1 when that font is none of them or no font is found.
int FindDrawnFace(const std::vector<std::string>& faces, const char* name);

}  // namespace sdk::device
