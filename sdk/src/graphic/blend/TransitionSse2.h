#pragma once
// SSE2 steps of the transition kernels, shared by the SSE2 kernels and the
// tails of the AVX2 kernels. Each step blends the 16 bytes of one register;
// the 8-byte forms load and store the low half only.

#include <emmintrin.h>

#include <cstdint>

// Internal linkage: the AVX2 unit, built with -mavx2, gets its own copy.
namespace sdk::graphic::transition::sse2 {
namespace {

struct rule_wipe_t {
  __m128i level;
  explicit rule_wipe_t(std::uint8_t lv) : level(_mm_set1_epi8(static_cast<char>(lv))) {}
  __m128i operator()(__m128i f, __m128i t, __m128i r) const {
    const __m128i on = _mm_cmpeq_epi8(_mm_adds_epu8(r, level), _mm_set1_epi8(-1));
    return _mm_or_si128(_mm_and_si128(on, t), _mm_andnot_si128(on, f));
  }
};

struct soft_rule_wipe_t {
  __m128i ramp;
  explicit soft_rule_wipe_t(std::uint16_t l) : ramp(_mm_set1_epi16(static_cast<short>(l))) {}
  // Eight 16-bit lanes: f + bits 8..15 of (t - f) * a.
  __m128i Half(__m128i f, __m128i t, __m128i r) const {
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i a = _mm_min_epi16(_mm_subs_epu16(_mm_add_epi16(r, ramp), c255), c255);
    return _mm_srli_epi16(_mm_mullo_epi16(_mm_sub_epi16(t, f), a), 8);
  }
  __m128i operator()(__m128i f, __m128i t, __m128i r) const {
    const __m128i z = _mm_setzero_si128();
    const __m128i lo = Half(_mm_unpacklo_epi8(f, z), _mm_unpacklo_epi8(t, z), _mm_unpacklo_epi8(r, z));
    const __m128i hi = Half(_mm_unpackhi_epi8(f, z), _mm_unpackhi_epi8(t, z), _mm_unpackhi_epi8(r, z));
    // Both halves hold 0..255, so the saturating pack keeps them; the byte
    // addition wraps, which the floor of a negative product relies on.
    return _mm_add_epi8(f, _mm_packus_epi16(lo, hi));
  }
};

struct cross_fade_t {
  __m128i wf, wt;
  cross_fade_t(std::uint16_t f, std::uint16_t t)
      : wf(_mm_set1_epi16(static_cast<short>(f))), wt(_mm_set1_epi16(static_cast<short>(t))) {}
  __m128i Half(__m128i f, __m128i t) const {
    // At most 255 * 255: fits an unsigned 16-bit lane.
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(f, wf), _mm_mullo_epi16(t, wt)), 8);
  }
  __m128i operator()(__m128i f, __m128i t, __m128i) const {
    const __m128i z = _mm_setzero_si128();
    return _mm_packus_epi16(Half(_mm_unpacklo_epi8(f, z), _mm_unpacklo_epi8(t, z)),
                            Half(_mm_unpackhi_epi8(f, z), _mm_unpackhi_epi8(t, z)));
  }
};

inline __m128i Load16(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline __m128i Load8(const std::uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

// Blends `chunks` chunks of 8 bytes with `op`; rule is read only when
// HasRule is true.
template <bool HasRule, class Op>
inline void Run(const Op& op, std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to,
                const std::uint8_t* rule, std::uint32_t chunks) {
  std::uint32_t i = 0;
  const std::uint32_t bytes = chunks * 8;
  for (; i + 16 <= bytes; i += 16) {
    const __m128i r = HasRule ? Load16(rule + i) : _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), op(Load16(from + i), Load16(to + i), r));
  }
  if (i < bytes) {
    const __m128i r = HasRule ? Load8(rule + i) : _mm_setzero_si128();
    _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i), op(Load8(from + i), Load8(to + i), r));
  }
}

}  // namespace
}  // namespace sdk::graphic::transition::sse2
