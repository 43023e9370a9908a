/*
 * Compares each frame with a kept copy row by row, copies back only the changed rows, and turns
 * the differing byte span into a pixel rectangle.
 */
#include "core/FrameGate.h"

#include <cstring>

bool cFrameGate::Pass(const sdk::graphic::Image& frame, sdk::directx::FrameRect& changed) {
  if (!frame.IsValid()) return false;
  const int depth = frame.Depth();
  const size_t stride = size_t(frame.Stride());
  const int height = frame.Height();
  const unsigned char* now = frame.Data();
  // A change of depth, width or height reallocates the copy and reports the whole frame.
  if (!last_.IsValid() || last_.Depth() != depth || last_.Width() != frame.Width() ||
      last_.Height() != height) {
    last_.Create(depth, frame.Width(), height);
    std::memcpy(last_.Data(), now, size_t(frame.Size()));
    changed = {0, 0, frame.Width(), height};
    return true;
  }
  unsigned char* kept = last_.Data();
  auto rowDiffers = [&](int y) { return std::memcmp(kept + y * stride, now + y * stride, stride) != 0; };
  int top = 0;
  while (top < height && !rowDiffers(top)) ++top;
  if (top == height) return false;
  int bottom = height - 1;
  while (!rowDiffers(bottom)) --bottom;
  // Bytes [left, right) of the rows hold every difference.
  size_t left = stride, right = 0;
  for (int y = top; y <= bottom; ++y) {
    if (!rowDiffers(y)) continue;
    const unsigned char* a = kept + y * stride;
    const unsigned char* b = now + y * stride;
    // Each row can only widen the span, so the scans stop at the span found so far.
    size_t first = 0;
    while (first < left && a[first] == b[first]) ++first;
    left = first;
    size_t last = stride;
    while (last > right && a[last - 1] == b[last - 1]) --last;
    right = last;
  }
  std::memcpy(kept + top * stride, now + top * stride, size_t(bottom - top + 1) * stride);
  const int x0 = int(left / size_t(depth));
  // Rounds the end up to a whole pixel: with depth 4, bytes [5, 9) give x0 1, x1 3, width 2.
  const int x1 = int((right + size_t(depth) - 1) / size_t(depth));
  changed = {x0, top, x1 - x0, bottom - top + 1};
  return true;
}

void cFrameGate::Reset() { last_.Release(); }
