// The mask paint branch for ABGR destinations, for x86-64 baseline (SSE2).
#include "graphic/blend/MaskKernels.h"

namespace sdk::graphic::blend {

template <>
void MaskBranchSse2<4>(const mask_param_t* p) {
  BlendMaskFillSelectSrc<4>(p);
}

}  // namespace sdk::graphic::blend
