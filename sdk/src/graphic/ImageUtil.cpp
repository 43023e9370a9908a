#include "graphic/ImageUtil.h"

#include <cstring>
#include <stdexcept>

namespace sdk::graphic {

bool SameShape(const Image& a, const Image& b) {
  return a.Depth() == b.Depth() && a.Width() == b.Width() && a.Height() == b.Height();
}

bool HasAlpha(const Image& image) { return image.Depth() % 2 == 0; }

void Copy(Image& dst, const Image& src) {
  if (!src.IsValid()) throw std::runtime_error("Copy:41");
  // A read-only buffer of dst is not copied first: it is left as it is.
  if (!SameShape(dst, src) || dst.IsFrozen()) dst.Create(src.Depth(), src.Width(), src.Height());
  // dst may share src's buffer: memmove copes with the overlap.
  std::memmove(dst.Data(), src.Data(), static_cast<std::size_t>(src.Size()));
}

Image ExtractAlpha(const Image& src) {
  if (!src.IsValid()) throw std::runtime_error("ExtractAlpha:114");
  Image alpha(Gray, src.Width(), src.Height());
  unsigned char* out = alpha.Data();
  const std::size_t count = static_cast<std::size_t>(src.Width()) * src.Height();
  const int step = src.Depth();
  if (HasAlpha(src)) {
    const unsigned char* in = src.Data();
    for (std::size_t i = 0; i < count; ++i, in += step) out[i] = in[0];
  } else {
    std::memset(out, 255, count);
  }
  return alpha;
}

}  // namespace sdk::graphic
