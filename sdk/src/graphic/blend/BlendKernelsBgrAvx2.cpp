// Blit and fill kernels onto depth-3 destinations, AVX2 build (-mavx2).
#include "graphic/blend/BlendKernels.h"

BLEND_KERNEL_BRANCHES(3, Avx2)
