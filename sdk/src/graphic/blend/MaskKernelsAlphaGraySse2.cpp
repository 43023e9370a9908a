// The mask paint branch for AlphaGray destinations, for x86-64 baseline (SSE2).
#include "graphic/blend/MaskKernels.h"

namespace sdk::graphic::blend {

template <>
void MaskBranchSse2<2>(const mask_param_t* p) {
  BlendMaskFillSelectSrc<2>(p);
}

}  // namespace sdk::graphic::blend
