#pragma once
// The blit and fill kernel families built for each instruction set, and the
// one chosen for this processor. The entry points call the chosen set; tests
// run every set.

#include <array>
#include <vector>

#include "graphic/blend/BlendParam.h"

namespace sdk::graphic::blend {

using BltBranch = void (*)(const blt_param_t*);
using FillBranch = void (*)(const fill_param_t*);

struct KernelSet {
  const char* name;                   // "sse2", "avx2"
  std::array<BltBranch, 4> blt;       // BlendBltSelectSrc<D> for D = 1..4
  std::array<FillBranch, 4> fill;     // BlendFillSelectMode<D> for D = 1..4
};

// The branches of destination depth D (1..4), each built in a unit of its own.
template <int D>
void BltBranchSse2(const blt_param_t* p);  // x86-64 baseline
template <int D>
void FillBranchSse2(const fill_param_t* p);
template <int D>
void BltBranchAvx2(const blt_param_t* p);  // call only where the processor has AVX2
template <int D>
void FillBranchAvx2(const fill_param_t* p);
// Each is an explicit specialisation defined in BlendKernels<Depth><Set>.cpp.
template <> void BltBranchSse2<1>(const blt_param_t* p);
template <> void BltBranchSse2<2>(const blt_param_t* p);
template <> void BltBranchSse2<3>(const blt_param_t* p);
template <> void BltBranchSse2<4>(const blt_param_t* p);
template <> void FillBranchSse2<1>(const fill_param_t* p);
template <> void FillBranchSse2<2>(const fill_param_t* p);
template <> void FillBranchSse2<3>(const fill_param_t* p);
template <> void FillBranchSse2<4>(const fill_param_t* p);
template <> void BltBranchAvx2<1>(const blt_param_t* p);
template <> void BltBranchAvx2<2>(const blt_param_t* p);
template <> void BltBranchAvx2<3>(const blt_param_t* p);
template <> void BltBranchAvx2<4>(const blt_param_t* p);
template <> void FillBranchAvx2<1>(const fill_param_t* p);
template <> void FillBranchAvx2<2>(const fill_param_t* p);
template <> void FillBranchAvx2<3>(const fill_param_t* p);
template <> void FillBranchAvx2<4>(const fill_param_t* p);

// Built for the x86-64 baseline; runs everywhere.
const KernelSet& KernelsSse2();
// Built for AVX2; use only where the processor has it.
const KernelSet& KernelsAvx2();

// AVX2 where the processor has it, else the baseline; chosen on first use.
const KernelSet& ActiveKernels();
// Every set this processor can run, baseline first.
std::vector<const KernelSet*> UsableKernels();

// First selection step: routes a filled block by its destination depth
// (1..4) to the set's branch; any other depth draws nothing.
void BlendBltSelectDst(const KernelSet& set, const blt_param_t* p);
void BlendFillSelectDst(const KernelSet& set, const fill_param_t* p);

}  // namespace sdk::graphic::blend
