#pragma once
// The mask paint kernel family built for each instruction set, and the one
// chosen for this processor. The entry calls the chosen set; tests run every
// set.

#include <array>
#include <vector>

#include "graphic/blend/MaskParam.h"

namespace sdk::graphic::blend {

using MaskBranch = void (*)(const mask_param_t*);

struct MaskKernelSet {
  const char* name;                    // "sse2", "avx2"
  std::array<MaskBranch, 4> branches;  // BlendMaskFillSelectSrc<D> for D = 1..4
};

// The branch of destination depth D (1..4): its mask-depth switch and
// everything below it. Each is built in a unit of its own.
template <int D>
void MaskBranchSse2(const mask_param_t* p);  // x86-64 baseline
template <int D>
void MaskBranchAvx2(const mask_param_t* p);  // call only where the processor has AVX2

// Built for the x86-64 baseline; runs everywhere.
const MaskKernelSet& MaskKernelsSse2();
// Built for AVX2; use only where the processor has it.
const MaskKernelSet& MaskKernelsAvx2();

// AVX2 where the processor has it, else the baseline; chosen on first use.
const MaskKernelSet& ActiveMaskKernels();
// Every set this processor can run, baseline first.
std::vector<const MaskKernelSet*> UsableMaskKernels();

// Routes a filled block by its dstDepth (1..4) to the set's branch; any
// other depth draws nothing.
void BlendMaskFillSelectDst(const MaskKernelSet& set, const mask_param_t* p);
// The same with the active set.
void BlendMaskFillSelectDst(const mask_param_t* p);

}  // namespace sdk::graphic::blend
