// AVX2 transition kernels: 32 bytes per step, the last whole chunks of eight
// bytes by the SSE2 steps. This unit is built with -mavx2: nothing in it may
// run before the processor has been checked (see ActiveKernels).

#include <immintrin.h>

#include "graphic/blend/TransitionKernel.h"
#include "graphic/blend/TransitionSse2.h"

namespace sdk::graphic::transition {
namespace {

// These loads and stores are unaligned, so image buffers need no 32-byte alignment.
inline __m256i Load32(const std::uint8_t* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
inline void Store32(std::uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

void RuleWipeAvx2(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to,
                              const std::uint8_t* rule, std::uint8_t level, std::uint32_t size) {
  // Only whole 8-byte chunks are blended. For size 75, bytes is 72: the 32-byte loop covers 64
  // bytes, the SSE2 step does one chunk, and the last 3 bytes stay untouched.
  const std::uint32_t bytes = size & ~7u;
  const __m256i lv = _mm256_set1_epi8(static_cast<char>(level));
  const __m256i ones = _mm256_set1_epi8(-1);
  std::uint32_t i = 0;
  for (; i + 32 <= bytes; i += 32) {
    // The saturating add caps at 255, so the equality marks bytes where rule + level >= 255; rule
    // 200 with level 60 selects to.
    const __m256i on = _mm256_cmpeq_epi8(_mm256_adds_epu8(Load32(rule + i), lv), ones);
    Store32(dst + i, _mm256_blendv_epi8(Load32(from + i), Load32(to + i), on));
  }
  // Fewer than four whole chunks remain here, and the SSE2 steps blend them from offset i.
  sse2::Run<true>(sse2::rule_wipe_t(level), dst + i, from + i, to + i, rule + i, (bytes - i) >> 3);
}

inline __m256i SoftHalf(__m256i f, __m256i t, __m256i r, __m256i ramp) {
  const __m256i c255 = _mm256_set1_epi16(255);
  // Because subs_epu16 stops at 0, a = clamp(r + ramp - 255, 0, 255); r + ramp is at most 763 and
  // fits 16 bits. For example, r 100 with ramp 200 gives 45.
  const __m256i a = _mm256_min_epu16(_mm256_subs_epu16(_mm256_add_epi16(r, ramp), c255), c255);
  // The product wraps in 16 bits, and the logical shift keeps floor(x / 256) modulo 256. For f
  // 200, t 100, a 128: -12800 becomes 52736, and 52736 >> 8 gives 206.
  return _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_sub_epi16(t, f), a), 8);
}

void SoftRuleWipeAvx2(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to,
                                  const std::uint8_t* rule, std::uint16_t ramp, std::uint32_t size) {
  const std::uint32_t bytes = size & ~7u;
  const __m256i rv = _mm256_set1_epi16(static_cast<short>(ramp));
  const __m256i z = _mm256_setzero_si256();
  std::uint32_t i = 0;
  for (; i + 32 <= bytes; i += 32) {
    const __m256i f = Load32(from + i), t = Load32(to + i), r = Load32(rule + i);
    // Unpack and pack both work within 128-bit lanes, so the byte order
    // comes back unchanged.
    const __m256i lo = SoftHalf(_mm256_unpacklo_epi8(f, z), _mm256_unpacklo_epi8(t, z), _mm256_unpacklo_epi8(r, z), rv);
    const __m256i hi = SoftHalf(_mm256_unpackhi_epi8(f, z), _mm256_unpackhi_epi8(t, z), _mm256_unpackhi_epi8(r, z), rv);
    // The byte add wraps modulo 256, which gives the exact result: 200 + 206 = 406, and 406 mod
    // 256 is 150, which equals 200 - 50.
    Store32(dst + i, _mm256_add_epi8(f, _mm256_packus_epi16(lo, hi)));
  }
  sse2::Run<true>(sse2::soft_rule_wipe_t(ramp), dst + i, from + i, to + i, rule + i, (bytes - i) >> 3);
}

void CrossFadeAvx2(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to,
                               std::uint16_t fromWeight, std::uint16_t toWeight, std::uint32_t size) {
  const std::uint32_t bytes = size & ~7u;
  const __m256i wf = _mm256_set1_epi16(static_cast<short>(fromWeight));
  const __m256i wt = _mm256_set1_epi16(static_cast<short>(toWeight));
  const __m256i z = _mm256_setzero_si256();
  std::uint32_t i = 0;
  for (; i + 32 <= bytes; i += 32) {
    const __m256i f = Load32(from + i), t = Load32(to + i);
    // The weights sum to 255, so the sum is at most 65025 and fits unsigned 16 bits; from 255 and
    // to 255 give 254.
    const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(f, z), wf),
                                                          _mm256_mullo_epi16(_mm256_unpacklo_epi8(t, z), wt)),
                                         8);
    const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(f, z), wf),
                                                          _mm256_mullo_epi16(_mm256_unpackhi_epi8(t, z), wt)),
                                         8);
    // Every lane is at most 254 here, so the saturating pack never clips.
    Store32(dst + i, _mm256_packus_epi16(lo, hi));
  }
  // The cross fade reads no rule, so a null rule pointer is passed.
  sse2::Run<false>(sse2::cross_fade_t(fromWeight, toWeight), dst + i, from + i, to + i, nullptr, (bytes - i) >> 3);
}

}  // namespace

const kernels_t& Avx2Kernels() {
  static const kernels_t set{"avx2", RuleWipeAvx2, SoftRuleWipeAvx2, CrossFadeAvx2};
  return set;
}

}  // namespace sdk::graphic::transition
