#pragma once
// Channel arithmetic of the seventeen blend modes, computed on 16 lanes at once.
//
// Every kernel family (blit, fill, mask paint) computes its colour and alpha
// bytes with these functions, so all of them agree to the bit. A lane holds
// one channel value as an unsigned 16-bit integer; inputs d (destination
// channel), s (source channel), w (weight) and A (destination alpha) are
// 0..255, and so is every result. Each function keeps all of its
// intermediates within 0..65535 (or relies on exact wrap-around modulo 2^16
// where a value is discarded), so the same code runs on SSE2 (two 8-lane
// halves) and AVX2 (one register) and gives identical bytes.
//
// Rules (x / 255 below always means Div255):
//   Div255(x)  = (x * 257 + 256) >> 16, an arithmetic shift (floor) also for
//                negative x.
//   blend form      r = d + Div255((f(d, s) - d) * w)
//   source scaled   r = f(d, Div255(s * w))   (Add, Subtract, ColorDodge, Difference)
//   Copy            r = s whatever the weight
//   weighted alpha  A' = A + Div255((255 - A) * w)
//
// Everything here has internal linkage and is always inlined: each
// translation unit built for its own instruction set gets its own code.
// Usage from another kernel family:
//   Lanes r = Channel<BlendMode::Multiply, BlendWeight::Coverage>(d, s, w);
//   Lanes a = AlphaByte<BlendWeight::Coverage>(A, srcAlpha, w);

#include <cstdint>

#if defined(__AVX2__)
#include <immintrin.h>
#else
#include <emmintrin.h>
#endif

#include "graphic/blend/BlendMode.h"

#define KESTRA_BLEND_INLINE [[gnu::always_inline]] inline

// The 32-byte lane type is never passed across a call (everything inlines),
// so the note about its calling convention without AVX does not apply.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace sdk::graphic::blend {
namespace {

// 16 unsigned 16-bit lanes; one channel value per lane.
typedef std::uint16_t Lanes __attribute__((vector_size(32)));
// Result of a lane comparison: all ones (true) or zero per lane.
typedef std::int16_t LaneMask __attribute__((vector_size(32)));

KESTRA_BLEND_INLINE Lanes Splat(unsigned v) { return Lanes{} + static_cast<std::uint16_t>(v); }

// Comparisons and selections are written so that SSE2 has an instruction for
// each (signed 16-bit compare, min and max; bitwise select).

// Per lane: m true -> a, else b.
KESTRA_BLEND_INLINE Lanes Select(LaneMask m, Lanes a, Lanes b) {
  const Lanes k = (Lanes)m;
  return (a & k) | (b & ~k);
}
// Smaller / larger of two lanes, each below 32768.
KESTRA_BLEND_INLINE Lanes Min(Lanes a, Lanes b) {
  const LaneMask x = (LaneMask)a, y = (LaneMask)b;
  return (Lanes)(x < y ? x : y);
}
KESTRA_BLEND_INLINE Lanes Max(Lanes a, Lanes b) {
  const LaneMask x = (LaneMask)a, y = (LaneMask)b;
  return (Lanes)(x > y ? x : y);
}
// a > b, signed. Without AVX2 the compare is made on the two 8-lane halves
// (the compiler would otherwise compare lane by lane).
KESTRA_BLEND_INLINE LaneMask Greater(LaneMask a, LaneMask b) {
#if defined(__AVX2__)
  return a > b;
#else
  typedef std::int16_t Half __attribute__((vector_size(16)));
  struct Halves {
    Half lo, hi;
  };
  Halves x, y, r;
  __builtin_memcpy(&x, &a, sizeof a);
  __builtin_memcpy(&y, &b, sizeof b);
  r.lo = x.lo > y.lo;
  r.hi = x.hi > y.hi;
  LaneMask m;
  __builtin_memcpy(&m, &r, sizeof m);
  return m;
#endif
}
// a < b for lanes below 32768.
KESTRA_BLEND_INLINE LaneMask Less(Lanes a, Lanes b) { return Greater((LaneMask)b, (LaneMask)a); }

// The two 8-lane halves of a lane vector, for the instructions that exist
// only at 16 bytes without AVX2.
struct LaneHalves {
  __m128i lo, hi;
};
KESTRA_BLEND_INLINE LaneHalves SplitLanes(Lanes v) {
  LaneHalves h;
  __builtin_memcpy(&h, &v, sizeof v);
  return h;
}
KESTRA_BLEND_INLINE Lanes JoinLanes(LaneHalves h) {
  Lanes v;
  __builtin_memcpy(&v, &h, sizeof v);
  return v;
}

// Div255 of x in 0..65534: the high half of (x + 1) * 257, which equals
// (x * 257 + 256) >> 16 throughout that range.
KESTRA_BLEND_INLINE Lanes Div255(Lanes x) {
#if defined(__AVX2__)
  return (Lanes)_mm256_mulhi_epu16((__m256i)(x + 1), _mm256_set1_epi16(257));
#else
  const LaneHalves h = SplitLanes(x + 1);
  const __m128i k = _mm_set1_epi16(257);
  return JoinLanes({_mm_mulhi_epu16(h.lo, k), _mm_mulhi_epu16(h.hi, k)});
#endif
}

// d + Div255((f - d) * w) with the flooring shift, for d, f, w in 0..255.
// With y = f*w + d*(255 - w) (0..65025) the value equals
// floor((257*y + d + 256) / 65536) = (y + ((y + d) >> 8) + 1) >> 8, which
// never leaves 16 bits and never goes negative.
KESTRA_BLEND_INLINE Lanes Mix(Lanes d, Lanes f, Lanes w) {
  const Lanes y = f * w + d * (255 - w);
  return (y + ((y + d) >> 8) + 1) >> 8;
}

// min(floor(n / m), 255) for n in 0..65535 and m in 0..256 (m = 0 gives 255),
// by single-precision division. Below 256 a quotient that is not a whole
// number lies at least 1/m >= 1/256 from one, far beyond the rounding error
// (2^-17 there), so truncation gives the floor; larger quotients and m = 0
// (infinity, or NaN for 0 / 0, which the minimum turns into its second
// operand) clamp to 255.
KESTRA_BLEND_INLINE Lanes DivClamp255(Lanes n, Lanes m) {
#if defined(__AVX2__)
  const __m256i zero = _mm256_setzero_si256(), a = (__m256i)n, b = (__m256i)m;
  const __m256 k255 = _mm256_set1_ps(255.0f);
  auto quotient = [&](__m256i num, __m256i den) {
    const __m256 q = _mm256_div_ps(_mm256_cvtepi32_ps(num), _mm256_cvtepi32_ps(den));
    return _mm256_cvttps_epi32(_mm256_min_ps(q, k255));
  };
  return (Lanes)_mm256_packs_epi32(quotient(_mm256_unpacklo_epi16(a, zero), _mm256_unpacklo_epi16(b, zero)),
                                   quotient(_mm256_unpackhi_epi16(a, zero), _mm256_unpackhi_epi16(b, zero)));
#else
  const __m128i zero = _mm_setzero_si128();
  const __m128 k255 = _mm_set1_ps(255.0f);
  auto quotient = [&](__m128i num, __m128i den) {
    const __m128 q = _mm_div_ps(_mm_cvtepi32_ps(num), _mm_cvtepi32_ps(den));
    return _mm_cvttps_epi32(_mm_min_ps(q, k255));
  };
  auto half = [&](__m128i num, __m128i den) {
    return _mm_packs_epi32(quotient(_mm_unpacklo_epi16(num, zero), _mm_unpacklo_epi16(den, zero)),
                           quotient(_mm_unpackhi_epi16(num, zero), _mm_unpackhi_epi16(den, zero)));
  };
  const LaneHalves a = SplitLanes(n), b = SplitLanes(m);
  return JoinLanes({half(a.lo, b.lo), half(a.hi, b.hi)});
#endif
}

// The unweighted formula f(d, s) of mode M (a BlendMode value 0..16).
template <int M>
KESTRA_BLEND_INLINE Lanes Formula(Lanes d, Lanes s) {
  const Lanes k255 = Splat(255);
  if constexpr (M == BlendMode::Copy || M == BlendMode::Normal) {
    return s;
  } else if constexpr (M == BlendMode::Add) {
    return Min(d + s, k255);
  } else if constexpr (M == BlendMode::Subtract) {
    return Max(d, s) - s;
  } else if constexpr (M == BlendMode::Multiply) {
    return Div255(d * s);
  } else if constexpr (M == BlendMode::Divide) {
    return DivClamp255(d, s);  // s = 0 gives 255
  } else if constexpr (M == BlendMode::Screen) {
    return k255 - Div255((k255 - d) * (k255 - s));
  } else if constexpr (M == BlendMode::SoftLight) {
    // Div255(2 * p) for p = s * (255 - d), which can pass 16 bits, as
    // floor((257 * p + 128) / 32768) = (p + ((p + 128) >> 8)) >> 7.
    const Lanes p = s * (k255 - d);
    const Lanes inner = (p + ((p + 128) >> 8)) >> 7;
    return Div255((inner + d) * d);  // (inner + d) * d <= 65025
  } else if constexpr (M == BlendMode::ColorDodge) {
    return DivClamp255(d << 8, Splat(256) - s);
  } else if constexpr (M == BlendMode::ColorBurn) {
    return k255 - DivClamp255((k255 - d) << 8, s + 1);
  } else if constexpr (M == BlendMode::Darken) {
    return Min(d, s);
  } else if constexpr (M == BlendMode::Lighten) {
    return Max(d, s);
  } else if constexpr (M == BlendMode::Difference) {
    return Max(d, s) - Min(d, s);
  } else if constexpr (M == BlendMode::Exclusion) {
    // p = (127 - d) * (127 - s) lies in -16256..16384; p + 16384 is exact
    // modulo 2^16 and r = (p + 16384) >> 7 = floor(p / 128) + 128 is 1..256.
    // |r - 255| is the larger of r - 255 and 255 - r, as signed lanes.
    const Lanes k127 = Splat(127);
    const Lanes r = ((k127 - d) * (k127 - s) + 16384) >> 7;
    return Max(k255 - r, r - k255);
  } else if constexpr (M == BlendMode::HardLight) {
    const Lanes low = (d * s) >> 7;
    const Lanes high = (Splat(32512) - (k255 - d) * (k255 - s)) >> 7;  // wraps only where s < 128
    return Select(Less(s, Splat(128)), low, high);
  } else if constexpr (M == BlendMode::SoftLightMix) {
    const Lanes screen = k255 - Div255((k255 - d) * (k255 - s));
    return Div255((k255 - d) * Div255(d * s)) + Div255(d * screen);
  } else if constexpr (M == BlendMode::AddSigned) {
    return Min(Max(d + s, Splat(127)) - 127, k255);
  } else {
    static_assert(M >= 0 && M < BlendModeCount, "BlendMode out of range");
    return d;
  }
}

// True for the modes whose weighted form scales the source before the formula.
template <int M>
inline constexpr bool IsSourceScaled = M == BlendMode::Add || M == BlendMode::Subtract ||
                                       M == BlendMode::ColorDodge || M == BlendMode::Difference;

// True for the variants that apply the formula at full strength.
template <BlendWeight W>
inline constexpr bool IsUnweighted = W == BlendWeight::Opaque || W == BlendWeight::Raw;

// New colour channel for mode M and variant W. w is read only by the
// weighted variants (Translucent, Alpha, AlphaOpacity, Coverage,
// CoverageOpacity); Copy ignores it.
template <int M, BlendWeight W>
KESTRA_BLEND_INLINE Lanes Channel(Lanes d, Lanes s, Lanes w) {
  if constexpr (M == BlendMode::Copy) {
    return s;
  } else if constexpr (IsUnweighted<W>) {
    return Formula<M>(d, s);
  } else if constexpr (IsSourceScaled<M>) {
    return Formula<M>(d, Div255(s * w));
  } else {
    return Mix(d, Formula<M>(d, s), w);
  }
}

// New alpha byte of variant W from the old destination alpha a, the source
// alpha (read by Raw only) and the weight (read by the weighted variants).
template <BlendWeight W>
KESTRA_BLEND_INLINE Lanes AlphaByte(Lanes a, Lanes srcAlpha, Lanes w) {
  if constexpr (W == BlendWeight::Opaque) {
    return Splat(255);
  } else if constexpr (W == BlendWeight::Raw) {
    return srcAlpha;
  } else {
    return Mix(a, Splat(255), w);
  }
}

// Weight of the *Opacity variants: Div255(alpha-or-coverage * opacity byte).
KESTRA_BLEND_INLINE Lanes ScaleWeight(Lanes w, Lanes opacity) { return Div255(w * opacity); }

}  // namespace
}  // namespace sdk::graphic::blend

#pragma GCC diagnostic pop
