// Blit and fill kernels onto depth-2 destinations, x86-64 baseline build.
#include "graphic/blend/BlendKernels.h"

BLEND_KERNEL_BRANCHES(2, Sse2)
