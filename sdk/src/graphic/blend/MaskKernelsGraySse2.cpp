// The mask paint branch for Gray destinations, for x86-64 baseline (SSE2).
#include "graphic/blend/MaskKernels.h"

namespace sdk::graphic::blend {

template <>
void MaskBranchSse2<1>(const mask_param_t* p) {
  BlendMaskFillSelectSrc<1>(p);
}

}  // namespace sdk::graphic::blend
