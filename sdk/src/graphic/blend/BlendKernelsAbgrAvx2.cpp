// Blit and fill kernels onto depth-4 destinations, AVX2 build (-mavx2).
#include "graphic/blend/BlendKernels.h"

BLEND_KERNEL_BRANCHES(4, Avx2)
