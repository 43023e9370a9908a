// The system code page: CP936 (GBK), fixed whatever the locale.
//
// Text stays CP936 bytes inside the system. It is converted only at the
// boundaries: to UTF-16 (ToWide/FromWide), and to UTF-8 for the diagnostic log,
// window titles, message boxes, file names on disk and glyph lookup.
#pragma once

#include <string>

namespace sdk::strings {

// True for a lead byte of a double-byte character (0x81..0xFE).
inline bool IsLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// CP936 bytes to UTF-16 units; the empty string when the conversion fails.
std::u16string ToWide(const std::string& text);

// UTF-16 units to CP936 bytes; the empty string when the conversion fails.
std::string FromWide(const std::u16string& text);

// One 16-bit code per character: a single byte gives its value (0..255), a
// double-byte character gives lead * 256 + trail. A lead byte as the last byte
// gives lead * 256 (its trail taken as 0) and ends the walk.
std::u16string ToCharCodes(const std::string& text);

// CP936 bytes to UTF-8. Never fails: a byte that starts no valid character
// becomes U+FFFD and the conversion goes on with the next byte.
std::string ToUtf8(const std::string& text);

// UTF-8 to CP936 bytes. Never fails: a character without a CP936 mapping, or an
// invalid byte, becomes "?".
std::string FromUtf8(const std::string& text);

// UTF-8 to CP936 bytes, exactly: false (and `out` unchanged) when any character
// is invalid or has no CP936 mapping.
bool TryFromUtf8(const std::string& text, std::string& out);

// A path of the system (CP936, "\" or "/" separators) as the file system takes
// it: every "\" that is a character of its own becomes "/" (a trail byte 0x5C is
// left alone), then the whole is converted to UTF-8.
std::string ToFileSystemPath(const std::string& path);

}  // namespace sdk::strings
