/*
 * Renders one transition frame from two images and an optional rule image. Prepare settles the end
 * levels by copying and checks the shapes; each public function then passes flat byte pointers and
 * dst's byte count to the kernel set chosen once for this processor. Prepare must run before
 * Data() is taken, because it may recreate dst.
 */
#include "graphic/blend/Transition.h"

#include "graphic/ImageUtil.h"
#include "graphic/blend/TransitionKernel.h"

namespace sdk::graphic {
namespace transition {

const kernels_t& ActiveKernels() {
  // The static reference is bound at the first call, so the AVX2 kernels run only after the
  // processor has been checked.
  static const kernels_t& set = __builtin_cpu_supports("avx2") ? Avx2Kernels() : Sse2Kernels();
  return set;
}

std::vector<const kernels_t*> UsableKernels() {
  std::vector<const kernels_t*> sets{&Sse2Kernels()};
  if (__builtin_cpu_supports("avx2")) sets.push_back(&Avx2Kernels());
  return sets;
}

}  // namespace transition

namespace {

// Steps shared by the three transitions. Returns false when the frame is a
// plain copy (done here) or the shapes do not match; otherwise dst has from's
// shape and the caller runs its kernel.
bool Prepare(Image& dst, const Image& from, const Image& to, const Image* rule, int level) {
  // At the end levels neither to nor rule is examined and no shape check runs.
  if (level <= 0) {
    Copy(dst, from);
    return false;
  }
  if (level >= 255) {
    Copy(dst, to);
    return false;
  }
  if (!SameShape(from, to)) return false;
  if (rule && !SameShape(from, *rule)) return false;
  // dst is recreated only when its shape differs, and this happens before any caller takes
  // dst.Data().
  if (!SameShape(dst, from)) dst.Create(from.Depth(), from.Width(), from.Height());
  return true;
}

}  // namespace

void RuleWipe(Image& dst, const Image& from, const Image& to, const Image& rule, int level) {
  if (!Prepare(dst, from, to, &rule, level)) return;
  const unsigned char* r = rule.Data();
  const unsigned char* t = to.Data();
  const unsigned char* f = from.Data();
  // After Prepare, level lies in 1..254, so the narrowing to a byte keeps its value.
  transition::ActiveKernels().ruleWipe(dst.Data(), f, t, r, static_cast<std::uint8_t>(level),
                                       static_cast<std::uint32_t>(dst.Size()));
}

void SoftRuleWipe(Image& dst, const Image& from, const Image& to, const Image& rule, int level) {
  if (!Prepare(dst, from, to, &rule, level)) return;
  const unsigned char* r = rule.Data();
  const unsigned char* t = to.Data();
  const unsigned char* f = from.Data();
  // The ramp is twice the level, so level 100 gives 200; the range 2..508 fits 16 bits.
  transition::ActiveKernels().softRuleWipe(dst.Data(), f, t, r, static_cast<std::uint16_t>(2 * level),
                                           static_cast<std::uint32_t>(dst.Size()));
}

void CrossFade(Image& dst, const Image& from, const Image& to, int level) {
  if (!Prepare(dst, from, to, nullptr, level)) return;
  const unsigned char* t = to.Data();
  const unsigned char* f = from.Data();
  // The two weights always sum to 255: level 64 gives fromWeight 191 and toWeight 64.
  transition::ActiveKernels().crossFade(dst.Data(), f, t, static_cast<std::uint16_t>(255 - level),
                                        static_cast<std::uint16_t>(level), static_cast<std::uint32_t>(dst.Size()));
}

}  // namespace sdk::graphic
