// The system code page: CP936 (GBK), fixed whatever the locale.
//
// Text stays CP936 bytes inside the system. It is converted only at the
// boundaries: to UTF-16 (ToWide/FromWide), and to UTF-8 for the diagnostic log,
// window titles, message boxes, file names on disk and glyph lookup.
//
// Names from the file system are bytes, normally UTF-8. FromFileSystem spells
// every one of them inside the system, and ToFileSystemPath gives the same
// bytes back. A character with a CP936 spelling takes it; every other byte
// (of a character without one, or a byte that is not UTF-8) is kept as one
// code of CP936's user-defined area: the n-th of 0xAAA1..0xAAFE, 0xABA1..0xABC3
// for byte 0x80 + n, and the last for a backslash, which the system would read
// as a separator. Those codes are no characters to iconv's CP936, and no
// script or archive text holds them.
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

// CP936 bytes to UTF-8, for a person to read. Never fails: kept file-system
// bytes come back as they were, and a byte that starts no valid character (of
// CP936, or of UTF-8 among kept bytes) becomes U+FFFD, the conversion going on
// with the next byte. So a name from the file system reads as it is spelled
// there.
std::string ToUtf8(const std::string& text);

// UTF-8 to CP936 bytes. Never fails: a character without a CP936 mapping, or an
// invalid byte, becomes "?".
std::string FromUtf8(const std::string& text);

// UTF-8 to CP936 bytes, exactly: false (and `out` unchanged) when any character
// is invalid or has no CP936 mapping.
bool TryFromUtf8(const std::string& text, std::string& out);

// A name or path from the file system (any bytes) in the system's spelling.
// Never fails; a name with a CP936 spelling gets exactly that spelling.
std::string FromFileSystem(const std::string& bytes);

// A path of the system (CP936, "\" or "/" separators) as the file system takes
// it: every "\" that is a character of its own becomes "/" (a trail byte 0x5C is
// left alone), then the whole is converted to UTF-8, kept bytes back to
// themselves. ToFileSystemPath(FromFileSystem(b)) == b for any bytes b.
std::string ToFileSystemPath(const std::string& path);

}  // namespace sdk::strings
