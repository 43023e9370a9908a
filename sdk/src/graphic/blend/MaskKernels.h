#pragma once
// The mask paint kernel family and its selection steps:
//   BlendMaskFillSelectDst (MaskDispatch.h) -> BlendMaskFillSelectSrc<D>
//   -> BlendMaskFillSelectMode<D,S> -> BlendMaskFillSelectWeight<D,S,M>
//   -> BlendMaskFillKernel<D,S,M,W>
// D is the destination depth and S the mask depth (1..4), M a BlendMode 0..16,
// W BlendWeight::Coverage (w = m) or CoverageOpacity (w = Div255(m * opacity
// byte)). Each kernel is one fixed combination, so no pixel loop tests a
// depth, mode or variant. Values outside a switch's cases draw nothing.
// Nothing allocates or throws.
//
// The channel and alpha arithmetic is that of every blend kernel
// (BlendArithmetic.h); chunks of 16 pixels are walked and laid out as in
// BlendLanes.h.
//
// This header is compiled once per destination depth and instruction set
// (MaskKernels<Depth><Set>.cpp, each defining one MaskBranch); everything in
// it has internal linkage.

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

#ifdef __AVX2__
#include <immintrin.h>
#endif

#include "graphic/blend/BlendArithmetic.h"
#include "graphic/blend/BlendLanes.h"
#include "graphic/blend/MaskDispatch.h"
#include "graphic/blend/MaskParam.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace sdk::graphic::blend {
namespace {

// Widen of BlendLanes.h in one instruction where AVX2 is at hand (the
// vector conversion takes four there).
KESTRA_BLEND_INLINE Lanes MaskWiden(Bytes16 b) {
#ifdef __AVX2__
  return reinterpret_cast<Lanes>(_mm256_cvtepu8_epi16(reinterpret_cast<__m128i>(b)));
#else
  return Widen(b);
#endif
}
KESTRA_BLEND_INLINE Lanes MaskLoadLanes(const std::uint8_t* p) { return MaskWiden(LoadBytes(p)); }

// True when every lane of v equals x.
KESTRA_BLEND_INLINE bool AllLanes(Lanes v, unsigned x) {
  const LaneMask eq = v == Splat(x);
  std::uint64_t part[4];
  std::memcpy(part, &eq, sizeof part);
  return (part[0] & part[1] & part[2] & part[3]) == ~std::uint64_t{0};
}

// Coverage of the 16 mask pixels of a chunk, one lane per pixel: the byte of
// a Gray mask, byte 1 of an AlphaGray mask, the grey of BGR and ABGR masks.
// This is the value a Gray destination takes from a source of depth S.
template <int S>
KESTRA_BLEND_INLINE Lanes ChunkCoverage(const std::uint8_t* mask) {
  const SourcePool<S, NeedsGrey(1, S)> pool(mask);
  return MaskWiden(Gather<SourceTable<1, S, 0>()>(pool.v));
}

// Weight of one pass for each of 16 pixels.
template <BlendWeight Wt>
KESTRA_BLEND_INLINE Lanes PassWeight(Lanes coverage, Lanes opacity) {
  if constexpr (Wt == BlendWeight::CoverageOpacity) {
    return ScaleWeight(coverage, opacity);
  } else {
    static_assert(Wt == BlendWeight::Coverage, "mask paint weights by coverage");
    return coverage;
  }
}

// For lane l of destination group K: the chunk pixel that byte 16 * K + l
// belongs to.
template <int D, int K>
constexpr GatherTable PixelTable() {
  GatherTable t{};
  for (int l = 0; l < 16; ++l) t[l] = static_cast<std::uint8_t>((16 * K + l) / D);
  return t;
}

// New destination lanes of one group for a weighted variant: colour lanes by
// the mode's weighted form towards s, alpha lanes A + Div255((255 - A) * w).
template <int D, int M, BlendWeight Wt>
KESTRA_BLEND_INLINE Lanes MaskPixelLanes(Lanes d, Lanes s, Lanes w) {
  if constexpr (!HasAlpha(D)) {
    return Channel<M, Wt>(d, s, w);
  } else if constexpr (M != BlendMode::Copy && !IsSourceScaled<M>) {
    // Colour and alpha share the blend form: alpha is the blend towards 255.
    return Mix(d, Select(AlphaLanes<D>(), Splat(255), Formula<M>(d, s)), w);
  } else {
    return Select(AlphaLanes<D>(), AlphaByte<Wt>(d, Lanes{}, w), Channel<M, Wt>(d, s, w));
  }
}

// Runs the passes W0, Ws... on one group, each on the result of the one before.
template <int D, int M, int K, BlendWeight W0, BlendWeight... Ws>
KESTRA_BLEND_INLINE Lanes ApplyPasses(Lanes d, Lanes s, const Bytes16* weights) {
  d = MaskPixelLanes<D, M, W0>(d, s, MaskWiden(Gather<PixelTable<D, K>()>(weights)));
  if constexpr (sizeof...(Ws) > 0) {
    return ApplyPasses<D, M, K, Ws...>(d, s, weights + 1);
  } else {
    return d;
  }
}

// True when all 16 bytes equal x (0 or 255).
KESTRA_BLEND_INLINE bool AllBytes(Bytes16 v, std::uint64_t x) {
  std::uint64_t part[2];
  std::memcpy(part, &v, sizeof part);
  return part[0] == x && part[1] == x;
}

// The 16 * D bytes that 16 destination pixels take from the packed colour:
// its grey for depths 1 and 2, its B, G, R for depths 3 and 4; 255 on alpha
// bytes, towards which the alpha blends.
template <int D>
KESTRA_BLEND_INLINE void ColourPattern(std::uint32_t packed, std::uint8_t* pattern) {
  const std::uint8_t grey = packed & 0xFF;
  const std::uint8_t bgr[3] = {static_cast<std::uint8_t>(packed >> 8), static_cast<std::uint8_t>(packed >> 16),
                               static_cast<std::uint8_t>(packed >> 24)};
  for (int i = 0; i < D; ++i) pattern[i] = IsAlphaByte(D, i) ? 255 : D <= 2 ? grey : bgr[ColourOfByte(D, i)];
  for (int n = D; n < ChunkPixels * D; n *= 2) std::memcpy(pattern + n, pattern, n);  // 1, 2, 4, 8, 16 pixels
}

#ifdef __AVX2__
// Normal onto ABGR through a Gray mask, the glyph paint onto pictures with
// alpha: every byte of a pixel (alpha towards 255) blends by Mix, so a pixel
// needs no split into colour and alpha. Four pixels are one register of
// 16-bit lanes, and each lane's weight comes straight from the mask bytes by
// one byte shuffle. Runs of 4 pixels of coverage 0 are skipped, and of
// coverage 255 take the colour when the first pass weighs by coverage (as in
// MaskPasses); text has many of both.
template <BlendWeight... Ws>
void NormalAbgrFromGrayAvx2(const mask_param_t* p, const std::uint8_t* pattern) {
  constexpr BlendWeight all[] = {Ws...};
  constexpr BlendWeight first = all[0];
  constexpr int kPasses = sizeof...(Ws);
  const Lanes s = MaskLoadLanes(pattern);  // 255, B, G, R per pixel
  const Lanes opacity = Splat(static_cast<unsigned>(p->opacity) & 0xFF);
  // Lane l takes the weight byte of pixel l / 4; the high byte is zeroed.
  const __m256i pick = _mm256_setr_epi8(0, -1, 0, -1, 0, -1, 0, -1, 1, -1, 1, -1, 1, -1, 1, -1,  //
                                        2, -1, 2, -1, 2, -1, 2, -1, 3, -1, 3, -1, 3, -1, 3, -1);
  constexpr bool scaled = ((Ws == BlendWeight::CoverageOpacity) || ...);
  // 16 pixels: dst 64 bytes, mask 16 bytes.
  const auto chunk = [&](std::uint8_t* dst, const std::uint8_t* mask) {
    // Coverage passes weigh by the mask bytes themselves.
    alignas(16) Bytes16 scaledWeights{};
    if constexpr (scaled) scaledWeights = Narrow(ScaleWeight(MaskLoadLanes(mask), opacity));
    for (int q = 0; q < 4; ++q) {
      std::uint32_t cover;
      std::memcpy(&cover, mask + 4 * q, 4);
      std::uint8_t* px = dst + 16 * q;
      if (cover == 0) continue;
      if (first == BlendWeight::Coverage && cover == ~std::uint32_t{0}) {
        std::memcpy(px, pattern, 16);
        continue;
      }
      Lanes d = MaskLoadLanes(px);
      Lanes w{};
      for (int k = 0; k < kPasses; ++k) {
        if (k == 0 || all[k] != all[k - 1]) {  // passes of one variant share their weights
          std::uint32_t wb = cover;
          if (all[k] == BlendWeight::CoverageOpacity)
            std::memcpy(&wb, reinterpret_cast<const std::uint8_t*>(&scaledWeights) + 4 * q, 4);
          w = reinterpret_cast<Lanes>(_mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(wb)), pick));
        }
        d = Mix(d, s, w);
      }
      const __m256i packed = _mm256_packus_epi16(reinterpret_cast<__m256i>(d), reinterpret_cast<__m256i>(d));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(px), _mm256_castsi256_si128(_mm256_permute4x64_epi64(packed, 0x08)));
    }
  };
  std::uint8_t* row = p->dst;
  const std::uint8_t* maskRow = p->mask;
  for (int y = 0; y < p->height; ++y, row += p->dstStride, maskRow += p->maskStride) {
    int x = 0;
    for (; x + ChunkPixels <= p->width; x += ChunkPixels) chunk(row + 4 * x, maskRow + x);
    if (x < p->width) {
      // The last pixels of the row, on zero-padded copies.
      const int n = p->width - x;
      alignas(32) std::uint8_t td[ChunkPixels * 4] = {};
      alignas(16) std::uint8_t tm[ChunkPixels] = {};
      std::memcpy(td, row + 4 * x, static_cast<std::size_t>(n) * 4);
      std::memcpy(tm, maskRow + x, static_cast<std::size_t>(n));
      chunk(td, tm);
      std::memcpy(row + 4 * x, td, static_cast<std::size_t>(n) * 4);
    }
  }
}
#endif

// Paints the rectangle with the passes Ws in order. Pixels are independent,
// so running every pass on a chunk before the next chunk gives the bytes of
// whole passes one after the other, as long as the mask does not lie in the
// destination rectangle (see MaskOverlapsDst).
template <int D, int S, int M, BlendWeight... Ws>
void MaskPasses(const mask_param_t* p) {
  alignas(16) std::uint8_t pattern[ChunkPixels * 4];
  ColourPattern<D>(p->color, pattern);
#ifdef __AVX2__
  if constexpr (D == 4 && S == 1 && M == BlendMode::Normal) {
    NormalAbgrFromGrayAvx2<Ws...>(p, pattern);
    return;
  }
#endif
  if constexpr (M == BlendMode::Copy && !HasAlpha(D)) {
    // Every pixel takes the colour; the mask is not read.
    std::uint8_t* row = p->dst;
    const std::size_t rowBytes = static_cast<std::size_t>(p->width) * D;
    for (int y = 0; y < p->height; ++y, row += p->dstStride) {
      std::size_t done = 0;
      for (; done + ChunkPixels * D <= rowBytes; done += ChunkPixels * D)
        std::memcpy(row + done, pattern, ChunkPixels * D);
      std::memcpy(row + done, pattern, rowBytes - done);
    }
  } else {
    Lanes s[D];
    for (int k = 0; k < D; ++k) s[k] = LoadLanes(pattern + 16 * k);
    const Lanes opacity = Splat(static_cast<unsigned>(p->opacity) & 0xFF);
    constexpr BlendWeight first[] = {Ws...};
    Walk<D, S>(p->dst, p->dstStride, p->mask, p->maskStride, p->width, p->height,
               [&](std::uint8_t* dst, const std::uint8_t* mask) {
                 const Lanes m = ChunkCoverage<S>(mask);
                 if constexpr (M != BlendMode::Copy) {
                   // Weight 0 leaves a pixel as it is in every mode but Copy.
                   if (AllLanes(m, 0)) return;
                 }
                 if constexpr (M == BlendMode::Normal && first[0] == BlendWeight::Coverage) {
                   // Full coverage turns a pixel into the colour (alpha 255),
                   // which later Normal passes keep.
                   if (AllLanes(m, 255)) {
                     std::memcpy(dst, pattern, ChunkPixels * D);
                     return;
                   }
                 }
                 const Bytes16 weights[] = {Narrow(PassWeight<Ws>(m, opacity))...};
                 [[maybe_unused]] const Bytes16 coverage = Narrow(m);
                 ForEachGroup<D>([&](auto group) {
                   constexpr int K = decltype(group)::value;
                   if constexpr (D > 1 && M == BlendMode::Normal) {
                     // The same two shortcuts for the pixels of one group
                     // (text has many runs of empty and of full coverage).
                     const Bytes16 mk = Gather<PixelTable<D, K>()>(&coverage);
                     if (AllBytes(mk, 0)) return;
                     if constexpr (first[0] == BlendWeight::Coverage) {
                       if (AllBytes(mk, ~std::uint64_t{0})) {
                         std::memcpy(dst + 16 * K, pattern + 16 * K, 16);
                         return;
                       }
                     }
                   }
                   StoreLanes(dst + 16 * K, ApplyPasses<D, M, K, Ws...>(MaskLoadLanes(dst + 16 * K), s[K], weights));
                 });
               });
  }
}

template <int D, int S, int M, BlendWeight Wt>
void BlendMaskFillKernel(const mask_param_t* p) {
  MaskPasses<D, S, M, Wt>(p);
}

// True when the mask rectangle and the destination rectangle share a byte.
inline bool MaskOverlapsDst(const mask_param_t* p) {
  const auto span = [](const std::uint8_t* at, int depth, int stride, int w, int h) {
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(at);
    const std::uintptr_t end = begin + static_cast<std::uintptr_t>(h - 1) * static_cast<std::uintptr_t>(stride) +
                               static_cast<std::uintptr_t>(w) * static_cast<std::uintptr_t>(depth);
    return std::pair{begin, end};
  };
  const auto [d0, d1] = span(p->dst, p->dstDepth, p->dstStride, p->width, p->height);
  const auto [m0, m1] = span(p->mask, p->maskDepth, p->maskStride, p->width, p->height);
  return d0 < m1 && m0 < d1;
}


template <int D, int S, int M>
void BlendMaskFillSelectWeight(const mask_param_t* p) {
  if (p->opacity < 1) return;
  constexpr BlendWeight C = BlendWeight::Coverage, O = BlendWeight::CoverageOpacity;
  const bool full = p->opacity >= 255;
  if constexpr (D != 4) {
    if constexpr (M == BlendMode::Copy) {
      BlendMaskFillKernel<D, S, M, C>(p);
    } else if (full) {
      BlendMaskFillKernel<D, S, M, C>(p);
    } else {
      BlendMaskFillKernel<D, S, M, O>(p);
    }
  } else {
    // ABGR: a Coverage pass in Copy, another at 255 and above, then always
    // a CoverageOpacity pass, each over the result of the one before.
    const auto passes = [p, full] {
      if constexpr (M == BlendMode::Copy) BlendMaskFillKernel<D, S, M, C>(p);
      if (full) BlendMaskFillKernel<D, S, M, C>(p);
      BlendMaskFillKernel<D, S, M, O>(p);
    };
    if constexpr (M != BlendMode::Normal) {
      passes();
    } else if (MaskOverlapsDst(p) || p->opacity < 255) {
      passes();
    } else if (p->opacity == 255) {
      // The glyph paint, both passes chunk by chunk in one walk (the same
      // bytes while the mask lies outside the rectangle). Div255(m * 255)
      // == m: the second pass weighs exactly as the first.
      MaskPasses<D, S, M, C, C>(p);
    } else {
      MaskPasses<D, S, M, C, O>(p);
    }
  }
}

using MaskStep = void (*)(const mask_param_t*);

template <int D, int S, int... M>
constexpr std::array<MaskStep, BlendModeCount> MaskModeTable(std::integer_sequence<int, M...>) {
  return {&BlendMaskFillSelectWeight<D, S, M>...};
}

template <int D, int S>
void BlendMaskFillSelectMode(const mask_param_t* p) {
  static constexpr auto table = MaskModeTable<D, S>(std::make_integer_sequence<int, BlendModeCount>{});
  const int mode = static_cast<std::int8_t>(p->mode);
  if (mode < 0 || mode >= BlendModeCount) return;
  table[mode](p);
}

template <int D>
void BlendMaskFillSelectSrc(const mask_param_t* p) {
  switch (p->maskDepth) {
    case 1: BlendMaskFillSelectMode<D, 1>(p); break;
    case 2: BlendMaskFillSelectMode<D, 2>(p); break;
    case 3: BlendMaskFillSelectMode<D, 3>(p); break;
    case 4: BlendMaskFillSelectMode<D, 4>(p); break;
    default: break;
  }
}

}  // namespace
}  // namespace sdk::graphic::blend

#pragma GCC diagnostic pop
