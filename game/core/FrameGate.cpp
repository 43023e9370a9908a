#include "core/FrameGate.h"

#include <cstring>

bool cFrameGate::Pass(const sdk::graphic::Image& frame) {
  if (!frame.IsValid()) return false;
  const bool sameShape = last_.IsValid() && last_.Depth() == frame.Depth() &&
                         last_.Width() == frame.Width() && last_.Height() == frame.Height();
  if (sameShape && std::memcmp(last_.Data(), frame.Data(), size_t(frame.Size())) == 0) return false;
  if (!sameShape) last_.Create(frame.Depth(), frame.Width(), frame.Height());
  std::memcpy(last_.Data(), frame.Data(), size_t(frame.Size()));
  return true;
}

void cFrameGate::Reset() { last_.Release(); }
