#pragma once
#include <string>

// True when a data name read from a save file stays inside its data folder:
// it does not begin with a separator ("/" or "\") or a drive ("X:"), and no
// level of it is "..". Separators are "/" and "\" that are characters of
// their own (a CP936 trail byte 0x5C is none).
bool IsSafeDataName(const std::string& name);
