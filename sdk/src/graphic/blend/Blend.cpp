/*
 * Front end of the blend kernels. Every BlendBlt and BlendFill overload forwards to its full form,
 * which clips the rectangle and builds a parameter block. The block holds the first pixel's
 * address, depths, strides, size, mode and opacity, and goes to a kernel chosen by destination
 * depth from the active set. An empty image or a fully clipped rectangle returns before PixelPtr
 * is called, so nothing throws and nothing is drawn.
 */
#include "graphic/blend/Blend.h"

#include "graphic/Pixel.h"
#include "graphic/blend/BlendDispatch.h"
#include "graphic/blend/BlendParam.h"

namespace sdk::graphic {

namespace blend {

// Entry i of each table serves destination depth i + 1; the static local is built once, on first
// use.
const KernelSet& KernelsSse2() {
  static const KernelSet set{"sse2",
                             {&BltBranchSse2<1>, &BltBranchSse2<2>, &BltBranchSse2<3>, &BltBranchSse2<4>},
                             {&FillBranchSse2<1>, &FillBranchSse2<2>, &FillBranchSse2<3>, &FillBranchSse2<4>}};
  return set;
}

const KernelSet& KernelsAvx2() {
  static const KernelSet set{"avx2",
                             {&BltBranchAvx2<1>, &BltBranchAvx2<2>, &BltBranchAvx2<3>, &BltBranchAvx2<4>},
                             {&FillBranchAvx2<1>, &FillBranchAvx2<2>, &FillBranchAvx2<3>, &FillBranchAvx2<4>}};
  return set;
}

const KernelSet& ActiveKernels() {
  // The CPU check runs once, on the first call; later calls reuse the chosen set.
  static const KernelSet& set = __builtin_cpu_supports("avx2") ? KernelsAvx2() : KernelsSse2();
  return set;
}

// SSE2 is always listed and AVX2 only when the CPU reports it, so every listed set can run here.
std::vector<const KernelSet*> UsableKernels() {
  std::vector<const KernelSet*> sets{&KernelsSse2()};
  if (__builtin_cpu_supports("avx2")) sets.push_back(&KernelsAvx2());
  return sets;
}

void BlendBltSelectDst(const KernelSet& set, const blt_param_t* p) {
  // A depth outside 1..4 matches no table entry and does nothing; the source depth travels in the
  // block for the kernel.
  if (p->dstDepth >= 1 && p->dstDepth <= 4) set.blt[static_cast<std::size_t>(p->dstDepth - 1)](p);
}

void BlendFillSelectDst(const KernelSet& set, const fill_param_t* p) {
  if (p->depth >= 1 && p->depth <= 4) set.fill[static_cast<std::size_t>(p->depth - 1)](p);
}

}  // namespace blend

void BlendBlt(Image& dst, const Image& src, int dx, int dy, int w, int h, int sx, int sy, std::uint8_t mode,
              int opacity) {
  if (!ClipBlt(dst, src, dx, dy, w, h, sx, sy)) return;
  const blt_param_t param{PixelPtr(dst, dx, dy), PixelPtr(src, sx, sy), dst.Depth(), src.Depth(), dst.Stride(),
                          src.Stride(), w, h, mode, opacity};
  blend::BlendBltSelectDst(blend::ActiveKernels(), &param);
}

void BlendBlt(Image& dst, const Image& src, std::uint8_t mode) {
  // Whole source at the top-left of dst with opacity 255; ClipBlt cuts it to dst's size.
  BlendBlt(dst, src, 0, 0, src.Width(), src.Height(), 0, 0, mode, 255);
}

void BlendBlt(Image& dst, const Image& src, int dx, int dy) {
  BlendBlt(dst, src, dx, dy, src.Width(), src.Height(), 0, 0, BlendMode::Normal, 255);
}

void BlendBlt(Image& dst, const Image& src, int dx, int dy, std::uint8_t mode) {
  BlendBlt(dst, src, dx, dy, src.Width(), src.Height(), 0, 0, mode, 255);
}

void BlendBlt(Image& dst, const Image& src, int dx, int dy, int w, int h) {
  BlendBlt(dst, src, dx, dy, w, h, 0, 0, BlendMode::Normal, 255);
}

void BlendBlt(Image& dst, const Image& src, int dx, int dy, int w, int h, int sx, int sy) {
  BlendBlt(dst, src, dx, dy, w, h, sx, sy, BlendMode::Normal, 255);
}

void BlendFill(Image& dst, std::uint32_t color, int x, int y, int w, int h, std::uint8_t mode, int opacity) {
  if (!ClipRect(dst, x, y, w, h)) return;
  // PackColor turns 0xAARRGGBB into the ABGR byte layout with the grey level in the alpha byte,
  // e.g. 0x00808080 -> 0x80808080; the alpha of color is dropped.
  const fill_param_t param{PackColor(color), PixelPtr(dst, x, y), dst.Depth(), dst.Stride(), w, h, mode, opacity};
  blend::BlendFillSelectDst(blend::ActiveKernels(), &param);
}

void BlendFill(Image& dst, std::uint32_t color) {
  BlendFill(dst, color, 0, 0, dst.Width(), dst.Height(), BlendMode::Normal, 255);
}

void BlendFill(Image& dst, std::uint32_t color, std::uint8_t mode) {
  BlendFill(dst, color, 0, 0, dst.Width(), dst.Height(), mode, 255);
}

void BlendFill(Image& dst, std::uint32_t color, std::uint8_t mode, int opacity) {
  BlendFill(dst, color, 0, 0, dst.Width(), dst.Height(), mode, opacity);
}

void BlendFill(Image& dst, std::uint32_t color, int x, int y, int w, int h, int opacity) {
  BlendFill(dst, color, x, y, w, h, BlendMode::Normal, opacity);
}

}  // namespace sdk::graphic
