/*
 * Converts UTF-8 script text to CP936 bytes through iconv, after dropping a leading byte-order
 * mark and turning each "\r\n" into "\n". A Converter holds the iconv descriptor for the one call
 * and closes it when the call ends, so the error thrown after a failed conversion still releases
 * it.
 */
#include "TextConvert.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <vector>

namespace samplegen {
namespace {

struct Converter {
  iconv_t cd;
  Converter() : cd(iconv_open("CP936", "UTF-8")) {
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("samplegen: no UTF-8 to CP936 conversion");
  }
  ~Converter() { iconv_close(cd); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
};

}  // namespace

std::string Utf8ToCp936(const std::string& text, const std::string& where) {
  std::string source = text;
  if (source.compare(0, 3, "\xEF\xBB\xBF") == 0) source.erase(0, 3);
  std::string plain;
  plain.reserve(source.size());
  for (std::size_t i = 0; i < source.size(); ++i)
    if (!(source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n')) plain += source[i];

  Converter conv;
  std::vector<char> out(plain.size() * 2 + 16);
  char* in = plain.data();
  std::size_t inLeft = plain.size();
  char* dest = out.data();
  std::size_t outLeft = out.size();
  if (iconv(conv.cd, &in, &inLeft, &dest, &outLeft) == static_cast<std::size_t>(-1)) {
    const std::size_t at = plain.size() - inLeft;
    const long line = 1 + static_cast<long>(std::count(plain.begin(), plain.begin() + static_cast<long>(at), '\n'));
    throw std::runtime_error(where + ":" + std::to_string(line) +
                             (errno == EILSEQ ? ": a character without a CP936 form" : ": broken UTF-8"));
  }
  return std::string(out.data(), dest);
}

}  // namespace samplegen
