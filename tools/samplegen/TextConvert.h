#pragma once
// Conversion of the UTF-8 script sources into the game's code page (CP936).

#include <string>

namespace samplegen {

// The UTF-8 text as CP936 bytes. A leading byte-order mark is dropped and
// "\r\n" line ends become "\n". Throws std::runtime_error naming the line
// of the first character that is no valid UTF-8 or has no CP936 form; where
// names the text in that message.
std::string Utf8ToCp936(const std::string& text, const std::string& where);

}  // namespace samplegen
