/*
 * Checks both images, leaves destinations without an alpha byte untouched, and brings the mask to
 * a depth-1 image of dst's size when needed by a Copy blit onto an image prefilled with 255. It
 * then writes one grey byte per pixel into byte 0 of each destination pixel.
 */
#include "graphic/blend/ChangeAlpha.h"

#include <cstring>
#include <stdexcept>

#include "graphic/blend/Blend.h"

namespace sdk::graphic {

void CopyToAlpha2(unsigned char* pixels, const unsigned char* grey, unsigned n) {
  for (unsigned i = 0; i < n; ++i) pixels[2 * static_cast<std::size_t>(i)] = grey[i];
}

void CopyToAlpha4(unsigned char* pixels, const unsigned char* grey, unsigned n) {
  for (unsigned i = 0; i < n; ++i) pixels[4 * static_cast<std::size_t>(i)] = grey[i];
}

void ChangeAlpha(Image& dst, const Image& mask) {
  if (!dst.IsValid()) throw std::runtime_error("ChangeAlpha:156");
  if (!mask.IsValid()) throw std::runtime_error("ChangeAlpha:157");
  const int w = dst.Width();
  const int h = dst.Height();
  const int depth = dst.Depth();
  if (depth != 2 && depth != 4) return;
  Image work = mask;
  if (mask.Depth() != 1 || mask.Width() != w || mask.Height() != h) {
    work.Create(1, w, h);
    // The 255 fill gives full alpha wherever the blit leaves pixels unwritten.
    std::memset(work.Data(), 255, static_cast<std::size_t>(work.Size()));
    BlendBlt(work, mask, BlendMode::Copy);
  }
  // The product is taken in unsigned.
  const unsigned n = static_cast<unsigned>(w) * static_cast<unsigned>(h);
  if (depth == 2)
    CopyToAlpha2(dst.Data(), work.Data(), n);
  else
    CopyToAlpha4(dst.Data(), work.Data(), n);
}

}  // namespace sdk::graphic
