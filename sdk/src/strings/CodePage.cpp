#include "strings/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <optional>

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
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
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

// Kept file-system bytes: 0x80..0xFF, then the backslash, as the codes
// 0xAAA1.. of the user-defined area, 94 trail bytes a row.
constexpr unsigned char kKeptLead = 0xAA, kKeptTrail = 0xA1;
constexpr unsigned kKeptRow = 94, kKeptBackslash = 128, kKeptCount = 129;

// The code's index of a byte that is kept; kKeptCount for any other byte.
unsigned KeptIndex(unsigned char byte) {
  if (byte >= 0x80) return byte - 0x80u;
  return byte == '\\' ? kKeptBackslash : kKeptCount;
}

void AppendKept(std::string& out, unsigned char byte) {
  const unsigned index = KeptIndex(byte);
  out += static_cast<char>(kKeptLead + index / kKeptRow);
  out += static_cast<char>(kKeptTrail + index % kKeptRow);
}

// The byte that the code (lead, trail) keeps; -1 when it is no kept code.
int KeptByte(unsigned char lead, unsigned char trail) {
  if (lead < kKeptLead || trail < kKeptTrail || trail > 0xFE) return -1;
  const unsigned index = (lead - kKeptLead) * kKeptRow + (trail - kKeptTrail);
  if (index >= kKeptCount) return -1;
  return index == kKeptBackslash ? '\\' : static_cast<int>(0x80 + index);
}

// Length of the well-formed UTF-8 sequence at s[0..left) (no overlong forms,
// surrogates or codes above U+10FFFF); 0 when there is none.
std::size_t Utf8Length(const unsigned char* s, std::size_t left) {
  const unsigned char b = s[0];
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // range of the second byte
  if (b < 0x80) return 1;
  if (b >= 0xC2 && b <= 0xDF) {
    length = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    length = 3;
    if (b == 0xE0) low = 0xA0;
    if (b == 0xED) high = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    length = 4;
    if (b == 0xF0) low = 0x90;
    if (b == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (left < length || s[1] < low || s[1] > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if ((s[i] & 0xC0) != 0x80) return 0;
  return length;
}

// Appends `bytes` as UTF-8 for a person: each byte that starts no well-formed
// sequence becomes U+FFFD.
void AppendReadable(std::string& out, const std::string& bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = Utf8Length(s + i, bytes.size() - i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(bytes, i, length);
      i += length;
    }
  }
}

// CP936 to UTF-8 with every kept code turned back into its byte; `readable`:
// runs of kept bytes as AppendReadable gives them, else exactly.
std::string Decode(const std::string& text, bool readable) {
  if (IsAscii(text)) return text;
  converter c("UTF-8", "CP936");
  if (!c.ok()) return text;
  std::string out, kept, part;
  std::size_t plain = 0;  // start of the run of characters to convert
  auto flushPlain = [&](std::size_t end) {
    if (end <= plain) return;
    c.Run(text.data() + plain, end - plain, part, "\xEF\xBF\xBD", 1, false);
    out += part;
  };
  auto flushKept = [&] {
    if (readable) {
      AppendReadable(out, kept);
    } else {
      out += kept;
    }
    kept.clear();
  };
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    const bool pair = IsLeadByte(b) && i + 1 < text.size();
    const int byte = pair ? KeptByte(b, static_cast<unsigned char>(text[i + 1])) : -1;
    if (byte >= 0) {
      flushPlain(i);
      kept += static_cast<char>(byte);
      i += 2;
      plain = i;
      continue;
    }
    if (!kept.empty()) flushKept();
    i += pair ? 2 : 1;
  }
  flushKept();
  flushPlain(text.size());
  return out;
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

std::string ToUtf8(const std::string& text) { return Decode(text, true); }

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

std::string FromFileSystem(const std::string& bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  std::string out;
  out.reserve(bytes.size());
  std::optional<converter> toCodePage, back;  // opened at the first character beyond ASCII
  std::string spelled, again;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = Utf8Length(s + i, bytes.size() - i);
    if (length == 1 && KeptIndex(s[i]) == kKeptCount) {
      out += bytes[i++];
      continue;
    }
    if (length > 1 && !toCodePage) {
      toCodePage.emplace("CP936", "UTF-8");
      back.emplace("UTF-8", "CP936");
    }
    // A character takes its CP936 spelling only when that spelling reads back
    // as the same character.
    if (length > 1 && toCodePage->ok() && back->ok() &&
        toCodePage->Run(bytes.data() + i, length, spelled, std::string(), 0, true) && !spelled.empty() &&
        back->Run(spelled.data(), spelled.size(), again, std::string(), 1, true) &&
        again.compare(0, std::string::npos, bytes, i, length) == 0) {
      out += spelled;
      i += length;
      continue;
    }
    for (const std::size_t end = i + (length ? length : 1); i < end; ++i) AppendKept(out, s[i]);
  }
  return out;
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
  return Decode(native, false);
}

}  // namespace sdk::strings
