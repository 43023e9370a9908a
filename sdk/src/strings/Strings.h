// Text functions over byte strings in the system code page (CP936 / GBK).
//
// White space is exactly the bytes 0x09..0x0D and 0x20; a byte of 0x80 or more
// is never white space. A separator set is a string whose every byte is one
// separator; separators are matched byte by byte.
#pragma once

#include <string>
#include <vector>

#include "strings/CodePage.h"

namespace sdk::strings {

// The text without leading and trailing white space.
std::string Trim(const std::string& text);

// Cuts the first token off the front of `text` at the first byte of `separators`.
// No separator in the text (also an empty text or an empty set): returns the whole
// text unchanged (untrimmed) and empties `text`. Otherwise returns Trim of the
// bytes before the separator and leaves Trim of the bytes after it in `text`.
std::string CutToken(std::string& text, const std::string& separators);

// Repeats CutToken on a copy of the text until it is empty. An empty text gives
// no tokens; a separator at the end adds no empty last token; empty tokens
// elsewhere remain; a text without any separator is one untrimmed token.
std::vector<std::string> Split(const std::string& text, const std::string& separators);

// The lines of the text (ended by 0x0A, which is dropped), each trimmed, empty
// lines included. A final line feed starts no further line; an empty text gives
// no lines. CR/LF and LF texts give the same lines.
std::vector<std::string> SplitLines(const std::string& text);

// printf-style formatting into a string of any length. A NUL produced by a
// conversion ends the result there.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Byte-wise order of NUL-terminated strings (strcmp order): comparison ends at the
// first NUL of either string; a proper prefix sorts first.
struct str_less {
  bool operator()(const std::string& a, const std::string& b) const;
};

// As str_less after folding ASCII "a".."z" to "A".."Z". Only single-byte
// characters are folded: the trail byte of a double-byte character compares
// unchanged. Bytes 0x5B..0x60 (such as "_") sort after every letter.
struct str_lessi {
  bool operator()(const std::string& a, const std::string& b) const;
};

// a and b are equal up to the case of single-byte ASCII letters (the str_lessi
// folding: trail bytes of double-byte characters compare unchanged).
bool EqualsNoCase(const std::string& a, const std::string& b);

}  // namespace sdk::strings
