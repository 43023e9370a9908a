/*
 * Builds the SSE2 kernel set: each entry adapts the shared kernel signature to sse2::Run and
 * counts size in whole 8-byte chunks, so only those chunks are written; size 40 gives 5 chunks,
 * blended as two 16-byte steps and one 8-byte tail.
 */
#include "graphic/blend/TransitionKernel.h"
#include "graphic/blend/TransitionSse2.h"

namespace sdk::graphic::transition {
namespace {

void RuleWipeSse2(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to, const std::uint8_t* rule,
                  std::uint8_t level, std::uint32_t size) {
  sse2::Run<true>(sse2::rule_wipe_t(level), dst, from, to, rule, size >> 3);
}

void SoftRuleWipeSse2(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to, const std::uint8_t* rule,
                      std::uint16_t ramp, std::uint32_t size) {
  sse2::Run<true>(sse2::soft_rule_wipe_t(ramp), dst, from, to, rule, size >> 3);
}

void CrossFadeSse2(std::uint8_t* dst, const std::uint8_t* from, const std::uint8_t* to, std::uint16_t fromWeight,
                   std::uint16_t toWeight, std::uint32_t size) {
  // With no rule plane, the cross-fade reads only from and to.
  sse2::Run<false>(sse2::cross_fade_t(fromWeight, toWeight), dst, from, to, nullptr, size >> 3);
}

}  // namespace

const kernels_t& Sse2Kernels() {
  // Built once on the first call, so every caller gets the same object.
  static const kernels_t set{"sse2", RuleWipeSse2, SoftRuleWipeSse2, CrossFadeSse2};
  return set;
}

}  // namespace sdk::graphic::transition
