// Blit and fill kernels onto depth-2 destinations, AVX2 build (-mavx2).
#include "graphic/blend/BlendKernels.h"

BLEND_KERNEL_BRANCHES(2, Avx2)
