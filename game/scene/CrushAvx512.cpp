// The crush kernel over AVX-512 lanes (BW and VL: byte-masked stores of 32
// bytes); built with -mavx512bw -mavx512vl, so nothing here may run before
// the processor has been checked (see crush::ActiveKernel).
#include <immintrin.h>

#include "scene/CrushKernel.h"
#include "scene/CrushStepsAvx2.h"

namespace crush {
namespace {

struct Avx512Lanes {
  using FindSteps = FindStepsAvx2;
  static void Move(unsigned char* to, const unsigned char* from) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
  }
  static void MovePart(unsigned char* to, const unsigned char* from, unsigned shift, unsigned length) {
    const auto which = static_cast<__mmask32>(((std::uint64_t(1) << length) - 1) << shift);
    _mm256_mask_storeu_epi8(to, which, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
  }
};

}  // namespace

const kernel_t& Avx512Kernel() {
  static const kernel_t kernel{"avx512", &CrushRuns<Avx512Lanes>};
  return kernel;
}

}  // namespace crush
