#pragma once
// Byte kernels of the screen transitions (see graphic/blend/Transition.h).
// Each kernel blends n = size >> 3 chunks of eight bytes from the first byte
// on and leaves the last size % 8 bytes of dst untouched. A chunk is read
// before it is written, so dst may equal from or to (same address).
// Every variant writes the same bytes; the fastest one the processor runs is
// chosen once, at first use.

#include <cstdint>
#include <vector>

namespace sdk::graphic::transition {

// dst[k] = to[k] where saturate(rule[k] + level) == 255, else from[k].
using RuleWipeFn = void (*)(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to,
                            const std::uint8_t* rule, std::uint8_t level, std::uint32_t size);
// a = min(max(rule[k] + ramp - 255, 0), 255) (ramp = 2 * level, 2..508);
// dst[k] = from[k] + floor((to[k] - from[k]) * a / 256).
using SoftRuleWipeFn = void (*)(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to,
                                const std::uint8_t* rule, std::uint16_t ramp, std::uint32_t size);
// dst[k] = (from[k] * fromWeight + to[k] * toWeight) >> 8, with
// fromWeight + toWeight == 255.
using CrossFadeFn = void (*)(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to,
                             std::uint16_t fromWeight, std::uint16_t toWeight, std::uint32_t size);

struct kernels_t {
  const char* name;
  RuleWipeFn ruleWipe;
  SoftRuleWipeFn softRuleWipe;
  CrossFadeFn crossFade;
};

// 16 bytes per step; runs on every x86-64 processor.
const kernels_t& Sse2Kernels();
// 32 bytes per step; call only where the processor has AVX2.
const kernels_t& Avx2Kernels();
// The set the transitions use: AVX2 where the processor has it, else SSE2;
// chosen on first use.
const kernels_t& ActiveKernels();
// Every set this processor can run, baseline first.
std::vector<const kernels_t*> UsableKernels();

}  // namespace sdk::graphic::transition
