// Path and text functions on arbitrary CP936 bytes: the input is a path, a
// line feed, then a wildcard pattern. Every scan steps over double-byte characters,
// so a lead byte at the end or before a separator must not make it read past the
// string. The folder of a path is its own beginning, "*" matches every name,
// text converted to UTF-8 for a person is valid UTF-8, and the pattern taken
// as bytes from the file system comes back from its spelling unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "files/Files.h"
#include "strings/CodePage.h"
#include "strings/Strings.h"

namespace {

// Whether `s` is well-formed UTF-8 (shortest forms, no surrogates, at most
// U+10FFFF).
bool IsUtf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t n = 0;
    unsigned min = 0, cp = 0;
    if (c < 0x80) { ++i; continue; }
    if ((c & 0xE0) == 0xC0) n = 1, min = 0x80, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) n = 2, min = 0x800, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) n = 3, min = 0x10000, cp = c & 0x07;
    else return false;
    if (i + n >= s.size()) return false;
    for (std::size_t k = 1; k <= n; ++k) {
      const unsigned char t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = cp << 6 | (t & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace files = sdk::files;
  namespace strings = sdk::strings;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\n');
  const std::string path = input.substr(0, split);
  const std::string pattern = split == std::string::npos ? std::string("*") : input.substr(split + 1);

  const std::string folder = files::GetFolder(path);
  if (folder != files::GetDrivePart(path) + files::GetDirPart(path) || path.compare(0, folder.size(), folder) != 0)
    std::abort();
  files::RemoveSeparator(path);
  files::Combine(folder, pattern);
  files::MatchPattern(path, pattern);
  if (!files::MatchPattern(path, "*")) std::abort();

  if (!IsUtf8(strings::ToUtf8(path)) || !IsUtf8(strings::ToUtf8(input))) std::abort();
  if (strings::ToFileSystemPath(strings::FromFileSystem(pattern)) != pattern) std::abort();
  if (strings::ToCharCodes(path).size() > path.size()) std::abort();
  strings::FromWide(strings::ToWide(path));
  strings::FromUtf8(input);
  std::string exact;
  strings::TryFromUtf8(input, exact);
  strings::SplitLines(input);
  strings::Split(path, pattern);
  strings::EqualsNoCase(path, pattern);
  return 0;
}
