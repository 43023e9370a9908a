// Blit and fill kernels onto depth-1 destinations, AVX2 build (-mavx2).
#include "graphic/blend/BlendKernels.h"

BLEND_KERNEL_BRANCHES(1, Avx2)
