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

}  // namespace sdk::device
