/*
 * Paints a colour through a mask by choosing one kernel table per process and handing it a filled
 * parameter block. BlendMaskFill clips against both images, packs the colour and the clipped
 * corner pointers into mask_param_t, then routes by destination depth to one of the four branches
 * of the active table. The AVX2 table is reached only after the processor check in
 * ActiveMaskKernels or UsableMaskKernels.
 */
#include "graphic/blend/MaskFill.h"

#include "graphic/Pixel.h"
#include "graphic/blend/BlendMode.h"
#include "graphic/blend/MaskDispatch.h"
#include "graphic/blend/MaskParam.h"

namespace sdk::graphic {

namespace blend {

const MaskKernelSet& MaskKernelsSse2() {
  static const MaskKernelSet set{"sse2", {&MaskBranchSse2<1>, &MaskBranchSse2<2>, &MaskBranchSse2<3>, &MaskBranchSse2<4>}};
  return set;
}

const MaskKernelSet& MaskKernelsAvx2() {
  static const MaskKernelSet set{"avx2", {&MaskBranchAvx2<1>, &MaskBranchAvx2<2>, &MaskBranchAvx2<3>, &MaskBranchAvx2<4>}};
  return set;
}

const MaskKernelSet& ActiveMaskKernels() {
  // The static reference is bound on the first call only, so the processor is queried once and
  // every later call reuses the same table.
  static const MaskKernelSet& set = __builtin_cpu_supports("avx2") ? MaskKernelsAvx2() : MaskKernelsSse2();
  return set;
}

std::vector<const MaskKernelSet*> UsableMaskKernels() {
  std::vector<const MaskKernelSet*> sets{&MaskKernelsSse2()};
  // The baseline set always comes first, and the AVX2 set is added only when the processor reports
  // AVX2.
  if (__builtin_cpu_supports("avx2")) sets.push_back(&MaskKernelsAvx2());
  return sets;
}

void BlendMaskFillSelectDst(const MaskKernelSet& set, const mask_param_t* p) {
  // The branch index is depth - 1, so a BGR destination of depth 3 runs branches[2]; any other
  // depth draws nothing.
  if (p->dstDepth >= 1 && p->dstDepth <= 4) set.branches[p->dstDepth - 1](p);
}

void BlendMaskFillSelectDst(const mask_param_t* p) { BlendMaskFillSelectDst(ActiveMaskKernels(), p); }

}  // namespace blend

void BlendMaskFill(Image& dst, const Image& mask, std::uint32_t color, int dx, int dy, int w, int h, int sx, int sy,
                   std::uint8_t mode, int opacity) {
  // Nothing is drawn when clipping leaves no rectangle; the pointers below use the coordinates as
  // ClipBlt leaves them.
  if (!ClipBlt(dst, mask, dx, dy, w, h, sx, sy)) return;
  const mask_param_t param{PackColor(color), PixelPtr(dst, dx, dy), PixelPtr(mask, sx, sy), dst.Depth(),
                           mask.Depth(),     dst.Stride(),          mask.Stride(),           w,
                           h,                mode,                  opacity};
  blend::BlendMaskFillSelectDst(&param);
}

void BlendMaskFill(Image& dst, const Image& mask, std::uint32_t color, int dx, int dy) {
  BlendMaskFill(dst, mask, color, dx, dy, mask.Width(), mask.Height(), 0, 0, BlendMode::Normal, 255);
}

}  // namespace sdk::graphic
