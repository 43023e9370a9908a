#pragma once
// Helpers for the blend tests: building images, running one kernel set
// directly, and computing expected pixels with the scalar reference.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BlendReference.h"
#include "graphic/Image.h"
#include "graphic/Pixel.h"
#include "graphic/blend/BlendDispatch.h"
#include "graphic/blend/BlendParam.h"

namespace blendtest {

using Bytes = std::vector<std::uint8_t>;
using sdk::graphic::Image;

// An image whose byte c of pixel (x, y) is f(x, y, c).
inline Image MakeImage(int depth, int w, int h, const std::function<int(int, int, int)>& f) {
  Image image(depth, w, h);
  std::uint8_t* p = image.Data();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < depth; ++c) *p++ = static_cast<std::uint8_t>(f(x, y, c));
  return image;
}

// An image holding exactly the given bytes (one row).
inline Image MakePixels(int depth, const Bytes& bytes) {
  Image image(depth, static_cast<int>(bytes.size()) / depth, 1);
  std::memcpy(image.Data(), bytes.data(), bytes.size());
  return image;
}

inline Bytes PixelsOf(const Image& image) { return Bytes(image.Data(), image.Data() + image.Size()); }

// Deterministic noise byte for (x, y, c, seed).
inline int Noise(int x, int y, int c, int seed) {
  std::uint32_t v = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                    static_cast<std::uint32_t>(c) * 83492791u ^ static_cast<std::uint32_t>(seed) * 2654435761u;
  v ^= v >> 13;
  v *= 0x5bd1e995u;
  v ^= v >> 15;
  return static_cast<int>(v & 0xFF);
}

// dst's bytes after the reference composites the clipped block
// (dx, dy, w, h) from src at (sx, sy); bad modes and opacities change nothing.
inline Bytes ReferenceBlt(const Image& dst, const Image& src, int dx, int dy, int w, int h, int sx, int sy,
                          int mode, int opacity) {
  Bytes out = PixelsOf(dst);
  const int mb = static_cast<std::int8_t>(mode);
  if (mb < 0 || mb > 16 || opacity < 1) return out;
  const int dd = dst.Depth(), sd = src.Depth(), dstStride = dst.Stride(), srcStride = src.Stride();
  const std::uint8_t* srcData = src.Data();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      blendref::BlitPixel(&out[static_cast<std::size_t>((dy + y) * dstStride + (dx + x) * dd)], dd,
                          srcData + (sy + y) * srcStride + (sx + x) * sd, sd, mb, opacity);
  return out;
}

inline Bytes ReferenceFill(const Image& dst, std::uint32_t color, int x0, int y0, int w, int h, int mode,
                           int opacity) {
  Bytes out = PixelsOf(dst);
  const int mb = static_cast<std::int8_t>(mode);
  if (mb < 0 || mb > 16 || opacity < 1) return out;
  const int dd = dst.Depth(), stride = dst.Stride();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      blendref::FillPixel(&out[static_cast<std::size_t>((y0 + y) * stride + (x0 + x) * dd)], dd, color, mb, opacity);
  return out;
}

// Runs one kernel set on the block (dx, dy, w, h) <- (sx, sy), unclipped.
inline void RunBlt(const sdk::graphic::blend::KernelSet& set, Image& dst, const Image& src, int dx, int dy, int w,
                   int h, int sx, int sy, int mode, int opacity) {
  const sdk::graphic::blt_param_t p{sdk::graphic::PixelPtr(dst, dx, dy),
                                    sdk::graphic::PixelPtr(src, sx, sy),
                                    dst.Depth(),
                                    src.Depth(),
                                    dst.Stride(),
                                    src.Stride(),
                                    w,
                                    h,
                                    static_cast<std::uint8_t>(mode),
                                    opacity};
  sdk::graphic::blend::BlendBltSelectDst(set, &p);
}

inline void RunFill(const sdk::graphic::blend::KernelSet& set, Image& dst, std::uint32_t color, int x, int y, int w,
                    int h, int mode, int opacity) {
  const sdk::graphic::fill_param_t p{sdk::graphic::PackColor(color),
                                     sdk::graphic::PixelPtr(dst, x, y),
                                     dst.Depth(),
                                     dst.Stride(),
                                     w,
                                     h,
                                     static_cast<std::uint8_t>(mode),
                                     opacity};
  sdk::graphic::blend::BlendFillSelectDst(set, &p);
}

// Index of the first byte where the image and b differ, or -1.
inline long FirstDifference(const Image& a, const Bytes& b) {
  if (static_cast<std::size_t>(a.Size()) != b.size()) return 0;
  const std::uint8_t* p = a.Data();
  if (std::memcmp(p, b.data(), b.size()) == 0) return -1;
  for (std::size_t i = 0;; ++i)
    if (p[i] != b[i]) return static_cast<long>(i);
}

// Index of the first byte where a and b differ, or -1.
inline long FirstDifference(const Bytes& a, const Bytes& b) {
  if (a.size() != b.size()) return 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return static_cast<long>(i);
  return -1;
}

}  // namespace blendtest
