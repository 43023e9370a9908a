// The mask paint branch for BGR destinations, for processors with AVX2 (built with -mavx2).
#include "graphic/blend/MaskKernels.h"

namespace sdk::graphic::blend {

template <>
void MaskBranchAvx2<3>(const mask_param_t* p) {
  BlendMaskFillSelectSrc<3>(p);
}

}  // namespace sdk::graphic::blend
