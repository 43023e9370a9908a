#include "strings/CodePage.h"

#include <iconv.h>

#include <cerrno>

namespace sdk::strings {
namespace {

// One conversion descriptor for one call; closed on scope exit.
class converter {
 public:
  converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~converter() {
    if (ok()) iconv_close(cd_);
  }
  converter(const converter&) = delete;
  converter& operator=(const converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts `in`. A byte sequence that cannot be converted is replaced by
  // `replacement` and skipped one input unit of `unit` bytes at a time (0: one
  // UTF-8 sequence), unless
  // `strict`, in which case the conversion fails. Returns false on failure.
  bool Run(const char* in, std::size_t in_size, std::string& out, const std::string& replacement,
           std::size_t unit, bool strict) {
    out.clear();
    char chunk[1024];
    char* src = const_cast<char*>(in);
    std::size_t left = in_size;
    while (left > 0) {
      char* dst = chunk;
      std::size_t room = sizeof chunk;
      const std::size_t r = iconv(cd_, &src, &left, &dst, &room);
      const int error = errno;
      out.append(chunk, static_cast<std::size_t>(dst - chunk));
      if (r != static_cast<std::size_t>(-1)) break;
      if (error == E2BIG) continue;
      if (strict || (error != EILSEQ && error != EINVAL)) return false;
      out += replacement;
      std::size_t skip = left < unit ? left : unit;
      if (unit == 0) {  // UTF-8 input: skip the lead byte and its continuation bytes
        skip = 1;
        while (skip < left && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
      }
      src += skip;
      left -= skip;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    char* dst = chunk;
    std::size_t room = sizeof chunk;
    if (iconv(cd_, nullptr, nullptr, &dst, &room) == static_cast<std::size_t>(-1) && strict)
      return false;
    out.append(chunk, static_cast<std::size_t>(dst - chunk));
    return true;
  }

 private:
  iconv_t cd_;
};

// Bytes below 0x80 mean the same characters in CP936 and UTF-8 (most names
// of the game's files): such text needs no conversion.
bool IsAscii(const std::string& text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

}  // namespace

std::u16string ToWide(const std::string& text) {
  converter c("UTF-16LE", "CP936");
  std::string bytes;
  if (!c.ok() || !c.Run(text.data(), text.size(), bytes, std::string(), 1, true)) return {};
  std::u16string wide(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < wide.size(); ++i) {
    wide[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                    (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  }
  return wide;
}

std::string FromWide(const std::u16string& text) {
  std::string units(text.size() * 2, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    units[2 * i] = static_cast<char>(text[i] & 0xFF);
    units[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  converter c("CP936", "UTF-16LE");
  std::string out;
  if (!c.ok() || !c.Run(units.data(), units.size(), out, std::string(), 2, true)) return {};
  return out;
}

std::u16string ToCharCodes(const std::string& text) {
  std::u16string codes;
  codes.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (IsLeadByte(b)) {
      const unsigned char t = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
      codes.push_back(static_cast<char16_t>(b * 256 + t));
      i += 2;
    } else {
      codes.push_back(static_cast<char16_t>(b));
      ++i;
    }
  }
  return codes;
}

std::string ToUtf8(const std::string& text) {
  if (IsAscii(text)) return text;
  converter c("UTF-8", "CP936");
  std::string out;
  if (!c.ok() || !c.Run(text.data(), text.size(), out, "\xEF\xBF\xBD", 1, false)) return text;
  return out;
}

std::string FromUtf8(const std::string& text) {
  if (IsAscii(text)) return text;
  converter c("CP936", "UTF-8");
  std::string out;
  if (!c.ok() || !c.Run(text.data(), text.size(), out, "?", 0, false)) return text;
  return out;
}

bool TryFromUtf8(const std::string& text, std::string& out) {
  if (IsAscii(text)) {
    out = text;
    return true;
  }
  converter c("CP936", "UTF-8");
  std::string result;
  if (!c.ok() || !c.Run(text.data(), text.size(), result, std::string(), 0, true)) return false;
  out.swap(result);
  return true;
}

std::string ToFileSystemPath(const std::string& path) {
  std::string native = path;
  for (std::size_t i = 0; i < native.size(); ++i) {
    const unsigned char b = static_cast<unsigned char>(native[i]);
    if (IsLeadByte(b)) {
      ++i;
    } else if (b == '\\') {
      native[i] = '/';
    }
  }
  return ToUtf8(native);
}

}  // namespace sdk::strings
