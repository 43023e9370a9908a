/*
 * Converts an image to another depth by picking one of twelve pixel loops from a table indexed by
 * target and source depth; equal depths go to Copy instead. Convert checks the source and lets the
 * result's constructor reject a bad depth. It then runs the chosen loop once over width times
 * height pixels, since rows carry no padding.
 */
#include "graphic/Convert.h"

#include <cstddef>
#include <stdexcept>

#include "graphic/ImageUtil.h"

namespace sdk::graphic {
namespace {

using Converter = void (*)(unsigned char* d, const unsigned char* s, std::size_t n);

// Converters named To<result>From<source>; each steps through n pixels in
// memory order (images have no row padding, so one run covers the picture).
void ToGrayFromAlphaGray(unsigned char* d, const unsigned char* s, std::size_t n) {
  for (; n; --n, d += 1, s += 2) d[0] = s[1];
}
void ToGrayFromBGR(unsigned char* d, const unsigned char* s, std::size_t n) {
  // Source bytes are B, G, R, so s[2] is red. Pure red (0, 0, 255) gives (76 * 255) >> 8 = 75.
  for (; n; --n, d += 1, s += 3) d[0] = GreyLevel(s[2], s[1], s[0]);
}
void ToGrayFromABGR(unsigned char* d, const unsigned char* s, std::size_t n) {
  // This is the BGR case shifted by one byte for the alpha at byte 0.
  for (; n; --n, d += 1, s += 4) d[0] = GreyLevel(s[3], s[2], s[1]);
}
void ToAlphaGrayFromGray(unsigned char* d, const unsigned char* s, std::size_t n) {
  for (; n; --n, d += 2, s += 1) { d[0] = 255; d[1] = s[0]; }
}
void ToAlphaGrayFromBGR(unsigned char* d, const unsigned char* s, std::size_t n) {
  for (; n; --n, d += 2, s += 3) { d[0] = 255; d[1] = GreyLevel(s[2], s[1], s[0]); }
}
void ToAlphaGrayFromABGR(unsigned char* d, const unsigned char* s, std::size_t n) {
  for (; n; --n, d += 2, s += 4) { d[0] = s[0]; d[1] = GreyLevel(s[3], s[2], s[1]); }
}
void ToBGRFromGray(unsigned char* d, const unsigned char* s, std::size_t n) {
  for (; n; --n, d += 3, s += 1) d[0] = d[1] = d[2] = s[0];
}
void ToBGRFromAlphaGray(unsigned char* d, const unsigned char* s, std::size_t n) {
  for (; n; --n, d += 3, s += 2) d[0] = d[1] = d[2] = s[1];
}
void ToBGRFromABGR(unsigned char* d, const unsigned char* s, std::size_t n) {
  // The alpha in byte 0 is dropped, and B, G, R keep their order.
  for (; n; --n, d += 3, s += 4) { d[0] = s[1]; d[1] = s[2]; d[2] = s[3]; }
}
void ToABGRFromGray(unsigned char* d, const unsigned char* s, std::size_t n) {
  for (; n; --n, d += 4, s += 1) { d[0] = 255; d[1] = d[2] = d[3] = s[0]; }
}
void ToABGRFromAlphaGray(unsigned char* d, const unsigned char* s, std::size_t n) {
  for (; n; --n, d += 4, s += 2) { d[0] = s[0]; d[1] = d[2] = d[3] = s[1]; }
}
void ToABGRFromBGR(unsigned char* d, const unsigned char* s, std::size_t n) {
  // The three colour bytes move up one place behind a new opaque alpha.
  for (; n; --n, d += 4, s += 3) { d[0] = 255; d[1] = s[0]; d[2] = s[1]; d[3] = s[2]; }
}

// [result depth - 1][source depth - 1]; the diagonal is a plain copy.
constexpr Converter kConverters[4][4] = {
    {nullptr, ToGrayFromAlphaGray, ToGrayFromBGR, ToGrayFromABGR},
    {ToAlphaGrayFromGray, nullptr, ToAlphaGrayFromBGR, ToAlphaGrayFromABGR},
    {ToBGRFromGray, ToBGRFromAlphaGray, nullptr, ToBGRFromABGR},
    {ToABGRFromGray, ToABGRFromAlphaGray, ToABGRFromBGR, nullptr},
};

}  // namespace

Image Convert(const Image& src, int depth) {
  // This test comes before the result is built, so an empty source throws this logic_error rather
  // than Create's width error.
  if (!src.IsValid()) throw std::logic_error("Convert:41");
  Image result(depth, src.Width(), src.Height());
  if (depth == src.Depth()) {
    Copy(result, src);
  } else {
    const std::size_t count = static_cast<std::size_t>(src.Width()) * src.Height();
    // The result's constructor has already checked the depth, so both indices are 0..3 and the
    // null diagonal is never reached. The result is fresh and not frozen, so Data() returns its
    // own buffer without copying.
    kConverters[depth - 1][src.Depth() - 1](result.Data(), src.Data(), count);
  }
  return result;
}

}  // namespace sdk::graphic
