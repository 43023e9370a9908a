#pragma once
// The crush's step finder over AVX2, for the units built with -mavx2 (see
// CrushKernel.h). Internal linkage.

#include <immintrin.h>

#include <cstdint>

#include "scene/CrushPlan.h"

namespace crush {
namespace {

// Looks 32 keys up in a steps_t at once: the byte of the table by the key's
// upper five bits (two 16-byte shuffles), the bit by its lower three.
class FindStepsAvx2 {
public:
  explicit FindStepsAvx2(const steps_t& steps)
      : low_(_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(steps.bits)))),
        high_(_mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(steps.bits + 16)))) {}

  std::uint32_t operator()(const std::uint8_t* keys) const {
    const __m256i key = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(keys));
    const __m256i index = _mm256_and_si256(_mm256_srli_epi16(key, 3), _mm256_set1_epi8(31));
    const __m256i byte = _mm256_blendv_epi8(_mm256_shuffle_epi8(low_, index), _mm256_shuffle_epi8(high_, index),
                                            _mm256_cmpgt_epi8(index, _mm256_set1_epi8(15)));
    const __m256i bitOf = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16,
                                           32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    const __m256i bit = _mm256_shuffle_epi8(bitOf, _mm256_and_si256(key, _mm256_set1_epi8(7)));
    const __m256i clear = _mm256_cmpeq_epi8(_mm256_and_si256(byte, bit), _mm256_setzero_si256());
    return ~static_cast<std::uint32_t>(_mm256_movemask_epi8(clear));
  }

private:
  __m256i low_, high_;  // table bytes 0..15 and 16..31, in both halves
};

}  // namespace
}  // namespace crush
