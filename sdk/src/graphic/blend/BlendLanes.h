#pragma once
// Pixel layout for the lane kernels: loading 16 pixels at a time, moving
// source bytes into the destination's byte order, and walking a rectangle.
//
// A chunk is 16 pixels. Its destination bytes (16 * D for depth D) are
// processed as D groups of 16 lanes, lane l of group K holding destination
// byte 16 * K + l: each lane is one channel of one pixel, in memory order.
// Source bytes are brought into the same order by constant byte shuffles
// (Gather) from a pool of 16-byte vectors: the 16 * S source bytes of the
// chunk, followed by one vector holding the grey of each of its 16 pixels
// (built only when asked for). Tables index that pool: byte 16 * j + i of
// source vector j, or 16 * S + p for the grey of pixel p.
//
// Like BlendArithmetic.h, everything has internal linkage and inlines, so
// each instruction-set build has its own copy.

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

#include "graphic/blend/BlendArithmetic.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace sdk::graphic::blend {
namespace {

typedef std::uint8_t Bytes16 __attribute__((vector_size(16)));

// 16 pool indices, one per lane.
using GatherTable = std::array<std::uint8_t, 16>;

inline constexpr int ChunkPixels = 16;

// Whether this build has a byte shuffle instruction (SSSE3 and later).
#if defined(__SSSE3__)
inline constexpr bool HasByteShuffle = true;
#else
inline constexpr bool HasByteShuffle = false;
#endif

// Lane i of the result is lane m[i] of a (one source, m modulo 16) or of the
// 32 lanes of a then b (two sources, m modulo 32). GCC's variable shuffle;
// clang, which builds only the fuzzing binaries, has none and moves the lanes
// one by one.
#if defined(__clang__)
KESTRA_BLEND_INLINE Bytes16 ByteShuffle(Bytes16 a, Bytes16 m) {
  Bytes16 r{};
  for (int i = 0; i < 16; ++i) r[i] = a[m[i] & 15];
  return r;
}
KESTRA_BLEND_INLINE Bytes16 ByteShuffle(Bytes16 a, Bytes16 b, Bytes16 m) {
  Bytes16 r{};
  for (int i = 0; i < 16; ++i) r[i] = (m[i] & 16) ? b[m[i] & 15] : a[m[i] & 15];
  return r;
}
#else
KESTRA_BLEND_INLINE Bytes16 ByteShuffle(Bytes16 a, Bytes16 m) { return __builtin_shuffle(a, m); }
KESTRA_BLEND_INLINE Bytes16 ByteShuffle(Bytes16 a, Bytes16 b, Bytes16 m) { return __builtin_shuffle(a, b, m); }
#endif

KESTRA_BLEND_INLINE Bytes16 LoadBytes(const std::uint8_t* p) {
  Bytes16 b;
  std::memcpy(&b, p, 16);
  return b;
}
KESTRA_BLEND_INLINE void StoreBytes(std::uint8_t* p, Bytes16 b) { std::memcpy(p, &b, 16); }
#if defined(__AVX2__)
KESTRA_BLEND_INLINE Lanes Widen(Bytes16 b) { return (Lanes)_mm256_cvtepu8_epi16((__m128i)b); }
// Lanes are 0..255 wherever this is used, so the saturating pack keeps them.
KESTRA_BLEND_INLINE Bytes16 Narrow(Lanes v) {
  const __m256i x = (__m256i)v;
  return (Bytes16)_mm_packus_epi16(_mm256_castsi256_si128(x), _mm256_extracti128_si256(x, 1));
}
#else
KESTRA_BLEND_INLINE Lanes Widen(Bytes16 b) { return __builtin_convertvector(b, Lanes); }
// Keeps the low byte of each lane (lanes are 0..255 wherever this is used).
KESTRA_BLEND_INLINE Bytes16 Narrow(Lanes v) { return __builtin_convertvector(v, Bytes16); }
#endif
KESTRA_BLEND_INLINE Lanes LoadLanes(const std::uint8_t* p) { return Widen(LoadBytes(p)); }
KESTRA_BLEND_INLINE void StoreLanes(std::uint8_t* p, Lanes v) { StoreBytes(p, Narrow(v)); }

template <GatherTable T, std::size_t... I>
constexpr Bytes16 TableVector(std::index_sequence<I...>, int bias) {
  return Bytes16{static_cast<std::uint8_t>((T[I] - bias) & 15)...};
}
template <GatherTable T, std::size_t... I>
constexpr Bytes16 KeepVector(std::index_sequence<I...>, int j) {
  return Bytes16{static_cast<std::uint8_t>(T[I] / 16 == j ? 0xFF : 0)...};
}
template <GatherTable T>
constexpr int TableMin() {
  int m = 255;
  for (auto v : T) m = v < m ? v : m;
  return m / 16;
}
template <GatherTable T>
constexpr int TableMax() {
  int m = 0;
  for (auto v : T) m = v > m ? v : m;
  return m / 16;
}
template <GatherTable T>
constexpr bool TableIsIdentity() {
  for (int i = 0; i < 16; ++i)
    if (T[i] != T[0] - T[0] % 16 + i || T[0] % 16 != 0) return false;
  return true;
}
template <GatherTable T>
constexpr bool TableUses(int j) {
  for (auto v : T)
    if (v / 16 == j) return true;
  return false;
}

// The 16 pool bytes that table T names, one per lane.
template <GatherTable T>
KESTRA_BLEND_INLINE Bytes16 Gather(const Bytes16* pool) {
  constexpr int lo = TableMin<T>();
  constexpr int hi = TableMax<T>();
  constexpr auto seq = std::make_index_sequence<16>{};
  if constexpr (TableIsIdentity<T>()) {
    return pool[lo];
  } else if constexpr (!HasByteShuffle) {
    // Without a byte shuffle instruction: move the bytes one by one.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(pool);
    alignas(16) std::uint8_t out[16];
    for (int i = 0; i < 16; ++i) out[i] = bytes[T[i]];
    return LoadBytes(out);
  } else if constexpr (lo == hi) {
    constexpr Bytes16 m = TableVector<T>(seq, 0);
    return ByteShuffle(pool[lo], m);
  } else if constexpr (hi == lo + 1) {
    // Two-source shuffle: indices 0..15 the first vector, 16..31 the second.
    constexpr Bytes16 m0 = TableVector<T>(seq, 0);
    constexpr Bytes16 k1 = KeepVector<T>(seq, hi);
    constexpr Bytes16 m = m0 | (k1 & 16);
    return ByteShuffle(pool[lo], pool[hi], m);
  } else {
    Bytes16 r{};
    [&]<std::size_t... J>(std::index_sequence<J...>) {
      (([&] {
         constexpr int j = lo + static_cast<int>(J);
         if constexpr (TableUses<T>(j)) {
           constexpr Bytes16 m = TableVector<T>(seq, 0);
           constexpr Bytes16 keep = KeepVector<T>(seq, j);
           r |= ByteShuffle(pool[j], m) & keep;
         }
       }()),
       ...);
    }(std::make_index_sequence<hi - lo + 1>{});
    return r;
  }
}

// Channel offsets of B, G, R within a source pixel of depth 3 or 4.
constexpr int ColourOffset(int depth) { return depth == 4 ? 1 : 0; }

// Table of one colour plane (offset c = 0 B, 1 G, 2 R) of 16 source pixels.
template <int S, int C>
constexpr GatherTable PlaneTable() {
  GatherTable t{};
  for (int p = 0; p < 16; ++p) t[p] = static_cast<std::uint8_t>(S * p + ColourOffset(S) + C);
  return t;
}

// Source bytes of one chunk plus, when Grey is set (sources of depth 3 or 4
// only), the grey (76 R + 150 G + 30 B) >> 8 of each pixel.
template <int S, bool Grey>
struct SourcePool {
  Bytes16 v[S + 1];
  KESTRA_BLEND_INLINE explicit SourcePool(const std::uint8_t* src) {
#pragma GCC unroll 4
    for (int j = 0; j < S; ++j) v[j] = LoadBytes(src + 16 * j);
    if constexpr (Grey) {
      static_assert(S == 3 || S == 4, "grey comes from colour sources");
      const Lanes b = Widen(Gather<PlaneTable<S, 0>()>(v));
      const Lanes g = Widen(Gather<PlaneTable<S, 1>()>(v));
      const Lanes r = Widen(Gather<PlaneTable<S, 2>()>(v));
      v[S] = Narrow((r * 76 + g * 150 + b * 30) >> 8);
    }
  }
};

// Destination channel roles.
constexpr bool HasAlpha(int depth) { return depth == 2 || depth == 4; }
constexpr bool IsAlphaByte(int depth, int byte) { return HasAlpha(depth) && byte % depth == 0; }
// Colour index of a destination byte: 0 for Y (depths 1, 2); 0 B, 1 G, 2 R (depths 3, 4).
constexpr int ColourOfByte(int depth, int byte) { return byte % depth - (HasAlpha(depth) ? 1 : 0); }

// Lanes that hold a destination alpha byte (the same for every group K,
// since 16 is a multiple of 2 and 4).
template <int D>
KESTRA_BLEND_INLINE LaneMask AlphaLanes() {
  LaneMask m{};
#pragma GCC unroll 16
  for (int i = 0; i < 16; ++i) m[i] = IsAlphaByte(D, i) ? -1 : 0;
  return m;
}

// Source value s for each lane of destination group K, destination depth D,
// source depth S: the matching colour byte, the grey for one-channel
// destinations fed by colour sources, Y of grey sources, and on destination
// alpha bytes the source alpha (or any byte when the source has none).
template <int D, int S, int K>
constexpr GatherTable SourceTable() {
  GatherTable t{};
  for (int l = 0; l < 16; ++l) {
    const int i = 16 * K + l;
    const int p = i / D;
    int idx;
    if (IsAlphaByte(D, i)) {
      idx = HasAlpha(S) ? S * p : S * p;  // source alpha, or a placeholder
    } else if (S == 1) {
      idx = p;
    } else if (S == 2) {
      idx = 2 * p + 1;
    } else if (D <= 2) {
      idx = 16 * S + p;  // grey
    } else {
      idx = S * p + ColourOffset(S) + ColourOfByte(D, i);
    }
    t[l] = static_cast<std::uint8_t>(idx);
  }
  return t;
}

// Source alpha byte of each lane's pixel, for sources of depth 2 or 4.
template <int D, int S, int K>
constexpr GatherTable SourceAlphaTable() {
  GatherTable t{};
  for (int l = 0; l < 16; ++l) t[l] = static_cast<std::uint8_t>(S * ((16 * K + l) / D));
  return t;
}

// Whether group tables of (D, S) need the grey vector of the pool.
constexpr bool NeedsGrey(int D, int S) { return D <= 2 && S >= 3; }

// Calls f(std::integral_constant<int, K>) for K = 0..N-1.
template <int N, class F>
KESTRA_BLEND_INLINE void ForEachGroup(F&& f) {
  [&]<int... K>(std::integer_sequence<int, K...>) { (f(std::integral_constant<int, K>{}), ...); }(
      std::make_integer_sequence<int, N>{});
}

// Copies n bytes (n < 64) between distinct buffers with a few overlapping
// moves, touching nothing outside [p, p + n) of either.
KESTRA_BLEND_INLINE void CopySmall(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
  if (n >= 64) __builtin_unreachable();
  if (n >= 16) {
    const Bytes16 last = LoadBytes(src + n - 16);
    for (std::size_t i = 0; i + 16 < n; i += 16) StoreBytes(dst + i, LoadBytes(src + i));
    StoreBytes(dst + n - 16, last);
  } else if (n >= 8) {
    std::uint64_t a, b;
    std::memcpy(&a, src, 8);
    std::memcpy(&b, src + n - 8, 8);
    std::memcpy(dst, &a, 8);
    std::memcpy(dst + n - 8, &b, 8);
  } else if (n >= 4) {
    std::uint32_t a, b;
    std::memcpy(&a, src, 4);
    std::memcpy(&b, src + n - 4, 4);
    std::memcpy(dst, &a, 4);
    std::memcpy(dst + n - 4, &b, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) dst[i] = src[i];
  }
}

// Alpha bytes of the 16 pixels of a pool of a source with alpha (depth 2 or
// 4): 0 when all are 0, 2 when all are 255, 1 otherwise.
enum class ChunkAlpha { Transparent, Mixed, Opaque };
template <int S>
KESTRA_BLEND_INLINE ChunkAlpha SourceChunkAlpha(const Bytes16* v) {
  static_assert(S == 2 || S == 4, "sources with alpha");
  Bytes16 mask{};
#pragma GCC unroll 16
  for (int i = 0; i < 16; i += S) mask[i] = 0xFF;
  Bytes16 any = v[0], all = v[0];
#pragma GCC unroll 4
  for (int j = 1; j < S; ++j) {
    any |= v[j];
    all &= v[j];
  }
  any &= mask;
  all |= ~mask;
  std::uint64_t a[2], b[2];
  std::memcpy(a, &any, 16);
  std::memcpy(b, &all, 16);
  if ((a[0] | a[1]) == 0) return ChunkAlpha::Transparent;
  if ((b[0] & b[1]) == ~std::uint64_t{0}) return ChunkAlpha::Opaque;
  return ChunkAlpha::Mixed;
}

// Walks a width x height rectangle in chunks of 16 pixels, rows from the top.
// chunk(dst, src) processes 16 pixels at dst (16 * D bytes) and src
// (16 * S bytes; S = 0 for no source). The last chunk of a row that is
// shorter runs on zero-padded copies, and only the real pixels are written
// back, so nothing outside the rectangle is read or written.
template <int D, int S, class Chunk>
KESTRA_BLEND_INLINE void Walk(std::uint8_t* dst, int dstStride, const std::uint8_t* src, int srcStride, int width,
                              int height, Chunk&& chunk) {
  // Padding of partial chunks: zero at first, later whatever an earlier
  // partial chunk left; the lanes beyond a row's end are never written back.
  alignas(32) std::uint8_t td[ChunkPixels * 4] = {};
  alignas(32) std::uint8_t ts[ChunkPixels * 4] = {};
  // Rows that follow each other without a gap in both images form one long
  // row: pixels are independent, and only the last chunk is partial.
  if (height > 1 && dstStride == width * D && (S == 0 || srcStride == width * S) &&
      static_cast<long long>(width) * height <= 0x7FFFFFFF / 4) {
    width *= height;
    height = 1;
  }
  for (int y = 0; y < height; ++y, dst += dstStride, src += S > 0 ? srcStride : 0) {
    for (int x = 0; x < width; x += ChunkPixels) {
      // One call site for whole and partial chunks keeps the kernel small:
      // a partial chunk runs on zero-padded copies and only its real pixels
      // are written back.
      std::uint8_t* d = dst + static_cast<std::ptrdiff_t>(x) * D;
      const std::uint8_t* s = S > 0 ? src + static_cast<std::ptrdiff_t>(x) * S : src;
      const int n = width - x;  // >= 1
      if (n <= 0) __builtin_unreachable();
      std::uint8_t* cd = d;
      const std::uint8_t* cs = s;
      if (n < ChunkPixels) {
        CopySmall(td, d, static_cast<std::size_t>(n) * D);
        if constexpr (S > 0) CopySmall(ts, s, static_cast<std::size_t>(n) * S);
        cd = td;
        cs = ts;
      }
      chunk(cd, cs);
      if (n < ChunkPixels) CopySmall(d, td, static_cast<std::size_t>(n) * D);
    }
  }
}

// Walks a width x height rectangle as Walk does, in blocks of N pixels:
// block(dst, src, whole, first, count) with whole a std::bool_constant. The
// whole blocks (whole true) run in a loop of their own, which keeps the
// block's constants in registers, from the first pixel at which the
// destination lies on a 32-byte boundary (so no block straddles two cache
// lines when N * D is 32). The pixels before it and those after the last
// whole block come as a block of N pixels within the row of which only
// pixels first..first+count-1 are to change (whole false): the block reads
// all N and writes the others back as it read them. Rows shorter than N run
// as whole blocks on zero-padded copies, of which only the real pixels go
// back.
template <int D, int S, int N, class Block>
KESTRA_BLEND_INLINE void WalkBlocks(std::uint8_t* dst, int dstStride, const std::uint8_t* src, int srcStride,
                                    int width, int height, Block&& block) {
  static_assert(N * D <= 64 && N * S <= 64, "blocks within the copy helper's reach");
  if (height > 1 && dstStride == width * D && srcStride == width * S &&
      static_cast<long long>(width) * height <= 0x7FFFFFFF / 4) {
    width *= height;
    height = 1;
  }
  const auto at = [](auto* row, int x, int depth) { return row + static_cast<std::ptrdiff_t>(x) * depth; };
  for (int y = 0; y < height; ++y, dst += dstStride, src += srcStride) {
    if (width < N) {
      alignas(32) std::uint8_t td[N * D] = {};
      alignas(32) std::uint8_t ts[N * S] = {};
      const std::size_t n = static_cast<std::size_t>(width);
      CopySmall(td, dst, n * D);
      CopySmall(ts, src, n * S);
      block(td, static_cast<const std::uint8_t*>(ts), std::true_type{}, 0, N);
      CopySmall(dst, td, n * D);
      continue;
    }
    const unsigned offset = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(dst) & 31);
    int x = offset % D == 0 ? static_cast<int>((32 - offset) & 31) / D : 0;
    if (x >= N) x = 0;
    if (x > 0) block(dst, src, std::false_type{}, 0, x);
    for (; x <= width - N; x += N) block(at(dst, x, D), at(src, x, S), std::true_type{}, 0, N);
    if (x < width) block(at(dst, width - N, D), at(src, width - N, S), std::false_type{}, N - (width - x), width - x);
  }
}

}  // namespace
}  // namespace sdk::graphic::blend

#pragma GCC diagnostic pop
