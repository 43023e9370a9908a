#pragma once
// Plain scalar statement of the compositing rules, pixel by pixel, written
// straight from the mode table. Tests compare every kernel against it; it
// shares no code with the kernels.

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace blendref {

inline int Div255(int x) { return (x * 257 + 256) >> 16; }  // arithmetic shift

inline int Grey(int b, int g, int r) { return (76 * r + 150 * g + 30 * b) >> 8; }

inline int Formula(int mode, int d, int s) {
  switch (mode) {
    case 0:
    case 1: return s;
    case 2: return std::min(d + s, 255);
    case 3: return std::max(d - s, 0);
    case 4: return Div255(d * s);
    case 5: return s == 0 ? 255 : d / s;
    case 6: return 255 - Div255((255 - d) * (255 - s));
    case 7: return Div255((Div255(2 * s * (255 - d)) + d) * d);
    case 8: return std::min((d * 256) / (256 - s), 255);
    case 9: return std::max(255 - ((255 - d) * 256) / (s + 1), 0);
    case 10: return std::min(d, s);
    case 11: return std::max(d, s);
    case 12: return std::abs(d - s);
    case 13: return std::abs((((127 - d) * (127 - s)) >> 7) - 127);
    case 14: return s < 128 ? (d * s) >> 7 : (32512 - (255 - d) * (255 - s)) >> 7;
    case 15: return Div255((255 - d) * Div255(d * s)) + Div255(d * (255 - Div255((255 - d) * (255 - s))));
    case 16: return std::min(std::max(d + s - 127, 0), 255);
  }
  return d;
}

inline bool SourceScaled(int mode) { return mode == 2 || mode == 3 || mode == 8 || mode == 12; }

// Colour channel with weight w; weighted == false applies f at full strength.
inline int Channel(int mode, int d, int s, bool weighted, int w) {
  if (mode == 0) return s;
  if (!weighted) return Formula(mode, d, s);
  if (SourceScaled(mode)) return Formula(mode, d, Div255(s * w));
  return d + Div255((Formula(mode, d, s) - d) * w);
}

inline int WeightedAlpha(int a, int w) { return a + Div255((255 - a) * w); }

// One composite pixel. dst/src point at pixels of the given depths; mode
// 0..16; opacity >= 1 (callers handle < 1 and bad modes themselves).
// Follows the selection: Copy -> Opaque/Raw, opacity >= 255 -> Opaque/Alpha,
// else Translucent/AlphaOpacity. fastAlpha applies the BGR <- ABGR Normal
// path that divides by 256.
inline void BlitPixel(std::uint8_t* dst, int dd, const std::uint8_t* src, int sd, int mode, int opacity) {
  const bool srcAlpha = sd == 2 || sd == 4;
  const int a = srcAlpha ? src[0] : 255;
  int sc[3];  // source B, G, R (grey repeated for grey sources)
  int sgrey;
  switch (sd) {
    case 1: sc[0] = sc[1] = sc[2] = sgrey = src[0]; break;
    case 2: sc[0] = sc[1] = sc[2] = sgrey = src[1]; break;
    case 3: sc[0] = src[0]; sc[1] = src[1]; sc[2] = src[2]; sgrey = Grey(src[0], src[1], src[2]); break;
    default: sc[0] = src[1]; sc[1] = src[2]; sc[2] = src[3]; sgrey = Grey(src[1], src[2], src[3]); break;
  }
  if (dd == 3 && sd == 4 && mode == 1 && opacity >= 255) {  // the /256 path
    for (int c = 0; c < 3; ++c) dst[c] = static_cast<std::uint8_t>(dst[c] + (((sc[c] - dst[c]) * a) >> 8));
    return;
  }
  bool weighted;
  int w = 0;
  enum { Opaque, Raw, Weighted } alphaRule;
  if (mode == 0) {
    weighted = false;
    alphaRule = srcAlpha ? Raw : Opaque;
  } else if (opacity >= 255) {
    weighted = srcAlpha;
    w = a;
    alphaRule = srcAlpha ? Weighted : Opaque;
  } else {
    weighted = true;
    w = srcAlpha ? Div255(a * (opacity & 0xFF)) : (opacity & 0xFF);
    alphaRule = Weighted;
  }
  const int oldA = (dd == 2 || dd == 4) ? dst[0] : 255;
  auto ch = [&](int d, int s) { return static_cast<std::uint8_t>(Channel(mode, d, s, weighted, w)); };
  switch (dd) {
    case 1: dst[0] = ch(dst[0], sgrey); break;
    case 2: dst[1] = ch(dst[1], sgrey); break;
    case 3: for (int c = 0; c < 3; ++c) dst[c] = ch(dst[c], sc[c]); break;
    case 4: for (int c = 0; c < 3; ++c) dst[c + 1] = ch(dst[c + 1], sc[c]); break;
  }
  if (dd == 2 || dd == 4)
    dst[0] = static_cast<std::uint8_t>(alphaRule == Opaque ? 255 : alphaRule == Raw ? a : WeightedAlpha(oldA, w));
}

// One fill pixel with the colour 0x..RRGGBB (opacity >= 1).
inline void FillPixel(std::uint8_t* dst, int dd, std::uint32_t color, int mode, int opacity) {
  const int r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
  const int sc[3] = {b, g, r};
  const int grey = Grey(b, g, r);
  const bool weighted = mode != 0 && opacity < 255;
  const int w = opacity & 0xFF;
  auto ch = [&](int d, int s) { return static_cast<std::uint8_t>(Channel(mode, d, s, weighted, w)); };
  switch (dd) {
    case 1: dst[0] = ch(dst[0], grey); break;
    case 2: dst[1] = ch(dst[1], grey); break;
    case 3: for (int c = 0; c < 3; ++c) dst[c] = ch(dst[c], sc[c]); break;
    case 4: for (int c = 0; c < 3; ++c) dst[c + 1] = ch(dst[c + 1], sc[c]); break;
  }
  if (dd == 2 || dd == 4) dst[0] = static_cast<std::uint8_t>(weighted ? WeightedAlpha(dst[0], w) : 255);
}

}  // namespace blendref
