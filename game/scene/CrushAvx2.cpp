// The crush kernel over AVX2 lanes; built with -mavx2, so nothing here may
// run before the processor has been checked (see crush::ActiveKernel).
#include <immintrin.h>

#include "scene/CrushKernel.h"
#include "scene/CrushStepsAvx2.h"

namespace crush {
namespace {

// 32 zeros, 32 ones, 32 zeros: a load at 32 - k is 0xFF from byte k on; a
// load at 64 - k is 0xFF before byte k.
alignas(32) constexpr unsigned char kEdges[96] = {
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
    255, 255, 255, 255, 0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,
    0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0,   0};

inline __m256i Load(const unsigned char* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

struct Avx2Lanes {
  using FindSteps = FindStepsAvx2;
  static void Move(unsigned char* to, const unsigned char* from) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), Load(from));
  }
  // Read, blend, write back: the other bytes keep what they hold.
  static void MovePart(unsigned char* to, const unsigned char* from, unsigned shift, unsigned length) {
    const __m256i which = _mm256_and_si256(Load(kEdges + 32 - shift), Load(kEdges + 64 - shift - length));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_blendv_epi8(Load(to), Load(from), which));
  }
};

}  // namespace

const kernel_t& Avx2Kernel() {
  static const kernel_t kernel{"avx2", &CrushRuns<Avx2Lanes>};
  return kernel;
}

}  // namespace crush
