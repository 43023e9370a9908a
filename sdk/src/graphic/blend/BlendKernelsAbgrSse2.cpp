// Blit and fill kernels onto depth-4 destinations, x86-64 baseline build.
#include "graphic/blend/BlendKernels.h"

BLEND_KERNEL_BRANCHES(4, Sse2)
