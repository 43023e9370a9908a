#pragma once
// The blit and fill kernel families and their selection steps.
//
// Blit:  BlendBltSelectDst (BlendDispatch.h) -> BlendBltSelectSrc<D> -> BlendBltSelectMode<D,S>
//        -> BlendBltSelectWeight<D,S,M> -> BlendBltKernel<D,S,M,W>
// Fill:  BlendFillSelectDst (BlendDispatch.h) -> BlendFillSelectMode<D> -> BlendFillSelectWeight<D,M>
//        -> BlendFillKernel<D,M,W>
// D and S are depths 1..4, M a BlendMode 0..16, W a BlendWeight. Each kernel
// is one fixed combination, so no pixel loop tests a depth, mode or variant.
// Values outside a switch's cases draw nothing. Nothing allocates or throws.
//
// This header is compiled once per destination depth and instruction set
// (BlendKernels<Depth><Set>.cpp, each defining the two branches of its
// depth with BLEND_KERNEL_BRANCHES); everything in it has internal linkage.

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#include <emmintrin.h>

#include "graphic/blend/BlendArithmetic.h"
#include "graphic/blend/BlendDispatch.h"
#include "graphic/blend/BlendLanes.h"
#include "graphic/blend/BlendParam.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace sdk::graphic::blend {
namespace {

using W = BlendWeight;

// ---------------------------------------------------------------------------
// Shared pixel rule: new destination lanes of one group from d, the source
// value s (on alpha lanes: the source alpha, read by Raw) and the weight w.

template <int D, int M, BlendWeight Wt>
KESTRA_BLEND_INLINE Lanes PixelLanes(Lanes d, Lanes s, Lanes w) {
  if constexpr (!HasAlpha(D)) {
    return Channel<M, Wt>(d, s, w);
  } else if constexpr (!IsUnweighted<Wt> && M != BlendMode::Copy && !IsSourceScaled<M>) {
    // Colour and alpha share the blend form: alpha is the blend towards 255.
    return Mix(d, Select(AlphaLanes<D>(), Splat(255), Formula<M>(d, s)), w);
  } else if constexpr (!IsUnweighted<Wt> && M == BlendMode::Add) {
    // Colour min(d + s * w / 255, 255) and alpha a + (255 - a) * w / 255 are
    // one form: the alpha sum never passes 255, so the clamp leaves it.
    const Lanes x = Select(AlphaLanes<D>(), Splat(255) - d, s);
    return Min(d + Div255(x * w), Splat(255));
  } else {
    return Select(AlphaLanes<D>(), AlphaByte<Wt>(d, s, w), Channel<M, Wt>(d, s, w));
  }
}

// Copies rows of rowBytes bytes; one move when both images' rows are contiguous.
KESTRA_BLEND_INLINE void CopyRows(std::uint8_t* dst, int dstStride, const std::uint8_t* src, int srcStride,
                                  int rowBytes, int height) {
  if (rowBytes == dstStride && rowBytes == srcStride) {
    std::memmove(dst, src, static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height));
    return;
  }
  for (int y = 0; y < height; ++y, dst += dstStride, src += srcStride)
    std::memmove(dst, src, static_cast<std::size_t>(rowBytes));
}

// ---------------------------------------------------------------------------
// Fast paths. Inline: a unit uses only those of its own depth.

// Gray <- Gray, Normal, opacity >= 255: the source bytes.
inline void BlendBltFastCopy8(const blt_param_t* p) {
  CopyRows(p->dst, p->dstStride, p->src, p->srcStride, p->width, p->height);
}

// BGR <- BGR, Normal, opacity >= 255: the source bytes.
inline void BlendBltFastCopy24(const blt_param_t* p) {
  CopyRows(p->dst, p->dstStride, p->src, p->srcStride, 3 * p->width, p->height);
}

// BGR <- ABGR, Normal, opacity >= 255: c := c + floor((s - c) * a / 256).
// With y = s * a + c * (256 - a) = 256 c + (s - c) a (0..65280) that is y >> 8.
inline void BlendBltFastAlpha32To24(const blt_param_t* p) {
  Walk<3, 4>(p->dst, p->dstStride, p->src, p->srcStride, p->width, p->height,
             [](std::uint8_t* dst, const std::uint8_t* src) {
               const SourcePool<4, false> pool(src);
               if (SourceChunkAlpha<4>(pool.v) == ChunkAlpha::Transparent) return;  // a = 0 keeps d
               ForEachGroup<3>([&](auto group) {
                 constexpr int K = decltype(group)::value;
                 const Lanes d = LoadLanes(dst + 16 * K);
                 const Lanes s = Widen(Gather<SourceTable<3, 4, K>()>(pool.v));
                 const Lanes a = Widen(Gather<SourceAlphaTable<3, 4, K>()>(pool.v));
                 StoreLanes(dst + 16 * K, (s * a + d * (256 - a)) >> 8);
               });
             });
}

// Add at full strength between equal layouts: a saturating add of every
// byte, alpha bytes set to 255 (source alpha, where there is one, is 255).
template <int D>
KESTRA_BLEND_INLINE void AddBytes(std::uint8_t* dst, const Bytes16* src) {
  Bytes16 alpha{};
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) alpha[i] = IsAlphaByte(D, i) ? 0xFF : 0;
#pragma GCC unroll 4
  for (int j = 0; j < D; ++j)
    StoreBytes(dst + 16 * j, (Bytes16)_mm_adds_epu8((__m128i)LoadBytes(dst + 16 * j), (__m128i)src[j]) | alpha);
}

// Alpha bytes of the four pixels of 16 bytes of a four-byte source.
KESTRA_BLEND_INLINE ChunkAlpha GroupAlpha(Bytes16 v) {
  const int zero = _mm_movemask_epi8(_mm_cmpeq_epi8((__m128i)v, _mm_setzero_si128()));
  if ((zero & 0x1111) == 0x1111) return ChunkAlpha::Transparent;
  const int full = _mm_movemask_epi8(_mm_cmpeq_epi8((__m128i)v, _mm_set1_epi8(-1)));
  if ((full & 0x1111) == 0x1111) return ChunkAlpha::Opaque;
  return ChunkAlpha::Mixed;
}

#if defined(__AVX2__)
// Eight ABGR pixels as two vectors of 16-bit lanes without a shuffle: the
// even bytes (A and G of each pixel, laid out as AlphaGray pixels) and the
// odd bytes (B and R, colour only). A lane vector of results 0..255 per lane
// goes back to bytes by the reverse: even | odd << 8.
KESTRA_BLEND_INLINE Lanes EvenBytes(__m256i v) { return (Lanes)_mm256_and_si256(v, _mm256_set1_epi16(0xFF)); }
KESTRA_BLEND_INLINE Lanes OddBytes(__m256i v) { return (Lanes)_mm256_srli_epi16(v, 8); }
KESTRA_BLEND_INLINE __m256i JoinBytes(Lanes even, Lanes odd) {
  return _mm256_or_si256((__m256i)even, _mm256_slli_epi16((__m256i)odd, 8));
}
// The alpha byte of each pixel in both of its 16-bit lanes (the weight of
// the even and of the odd lanes alike).
KESTRA_BLEND_INLINE Lanes PixelAlphaLanes(__m256i s) {
  const __m256i pick = _mm256_setr_epi8(0, -1, 0, -1, 4, -1, 4, -1, 8, -1, 8, -1, 12, -1, 12, -1,  //
                                        0, -1, 0, -1, 4, -1, 4, -1, 8, -1, 8, -1, 12, -1, 12, -1);
  return (Lanes)_mm256_shuffle_epi8(s, pick);
}

// Pixels first..first+count-1 of eight, as all-ones 32-bit lanes.
KESTRA_BLEND_INLINE __m256i PixelRange(int first, int count) {
  const __m256i index = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  return _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(first + count), index),
                          _mm256_cmpgt_epi32(index, _mm256_set1_epi32(first - 1)));
}

// ABGR onto ABGR, Add weighted by the source alpha a, eight pixels: colour
// bytes d + Div255(s * a) and alpha bytes A + Div255((255 - A) * a), each a
// saturating byte add (the colour sum clamps at 255, the alpha sum never
// passes it). Transparent pixels leave the destination, opaque ones add
// their bytes unweighted.
// Unless Whole, only the pixels of change (all-ones 32-bit lanes) take new
// values; the others are stored as they were.
template <bool Whole>
KESTRA_BLEND_INLINE void AddWeighted8(std::uint8_t* dst, const std::uint8_t* src, __m256i change) {
  const __m256i alphaBytes = _mm256_set1_epi32(0xFF);
  const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
  if (_mm256_testz_si256(s, Whole ? alphaBytes : _mm256_and_si256(alphaBytes, change))) return;
  auto* out = reinterpret_cast<__m256i*>(dst);
  const __m256i d = _mm256_loadu_si256(out);
  if (Whole && _mm256_testc_si256(s, alphaBytes)) {
    _mm256_storeu_si256(out, _mm256_or_si256(_mm256_adds_epu8(d, s), alphaBytes));
    return;
  }
  // The value to weight: s on colour bytes, 255 - A on alpha bytes.
  const __m256i x = _mm256_xor_si256(_mm256_blendv_epi8(s, d, alphaBytes), alphaBytes);
  const Lanes w = PixelAlphaLanes(s);
  const __m256i added = JoinBytes(Div255(EvenBytes(x) * w), Div255(OddBytes(x) * w));
  const __m256i r = _mm256_adds_epu8(d, added);
  _mm256_storeu_si256(out, Whole ? r : _mm256_blendv_epi8(d, r, change));
}

// ABGR onto ABGR in mode M weighted by the source alpha (Alpha) or by it
// scaled by the opacity (AlphaOpacity), eight pixels, in even and odd byte
// lanes. Transparent pixels leave the destination; with Alpha, opaque
// pixels take the unweighted formula. Unless Whole, only the pixels of
// change take new values, as in AddWeighted8.
template <int M, BlendWeight Wt, bool Whole>
KESTRA_BLEND_INLINE void BlendAlpha8(std::uint8_t* dst, const std::uint8_t* src, __m256i change, Lanes opacity) {
  const __m256i alphaBytes = _mm256_set1_epi32(0xFF);
  const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src));
  if (_mm256_testz_si256(s, Whole ? alphaBytes : _mm256_and_si256(alphaBytes, change))) return;
  auto* out = reinterpret_cast<__m256i*>(dst);
  if constexpr (Wt == W::Alpha && Whole) {
    if (_mm256_testc_si256(s, alphaBytes)) {
      if constexpr (M == BlendMode::Normal) {
        _mm256_storeu_si256(out, s);
      } else {
        const __m256i d = _mm256_loadu_si256(out);
        _mm256_storeu_si256(out, JoinBytes(PixelLanes<2, M, W::Opaque>(EvenBytes(d), EvenBytes(s), Lanes{}),
                                           PixelLanes<1, M, W::Opaque>(OddBytes(d), OddBytes(s), Lanes{})));
      }
      return;
    }
  }
  const __m256i d = _mm256_loadu_si256(out);
  Lanes w = PixelAlphaLanes(s);
  if constexpr (Wt == W::AlphaOpacity) w = ScaleWeight(w, opacity);
  const __m256i r = JoinBytes(PixelLanes<2, M, Wt>(EvenBytes(d), EvenBytes(s), w),
                              PixelLanes<1, M, Wt>(OddBytes(d), OddBytes(s), w));
  _mm256_storeu_si256(out, Whole ? r : _mm256_blendv_epi8(d, r, change));
}
#endif

// ---------------------------------------------------------------------------
// Blit kernels.

template <int D, int S, int M, BlendWeight Wt>
void BlendBltKernel(const blt_param_t* p) {
  if constexpr (D == 1 && S == 1 && M == BlendMode::Normal && Wt == W::Opaque) {
    BlendBltFastCopy8(p);
  } else if constexpr (D == 3 && S == 3 && M == BlendMode::Normal && Wt == W::Opaque) {
    BlendBltFastCopy24(p);
  } else if constexpr (D == 3 && S == 4 && M == BlendMode::Normal && Wt == W::Alpha) {
    BlendBltFastAlpha32To24(p);
  } else if constexpr (D == S && M == BlendMode::Add && Wt == W::Opaque) {
    Walk<D, S>(p->dst, p->dstStride, p->src, p->srcStride, p->width, p->height,
               [](std::uint8_t* dst, const std::uint8_t* src) {
                 const SourcePool<S, false> pool(src);
                 AddBytes<D>(dst, pool.v);
               });
#if defined(__AVX2__)
  } else if constexpr (D == 4 && S == 4 && M == BlendMode::Add && Wt == W::Alpha) {
    WalkBlocks<D, S, 8>(p->dst, p->dstStride, p->src, p->srcStride, p->width, p->height,
                        [](std::uint8_t* dst, const std::uint8_t* src, auto whole, int first, int count) {
                          constexpr bool all = decltype(whole)::value;
                          AddWeighted8<all>(dst, src, all ? __m256i{} : PixelRange(first, count));
                        });
  } else if constexpr (D == 4 && S == 4 && M != BlendMode::Copy && (Wt == W::Alpha || Wt == W::AlphaOpacity)) {
    const Lanes opacity = Splat(static_cast<unsigned>(p->opacity) & 0xFF);
    WalkBlocks<D, S, 8>(p->dst, p->dstStride, p->src, p->srcStride, p->width, p->height,
                        [&](std::uint8_t* dst, const std::uint8_t* src, auto whole, int first, int count) {
                          constexpr bool all = decltype(whole)::value;
                          BlendAlpha8<M, Wt, all>(dst, src, all ? __m256i{} : PixelRange(first, count), opacity);
                        });
#endif
  } else if constexpr (D == S && M == BlendMode::Copy && IsUnweighted<Wt>) {
    // Same layout, every byte taken from the source (alpha included for Raw).
    CopyRows(p->dst, p->dstStride, p->src, p->srcStride, D * p->width, p->height);
  } else {
    const Lanes opacity = Splat(static_cast<unsigned>(p->opacity) & 0xFF);
    Walk<D, S>(p->dst, p->dstStride, p->src, p->srcStride, p->width, p->height,
               [&](std::uint8_t* dst, const std::uint8_t* src) {
                 const SourcePool<S, NeedsGrey(D, S)> pool(src);
                 if constexpr (Wt == W::Alpha || Wt == W::AlphaOpacity) {
                   // Weight 0 leaves every byte as it is; weight 255 is the
                   // unweighted formula with alpha 255 (for Normal between
                   // equal layouts: the source bytes themselves).
                   const ChunkAlpha state = SourceChunkAlpha<S>(pool.v);
                   if (state == ChunkAlpha::Transparent) return;
                   if constexpr (Wt == W::Alpha) {
                     if (state == ChunkAlpha::Opaque) {
                       if constexpr (M == BlendMode::Normal && D == S) {
#pragma GCC unroll 4
                         for (int j = 0; j < S; ++j) StoreBytes(dst + 16 * j, pool.v[j]);
                       } else if constexpr (M == BlendMode::Add && D == S) {
                         AddBytes<D>(dst, pool.v);
                       } else {
                         ForEachGroup<D>([&](auto group) {
                           constexpr int K = decltype(group)::value;
                           const Lanes d = LoadLanes(dst + 16 * K);
                           const Lanes s = Widen(Gather<SourceTable<D, S, K>()>(pool.v));
                           StoreLanes(dst + 16 * K, PixelLanes<D, M, W::Opaque>(d, s, Lanes{}));
                         });
                       }
                       return;
                     }
                   }
                 }
                 ForEachGroup<D>([&](auto group) {
                   constexpr int K = decltype(group)::value;
                   if constexpr (D == 4 && S == 4 && (Wt == W::Alpha || Wt == W::AlphaOpacity)) {
                     // The same shortcuts for the four pixels of one group.
                     const ChunkAlpha groupState = GroupAlpha(pool.v[K]);
                     if (groupState == ChunkAlpha::Transparent) return;
                     if constexpr (Wt == W::Alpha) {
                       if (groupState == ChunkAlpha::Opaque) {
                         if constexpr (M == BlendMode::Normal) {
                           StoreBytes(dst + 16 * K, pool.v[K]);
                         } else if constexpr (M == BlendMode::Add) {
                           const __m128i sum =
                               _mm_adds_epu8((__m128i)LoadBytes(dst + 16 * K), (__m128i)pool.v[K]);
                           StoreBytes(dst + 16 * K, (Bytes16)_mm_or_si128(sum, _mm_set1_epi32(0xFF)));
                         } else {
                           StoreLanes(dst + 16 * K,
                                      PixelLanes<D, M, W::Opaque>(LoadLanes(dst + 16 * K), Widen(pool.v[K]), Lanes{}));
                         }
                         return;
                       }
                     }
                   }
                   const Lanes d = LoadLanes(dst + 16 * K);
                   const Lanes s = Widen(Gather<SourceTable<D, S, K>()>(pool.v));
                   Lanes w{};
                   if constexpr (Wt == W::Translucent) {
                     w = opacity;
                   } else if constexpr (Wt == W::Alpha) {
                     w = Widen(Gather<SourceAlphaTable<D, S, K>()>(pool.v));
                   } else if constexpr (Wt == W::AlphaOpacity) {
                     w = ScaleWeight(Widen(Gather<SourceAlphaTable<D, S, K>()>(pool.v)), opacity);
                   }
                   StoreLanes(dst + 16 * K, PixelLanes<D, M, Wt>(d, s, w));
                 });
               });
  }
}

template <int D, int S, int M>
void BlendBltSelectWeight(const blt_param_t* p) {
  if (p->opacity < 1) return;
  constexpr bool alpha = HasAlpha(S);
  if constexpr (M == BlendMode::Copy) {
    BlendBltKernel<D, S, M, alpha ? W::Raw : W::Opaque>(p);
  } else if (p->opacity >= 255) {
    BlendBltKernel<D, S, M, alpha ? W::Alpha : W::Opaque>(p);
  } else {
    BlendBltKernel<D, S, M, alpha ? W::AlphaOpacity : W::Translucent>(p);
  }
}

using BltStep = void (*)(const blt_param_t*);

template <int D, int S, int... M>
constexpr std::array<BltStep, BlendModeCount> BltModeTable(std::integer_sequence<int, M...>) {
  return {&BlendBltSelectWeight<D, S, M>...};
}

template <int D, int S>
void BlendBltSelectMode(const blt_param_t* p) {
  static constexpr auto table = BltModeTable<D, S>(std::make_integer_sequence<int, BlendModeCount>{});
  const int mode = static_cast<std::int8_t>(p->mode);
  if (mode < 0 || mode >= BlendModeCount) return;
  table[mode](p);
}

template <int D>
void BlendBltSelectSrc(const blt_param_t* p) {
  switch (p->srcDepth) {
    case 1: BlendBltSelectMode<D, 1>(p); break;
    case 2: BlendBltSelectMode<D, 2>(p); break;
    case 3: BlendBltSelectMode<D, 3>(p); break;
    case 4: BlendBltSelectMode<D, 4>(p); break;
    default: break;
  }
}


// ---------------------------------------------------------------------------
// Fill kernels.

// The 16 * D destination bytes of 16 pixels of the packed colour: the grey
// for depths 1 and 2, B, G, R for depths 3 and 4, 255 on alpha bytes.
template <int D>
KESTRA_BLEND_INLINE void FillPattern(std::uint32_t packed, std::uint8_t* pattern) {
  const std::uint8_t grey = packed & 0xFF;
  const std::uint8_t bgr[3] = {static_cast<std::uint8_t>(packed >> 8), static_cast<std::uint8_t>(packed >> 16),
                               static_cast<std::uint8_t>(packed >> 24)};
  for (int i = 0; i < D; ++i) pattern[i] = IsAlphaByte(D, i) ? 255 : D <= 2 ? grey : bgr[ColourOfByte(D, i)];
  for (int n = D; n < ChunkPixels * D; n *= 2) std::memcpy(pattern + n, pattern, static_cast<std::size_t>(n));
}

template <int D, int M, BlendWeight Wt>
void BlendFillKernel(const fill_param_t* p) {
  alignas(16) std::uint8_t pattern[ChunkPixels * 8];  // 16 pixels, and room for the doubling
  FillPattern<D>(p->color, pattern);
  if constexpr (M == BlendMode::Copy || (M == BlendMode::Normal && Wt == W::Opaque)) {
    // The result is the colour itself with alpha 255: store the pattern.
    std::uint8_t* row = p->dst;
    std::size_t rowBytes = static_cast<std::size_t>(p->width) * D;
    int height = p->height;
    if (height > 1 && static_cast<std::size_t>(p->stride) == rowBytes) {
      // Rows without a gap: one long row.
      rowBytes *= static_cast<std::size_t>(height);
      height = 1;
    }
    Bytes16 pv[D];  // kept in registers: the loop only stores
#pragma GCC unroll 4
    for (int j = 0; j < D; ++j) pv[j] = LoadBytes(pattern + 16 * j);
    for (int y = 0; y < height; ++y, row += p->stride) {
      std::size_t done = 0;
      for (; done + ChunkPixels * D <= rowBytes; done += ChunkPixels * D)
#pragma GCC unroll 4
        for (int j = 0; j < D; ++j) StoreBytes(row + done + 16 * j, pv[j]);
      CopySmall(row + done, pattern, rowBytes - done);
    }
  } else {
    Lanes s[D];
#pragma GCC unroll 4
    for (int k = 0; k < D; ++k) s[k] = LoadLanes(pattern + 16 * k);
    const Lanes w = Splat(static_cast<unsigned>(p->opacity) & 0xFF);
    Walk<D, 0>(p->dst, p->stride, nullptr, 0, p->width, p->height, [&](std::uint8_t* dst, const std::uint8_t*) {
      ForEachGroup<D>([&](auto group) {
        constexpr int K = decltype(group)::value;
        const Lanes d = LoadLanes(dst + 16 * K);
        StoreLanes(dst + 16 * K, PixelLanes<D, M, Wt>(d, s[K], w));
      });
    });
  }
}

template <int D, int M>
void BlendFillSelectWeight(const fill_param_t* p) {
  if (p->opacity < 1) return;
  if constexpr (M == BlendMode::Copy) {
    BlendFillKernel<D, M, W::Opaque>(p);
  } else if (p->opacity >= 255) {
    BlendFillKernel<D, M, W::Opaque>(p);
  } else {
    BlendFillKernel<D, M, W::Translucent>(p);
  }
}

using FillStep = void (*)(const fill_param_t*);

template <int D, int... M>
constexpr std::array<FillStep, BlendModeCount> FillModeTable(std::integer_sequence<int, M...>) {
  return {&BlendFillSelectWeight<D, M>...};
}

template <int D>
void BlendFillSelectMode(const fill_param_t* p) {
  static constexpr auto table = FillModeTable<D>(std::make_integer_sequence<int, BlendModeCount>{});
  const int mode = static_cast<std::int8_t>(p->mode);
  if (mode < 0 || mode >= BlendModeCount) return;
  table[mode](p);
}

}  // namespace
}  // namespace sdk::graphic::blend

// Defines the blit and fill branches of destination depth D for one
// instruction set (Set = Sse2 or Avx2).
#define BLEND_KERNEL_BRANCHES(D, Set)                                                      \
  namespace sdk::graphic::blend {                                                         \
  template <>                                                                             \
  void BltBranch##Set<D>(const blt_param_t* p) {                                          \
    BlendBltSelectSrc<D>(p);                                                              \
  }                                                                                       \
  template <>                                                                             \
  void FillBranch##Set<D>(const fill_param_t* p) {                                        \
    BlendFillSelectMode<D>(p);                                                            \
  }                                                                                       \
  }

#pragma GCC diagnostic pop
