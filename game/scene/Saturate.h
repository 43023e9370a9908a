#pragma once
#include <cstdint>
#include <limits>

// Integer helpers that clamp instead of wrapping.

// A 64-bit value clamped to the range of int.
inline int SaturateToInt(std::int64_t v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// The sum of two or more ints (a position plus offsets, say), worked out in
// 64 bits and clamped to the range of int.
template <typename... More>
inline int SaturatingAdd(int a, int b, More... more) {
  return SaturateToInt(((std::int64_t{a} + std::int64_t{b}) + ... + std::int64_t{more}));
}

// a - b clamped to the range of int.
inline int SaturatingSub(int a, int b) { return SaturateToInt(std::int64_t{a} - b); }

// A double truncated toward zero and clamped to the range of int (NaN gives 0).
inline int SaturateTruncate(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

// The signed decimal number at the start of `text`: optional white space, an
// optional sign, then digits up to the first other character; no digits give
// 0. Values beyond the range of int saturate. `end`, when given, receives the
// position after the last byte read.
inline int ReadSaturatedInt(const char* text, const char** end = nullptr) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  std::int64_t value = 0;
  const char* digits = p;
  while (*p >= '0' && *p <= '9') {
    if (value <= 0x7FFFFFFFLL) value = value * 10 + (*p - '0');
    ++p;
  }
  if (p == digits) {
    if (end) *end = text;
    return 0;
  }
  if (end) *end = p;
  return SaturateToInt(negative ? -value : value);
}
