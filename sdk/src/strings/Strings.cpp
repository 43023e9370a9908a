/*
 * Trims, cuts and splits byte strings, splits them into lines, formats printf-style and compares
 * them byte-wise or with ASCII case folded. Split calls CutToken again and again on its own copy,
 * and both CutToken and SplitLines pass each piece through Trim. str_lessi and EqualsNoCase share
 * CompareNoCase, which uses IsLeadByte to tell the trail byte of a double-byte character from a
 * letter.
 */
#include "strings/Strings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace sdk::strings {
namespace {

bool IsSpace(unsigned char c) { return c == 0x20 || (c >= 0x09 && c <= 0x0D); }

}  // namespace

std::string Trim(const std::string& text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsSpace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && IsSpace(static_cast<unsigned char>(text[last - 1]))) --last;
  return text.substr(first, last - first);
}

std::string CutToken(std::string& text, const std::string& separators) {
  const std::size_t p = separators.empty() ? std::string::npos : text.find_first_of(separators);
  if (p == std::string::npos) {
    std::string token;
    // The swap empties the caller's text, which is what ends Split's loop.
    token.swap(text);
    return token;
  }
  std::string token = Trim(text.substr(0, p));
  // Trimming the rest makes a separator followed only by white space leave it empty: "a, b," gives
  // "a", then "b", then stops.
  text = Trim(text.substr(p + 1));
  return token;
}

std::vector<std::string> Split(const std::string& text, const std::string& separators) {
  std::vector<std::string> tokens;
  std::string rest = text;
  while (!rest.empty()) tokens.push_back(CutToken(rest, separators));
  return tokens;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(Trim(text.substr(start, end - start)));
    start = end + 1;
  }
  return lines;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list measure;
  // Measuring consumes a va_list, so a copy is measured and args is kept for the write.
  va_copy(measure, args);
  const int n = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  // A negative result (an encoding error) and empty output both give an empty string.
  if (n <= 0) {
    va_end(args);
    return std::string();
  }
  // The extra byte holds the NUL that vsnprintf always writes.
  std::string buffer(static_cast<std::size_t>(n) + 1, '\0');
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  buffer.resize(std::strlen(buffer.c_str()));
  return buffer;
}

bool str_less::operator()(const std::string& a, const std::string& b) const {
  return std::strcmp(a.c_str(), b.c_str()) < 0;
}

namespace {

// Compares the first n bytes of a and b (or up to a NUL) as str_lessi does:
// negative, 0 or positive.
int CompareNoCase(const char* a, const char* b, std::size_t n) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
  // Byte i is a trail byte in both strings or in neither: the bytes before it
  // are equal up to the case of single-byte letters, which are never lead bytes.
  bool trail = false;
  for (; n > 0; ++p, ++q, --n) {
    unsigned char x = *p;
    unsigned char y = *q;
    if (!trail) {
      if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 0x20);
      if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 0x20);
    }
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
    // Because x equals y here, one test decides the state for both strings.
    trail = !trail && IsLeadByte(x);
  }
  return 0;
}

}  // namespace

bool str_lessi::operator()(const std::string& a, const std::string& b) const {
  return CompareNoCase(a.c_str(), b.c_str(), std::string::npos) < 0;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
  // The size test is needed because only n bytes are compared: "ab" against "abc" with n = 2 would
  // give 0.
  return a.size() == b.size() && CompareNoCase(a.c_str(), b.c_str(), a.size()) == 0;
}

}  // namespace sdk::strings
