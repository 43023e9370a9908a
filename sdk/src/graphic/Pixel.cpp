#include "graphic/Pixel.h"

#include <algorithm>
#include <climits>
#include <cstddef>

namespace sdk::graphic {

namespace {

// Clip arithmetic runs in 64 bits so sums of caller values cannot wrap; the
// results are narrowed back (saturating) when written.
int Narrow(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

}  // namespace

bool ClipRect(const Image& image, int& x, int& y, int& w, int& h) {
  if (!image.IsValid()) return false;
  long long cx = x, cy = y, cw = w, ch = h;
  if (cx < 0) { cw += cx; cx = 0; }
  if (cy < 0) { ch += cy; cy = 0; }
  cw = std::min<long long>(cw, image.Width() - cx);
  ch = std::min<long long>(ch, image.Height() - cy);
  x = Narrow(cx); y = Narrow(cy); w = Narrow(cw); h = Narrow(ch);
  return cw >= 1 && ch >= 1;
}

bool ClipBlt(const Image& dst, const Image& src, int& dx, int& dy, int& w, int& h, int& sx, int& sy) {
  if (!dst.IsValid() || !src.IsValid()) return false;
  long long cdx = dx, cdy = dy, cw = w, ch = h, csx = sx, csy = sy;
  // Source corrections first, then destination ones: a destination corner still
  // negative after the source step takes only the rest, so each axis advances by
  // the largest of 0, -d and -s, as ClipBlt's comment in Pixel.h states.
  if (csx < 0) { cdx -= csx; cw += csx; csx = 0; }
  if (csy < 0) { cdy -= csy; ch += csy; csy = 0; }
  if (cdx < 0) { cw += cdx; csx -= cdx; cdx = 0; }
  if (cdy < 0) { ch += cdy; csy -= cdy; cdy = 0; }
  cw = std::min({cw, dst.Width() - cdx, src.Width() - csx});
  ch = std::min({ch, dst.Height() - cdy, src.Height() - csy});
  dx = Narrow(cdx); dy = Narrow(cdy); w = Narrow(cw); h = Narrow(ch); sx = Narrow(csx); sy = Narrow(csy);
  return cw >= 1 && ch >= 1;
}

unsigned char* PixelPtr(Image& image, int x, int y) {
  return image.Data() + static_cast<std::ptrdiff_t>(image.Depth()) * x +
         static_cast<std::ptrdiff_t>(image.Stride()) * y;
}

const unsigned char* PixelPtr(const Image& image, int x, int y) {
  return image.Data() + static_cast<std::ptrdiff_t>(image.Depth()) * x +
         static_cast<std::ptrdiff_t>(image.Stride()) * y;
}

}  // namespace sdk::graphic
