// The mask paint branch for BGR destinations, for x86-64 baseline (SSE2).
#include "graphic/blend/MaskKernels.h"

namespace sdk::graphic::blend {

template <>
void MaskBranchSse2<3>(const mask_param_t* p) {
  BlendMaskFillSelectSrc<3>(p);
}

}  // namespace sdk::graphic::blend
