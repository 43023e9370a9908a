// The mask paint branch for AlphaGray destinations, for processors with AVX2 (built with -mavx2).
#include "graphic/blend/MaskKernels.h"

namespace sdk::graphic::blend {

template <>
void MaskBranchAvx2<2>(const mask_param_t* p) {
  BlendMaskFillSelectSrc<2>(p);
}

}  // namespace sdk::graphic::blend
