// Screen transitions: every kernel variant against a scalar reference, the
// tail rule, and the image-level steps (copies, shape checks, re-creation,
// aliasing, errors).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphic/Image.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Transition.h"
#include "graphic/blend/TransitionKernel.h"

namespace sdk::graphic::transition {
// Test names and messages show a kernel set by its name.
void PrintTo(const kernels_t* set, std::ostream* os) { *os << set->name; }
}  // namespace sdk::graphic::transition

namespace {

using sdk::graphic::Image;
namespace tr = sdk::graphic::transition;
using Bytes = std::vector<std::uint8_t>;

// Scalar reference, written from the formulas rather than the kernels' means.
std::uint8_t RefHard(int f, int t, int r, int level) { return r + level >= 255 ? t : f; }
// Builds a ramp a = r + 2 * level - 255, clamped to 0..255, and moves from toward to by (t - f) *
// a / 256, rounded down. For example, f 0, t 255, r 254 and level 128 give a = 255 and 65025 / 256
// = 254, so full ramp still stops one short of to.
std::uint8_t RefSoft(int f, int t, int r, int level) {
  int a = r + 2 * level - 255;
  a = a < 0 ? 0 : (a > 255 ? 255 : a);
  const int p = (t - f) * a;
  // C++ division truncates toward zero, so negative products are rounded away from zero here. For
  // example, f 100, t 99 and a 1 give p = -1 and q = -1, so the result is 99 instead of 100.
  const int q = p >= 0 ? p / 256 : -((-p + 255) / 256);  // floor
  return static_cast<std::uint8_t>(f + q);
}
// The two weights add up to 255 but the shift divides by 256, so equal inputs can drop by one. For
// example, f = t = 255 at level 1 gives 65025 >> 8 = 254.
std::uint8_t RefFade(int f, int t, int level) { return static_cast<std::uint8_t>((f * (255 - level) + t * level) >> 8); }

// Each test runs once for every kernel set that UsableKernels returns.
class TransitionKernelTest : public ::testing::TestWithParam<const tr::kernels_t*> {};

// All 65536 (from, to) pairs, followed by 24 more bytes so every variant also
// runs its shorter steps.
constexpr std::uint32_t kPairs = 65536 + 24;
// Byte i is i mod 256, so every 256 bytes walk through all from values.
Bytes PairFrom() {
  Bytes b(kPairs);
  for (std::uint32_t i = 0; i < kPairs; ++i) b[i] = static_cast<std::uint8_t>(i);
  return b;
}
Bytes PairTo() {
  Bytes b(kPairs);
  // Below 65536 the second term is 0, so to = i >> 8. With the from bytes, this covers every
  // (from, to) pair exactly once.
  for (std::uint32_t i = 0; i < kPairs; ++i) b[i] = static_cast<std::uint8_t>((i >> 8) ^ (i >> 16) * 77);
  return b;
}

TEST_P(TransitionKernelTest, CrossFadeMatchesReferenceForAllPairsAndLevels) {
  const Bytes from = PairFrom(), to = PairTo();
  Bytes dst(kPairs);
  for (int level = 1; level <= 254; ++level) {
    // crossFade takes the weight of from (255 - level) and the weight of to as separate arguments,
    // then the byte count.
    GetParam()->crossFade(dst.data(), from.data(), to.data(), 255 - level, level, kPairs);
    for (std::uint32_t i = 0; i < kPairs; ++i)
      if (dst[i] != RefFade(from[i], to[i], level))
        FAIL() << "level " << level << " f " << +from[i] << " t " << +to[i] << " got " << +dst[i];
  }
}

TEST_P(TransitionKernelTest, RuleWipeMatchesReferenceForAllRulesAndLevels) {
  // Byte i: rule i & 255, from/to differing in every bit.
  Bytes from(kPairs), to(kPairs), rule(kPairs), dst(kPairs);
  for (std::uint32_t i = 0; i < kPairs; ++i) {
    rule[i] = static_cast<std::uint8_t>(i);
    from[i] = static_cast<std::uint8_t>(i >> 8);
    to[i] = static_cast<std::uint8_t>(~from[i]);
  }
  for (int level = 1; level <= 254; ++level) {
    // ruleWipe takes the level as a single byte, which is why only levels 1..254 are walked.
    GetParam()->ruleWipe(dst.data(), from.data(), to.data(), rule.data(), static_cast<std::uint8_t>(level), kPairs);
    for (std::uint32_t i = 0; i < kPairs; ++i)
      if (dst[i] != RefHard(from[i], to[i], rule[i], level))
        FAIL() << "level " << level << " rule " << +rule[i] << " got " << +dst[i];
  }
}

TEST_P(TransitionKernelTest, SoftRuleWipeMatchesReferenceForAllBytes) {
  // Every (from, to, rule) triple at level 128, where the ramp value is
  // rule + 1 (1..255); then every (from, to) pair at levels from both ends
  // under a rule that walks all values, which reaches ramp 0 as well.
  const Bytes from = PairFrom(), to = PairTo();
  Bytes rule(kPairs), dst(kPairs);
  // Returning an AssertionResult reports only the first mismatching byte of a level, along with
  // its operands, instead of up to 65560 failures.
  auto check = [&](int level) {
    // softRuleWipe is given twice the level, which is the 2 * level term of the ramp.
    GetParam()->softRuleWipe(dst.data(), from.data(), to.data(), rule.data(), static_cast<std::uint16_t>(2 * level),
                             kPairs);
    for (std::uint32_t i = 0; i < kPairs; ++i)
      if (dst[i] != RefSoft(from[i], to[i], rule[i], level))
        return ::testing::AssertionFailure() << "level " << level << " f " << +from[i] << " t " << +to[i] << " r "
                                             << +rule[i] << " got " << +dst[i];
    return ::testing::AssertionSuccess();
  };
  for (int r = 0; r < 256; ++r) {
    // Every byte gets the same rule r, so at level 128 the ramp is r + 1.
    std::memset(rule.data(), r, kPairs);
    ASSERT_TRUE(check(128));
  }
  for (std::uint32_t i = 0; i < kPairs; ++i) rule[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
  for (int level : {1, 2, 3, 64, 127, 129, 191, 252, 253, 254}) ASSERT_TRUE(check(level));
}

TEST_P(TransitionKernelTest, WritesWholeChunksOnlyAndAllowsDstAsSource) {
  // For every size 0..80 the last size % 8 bytes keep their value, and a dst
  // that is the from or the to buffer gives the same bytes.
  for (std::uint32_t size = 0; size <= 80; ++size) {
    Bytes from(size), to(size), rule(size);
    for (std::uint32_t i = 0; i < size; ++i) {
      from[i] = static_cast<std::uint8_t>(i * 37 + 11);
      to[i] = static_cast<std::uint8_t>(i * 91 + 200);
      rule[i] = static_cast<std::uint8_t>(i * 53);
    }
    // The number of bytes in whole 8-byte chunks. For example, size 13 gives 8, so bytes 8..12
    // must keep 0xA5.
    const std::uint32_t whole = size & ~7u;
    for (int kernel = 0; kernel < 3; ++kernel) {
      auto run = [&](std::uint8_t* d, const std::uint8_t* f, const std::uint8_t* t) {
        if (kernel == 0) GetParam()->ruleWipe(d, f, t, rule.data(), 100, size);
        if (kernel == 1) GetParam()->softRuleWipe(d, f, t, rule.data(), 200, size);
        if (kernel == 2) GetParam()->crossFade(d, f, t, 155, 100, size);
      };
      Bytes dst(size, 0xA5);
      run(dst.data(), from.data(), to.data());
      for (std::uint32_t i = 0; i < size; ++i) {
        const std::uint8_t want = i >= whole       ? 0xA5
                                  : kernel == 0 ? RefHard(from[i], to[i], rule[i], 100)
                                  : kernel == 1 ? RefSoft(from[i], to[i], rule[i], 100)
                                                : RefFade(from[i], to[i], 100);
        ASSERT_EQ(dst[i], want) << "kernel " << kernel << " size " << size << " byte " << i;
      }
      Bytes inFrom = from, inTo = to;
      // Each kernel writes into a copy of from (or of to) that is also passed as that source. The
      // whole-chunk bytes must match the separate-buffer result.
      run(inFrom.data(), inFrom.data(), to.data());
      run(inTo.data(), from.data(), inTo.data());
      for (std::uint32_t i = 0; i < whole; ++i) {
        ASSERT_EQ(inFrom[i], dst[i]) << "dst == from, kernel " << kernel << " size " << size;
        ASSERT_EQ(inTo[i], dst[i]) << "dst == to, kernel " << kernel << " size " << size;
      }
    }
  }
}

// One instantiation per usable kernel set, named after the set. The PrintTo overload above is what
// shows a set by its name in messages.
INSTANTIATE_TEST_SUITE_P(Variants, TransitionKernelTest, ::testing::ValuesIn(tr::UsableKernels()),
                         [](const auto& info) { return std::string(info.param->name); });

// ---- image level ----

Image Filled(int depth, int w, int h, std::uint8_t value) {
  Image im(depth, w, h);
  std::memset(im.Data(), value, im.Size());
  return im;
}
Bytes BytesOf(const Image& im) { return Bytes(im.Data(), im.Data() + im.Size()); }

TEST(TransitionTest, FormulasOnWholeImages) {
  struct case_t {
    const char* what;
    int kind;  // 0 hard, 1 soft, 2 fade
    std::uint8_t f, t, r;
    int level;
    std::uint8_t want;
  };
  const case_t cases[] = {
      {"hard, rule 128, level 126 keeps from", 0, 10, 20, 128, 126, 10},
      {"hard, rule 128, level 127 shows to", 0, 10, 20, 128, 127, 20},
      {"hard, level 1 needs rule 254", 0, 10, 20, 254, 1, 20},
      {"hard, level 1 with rule 253", 0, 10, 20, 253, 1, 10},
      {"hard, level 254 with rule 0", 0, 10, 20, 0, 254, 10},
      {"soft, level 128, rule 0: ramp 1", 1, 0, 255, 0, 128, 0},
      {"soft, level 128, rule 254: ramp 255 stops short", 1, 0, 255, 254, 128, 254},
      {"soft, ramp 255 reaches a lower to", 1, 255, 0, 254, 128, 0},
      {"soft, negative step floors", 1, 100, 99, 0, 128, 99},
      {"fade of 255 and 255", 2, 255, 255, 0, 1, 254},
      {"fade of 255 and 255 near the end", 2, 255, 255, 0, 254, 254},
      {"fade of 0 and 255 at 128", 2, 0, 255, 0, 128, 127},
  };
  for (const auto& c : cases) {
    // 800 x 600 x 3 bytes is a multiple of 8; a small image of 24 bytes too.
    const Image from = Filled(3, 4, 2, c.f), to = Filled(3, 4, 2, c.t), rule = Filled(3, 4, 2, c.r);
    // dst starts empty, so each function creates it with from's shape, and the test checks for
    // depth 3.
    Image dst;
    if (c.kind == 0) sdk::graphic::RuleWipe(dst, from, to, rule, c.level);
    if (c.kind == 1) sdk::graphic::SoftRuleWipe(dst, from, to, rule, c.level);
    if (c.kind == 2) sdk::graphic::CrossFade(dst, from, to, c.level);
    ASSERT_EQ(dst.Depth(), 3) << c.what;
    EXPECT_EQ(BytesOf(dst), Bytes(24, c.want)) << c.what;
  }
}

TEST(TransitionTest, LevelsOutsideTheBlendCopyAnImage) {
  const Image from = Filled(1, 3, 3, 11), to = Filled(4, 2, 5, 22), odd = Filled(2, 1, 1, 0);
  // At levels 0 and below, every function gives a copy of from, even though to and rule have other
  // shapes.
  for (int level : {0, -7, -2147483647 - 1}) {
    Image a, b, c;
    sdk::graphic::RuleWipe(a, from, to, odd, level);
    sdk::graphic::SoftRuleWipe(b, from, to, odd, level);
    sdk::graphic::CrossFade(c, from, odd, level);
    for (const Image* im : {&a, &b, &c}) {
      EXPECT_TRUE(sdk::graphic::SameShape(*im, from)) << level;
      EXPECT_EQ(BytesOf(*im), BytesOf(from)) << level;
    }
  }
  // At 255 and above, the result is a copy of to, whatever the shapes of from and rule.
  for (int level : {255, 256, 2147483647}) {
    Image a, c;
    sdk::graphic::RuleWipe(a, odd, to, odd, level);
    sdk::graphic::CrossFade(c, odd, to, level);
    EXPECT_EQ(BytesOf(a), BytesOf(to)) << level;
    EXPECT_EQ(BytesOf(c), BytesOf(to)) << level;
  }
}

TEST(TransitionTest, MismatchedShapesDrawNothing) {
  const Image from = Filled(3, 4, 4, 1), rule = Filled(3, 4, 4, 200);
  struct case_t {
    const char* what;
    Image to, rule;
  };
  const case_t cases[] = {
      {"to of other depth, same byte count", Filled(4, 3, 4, 2), rule},
      {"to of other width", Filled(3, 5, 4, 2), rule},
      {"rule of other height", Filled(3, 4, 4, 2), Filled(3, 4, 3, 200)},
      {"empty rule", Filled(3, 4, 4, 2), Image()},
  };
  for (const auto& c : cases) {
    Image dst = Filled(1, 2, 2, 77);
    const Bytes before = BytesOf(dst);
    sdk::graphic::RuleWipe(dst, from, c.to, c.rule, 100);
    sdk::graphic::SoftRuleWipe(dst, from, c.to, c.rule, 100);
    // CrossFade takes no rule. The empty-rule case has a to of from's shape, so CrossFade would
    // blend normally there and is skipped.
    if (!sdk::graphic::SameShape(from, c.to)) sdk::graphic::CrossFade(dst, from, c.to, 100);
    // With any shape mismatch, dst keeps its depth 1 and its bytes.
    EXPECT_EQ(dst.Depth(), 1) << c.what;
    EXPECT_EQ(BytesOf(dst), before) << c.what;
  }
}

TEST(TransitionTest, RecreatedDstKeepsZeroTail) {
  // 3 x 3 x 1 = 9 bytes: one chunk is blended, the last byte stays 0 after
  // dst is re-created with from's shape.
  const Image from = Filled(1, 3, 3, 255), to = Filled(1, 3, 3, 255);
  Image dst = Filled(3, 1, 1, 9);
  Image other = dst;
  // dst is re-created as 3 x 3 x 1. Its one whole chunk becomes (255 * 155 + 255 * 100) >> 8 =
  // 254, and byte 8 is left at 0.
  sdk::graphic::CrossFade(dst, from, to, 100);
  EXPECT_EQ(BytesOf(dst), (Bytes{254, 254, 254, 254, 254, 254, 254, 254, 0}));
  // other still holds the old depth-3 pixel, so re-creation does not write into the buffer the two
  // images shared.
  EXPECT_EQ(BytesOf(other), Bytes(3, 9)) << "a sharer of the old buffer keeps it";
  // A dst of the right shape keeps its own last byte.
  Image same = Filled(1, 3, 3, 9);
  sdk::graphic::CrossFade(same, from, to, 100);
  EXPECT_EQ(same.Data()[8], 9);
  // Fewer than 8 bytes: nothing is written.
  const Image tinyFrom = Filled(1, 7, 1, 0), tinyTo = Filled(1, 7, 1, 255);
  // 7 bytes hold no whole chunk, so the kernel writes nothing.
  Image tiny = Filled(1, 7, 1, 5);
  sdk::graphic::CrossFade(tiny, tinyFrom, tinyTo, 128);
  EXPECT_EQ(BytesOf(tiny), Bytes(7, 5));
}

TEST(TransitionTest, DstMayBeFromOrTo) {
  // 8 x 3 x 3 = 72 bytes, a multiple of 8, so every byte is compared.
  Image from(3, 8, 3), to(3, 8, 3), rule(3, 8, 3);
  for (int i = 0; i < from.Size(); ++i) {
    from.Data()[i] = static_cast<std::uint8_t>(i * 13);
    to.Data()[i] = static_cast<std::uint8_t>(255 - i * 7);
    rule.Data()[i] = static_cast<std::uint8_t>(i * 29);
  }
  using fn_t = void (*)(Image&, const Image&, const Image&, const Image&, int);
  // Wraps CrossFade so it fits the same signature as the rule functions; it ignores the rule
  // argument.
  auto fade = [](Image& d, const Image& f, const Image& t, const Image&, int l) { sdk::graphic::CrossFade(d, f, t, l); };
  const fn_t fns[] = {sdk::graphic::RuleWipe, sdk::graphic::SoftRuleWipe, fade};
  for (fn_t fn : fns) {
    Image separate;
    fn(separate, from, to, rule, 90);
    Image a(3, 8, 3), b(3, 8, 3);
    std::memcpy(a.Data(), from.Data(), a.Size());
    std::memcpy(b.Data(), to.Data(), b.Size());
    fn(a, a, to, rule, 90);
    // shareB shares b's buffer, so the result written through it is what b shows below.
    Image shareB = b;  // a copy sharing b's buffer as dst
    fn(shareB, from, b, rule, 90);
    EXPECT_EQ(BytesOf(a), BytesOf(separate));
    EXPECT_EQ(BytesOf(b), BytesOf(separate));
  }
}

TEST(TransitionTest, EmptyImagesReportErrorsAndKeepDst) {
  const Image empty, some = Filled(1, 2, 2, 3);
  Image dst = Filled(1, 2, 2, 50);
  auto message = [](auto&& fn) -> std::string {
    try {
      fn();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "no error";
  };
  // An empty from makes the copy at level 0 and the copy at level 255 fail with the same message.
  EXPECT_EQ(message([&] { sdk::graphic::CrossFade(dst, empty, some, 0); }), "Copy:41");
  EXPECT_EQ(message([&] { sdk::graphic::RuleWipe(dst, some, empty, some, 255); }), "Copy:41");
  EXPECT_EQ(message([&] { sdk::graphic::SoftRuleWipe(dst, empty, empty, empty, 10); }), "Image::Create:58");
  // After all three failures, dst still holds its own bytes.
  EXPECT_EQ(BytesOf(dst), Bytes(4, 50));
  Image none;
  // With an empty dst and empty sources, the error thrown is a std::logic_error.
  EXPECT_THROW(sdk::graphic::RuleWipe(none, empty, empty, empty, 10), std::logic_error);
  EXPECT_EQ(message([&] { sdk::graphic::RuleWipe(none, empty, empty, empty, 10); }), "Image::Data:83");
  EXPECT_EQ(message([&] { sdk::graphic::CrossFade(none, empty, empty, 10); }), "Image::Data:83");
  EXPECT_FALSE(none.IsValid());
}

}  // namespace
