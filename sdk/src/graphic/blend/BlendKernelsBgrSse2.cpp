// Blit and fill kernels onto depth-3 destinations, x86-64 baseline build.
#include "graphic/blend/BlendKernels.h"

BLEND_KERNEL_BRANCHES(3, Sse2)
