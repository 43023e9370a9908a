// The crush kernels against the rule written out byte by byte, for every
// kernel this processor runs, on every level, over rules that take each path:
// smooth gradients (neighbouring values one apart, falling alike at low
// levels), runs of random length and value (long stretches, runs at a row's
// end, values far apart), and bands (whole rows of one value, so that rows
// land on each other).

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "scene/CrushPlan.h"

namespace crush {
void PrintTo(const kernel_t* kernel, std::ostream* os) { *os << kernel->name; }
}  // namespace crush

namespace {

using Bytes = std::vector<std::uint8_t>;

// Byte i of `from` lands floor((rule[i] + 75) * level^2 / 8192) rows lower,
// taken in index order so that the highest index wins; the rest is `current`.
Bytes Reference(const Bytes& rule, const Bytes& from, const Bytes& current, int stride, int level) {
  Bytes out = current;
  for (std::size_t i = 0; i < rule.size(); ++i) {
    const std::size_t target = i + std::size_t((rule[i] + 75) * level * level / 8192) * stride;
    if (target < out.size()) out[target] = from[i];
  }
  return out;
}

struct Rule {
  const char* name;
  int stride, rows;
  std::function<int(int x, int y, std::mt19937& random)> value;  // per byte, row by row
};

Bytes MakeRule(const Rule& r, std::mt19937& random) {
  auto value = r.value;  // a fresh copy of any state it keeps
  Bytes rule(std::size_t(r.stride) * r.rows);
  for (int y = 0; y < r.rows; ++y)
    for (int x = 0; x < r.stride; ++x) rule[std::size_t(y) * r.stride + x] = std::uint8_t(value(x, y, random));
  return rule;
}

// Runs of 1 to 80 bytes, each of a random value, one in four one above or
// below the run before.
const auto kRandomRuns = [left = 0, value = 0](int x, int, std::mt19937& random) mutable {
  if (x == 0) left = 0;
  if (left-- > 0) return value;
  left = int(random() % 80);
  value = random() % 4 ? int(random() % 256) : (value + (random() % 2 ? 1 : 255)) % 256;
  return value;
};

const Rule kRules[] = {
    // A ring: values one apart, each over a few bytes; 135 bytes a row, not
    // a multiple of 32.
    {"gradient", 135, 300,
     [](int x, int y, std::mt19937&) {
       const int dx = x / 3 - 22, dy = y - 150;
       const int d = (dx * dx * 2 + dy * dy) / 96;
       return 255 - (d > 255 ? 255 : d);
     }},
    {"runs", 200, 300, kRandomRuns},
    {"narrowest", 32, 300, kRandomRuns},
    // Whole rows of one value in no order: higher rows fall past lower ones.
    {"bands", 96, 300, [](int, int y, std::mt19937&) { return (y / 3 * 97) % 256; }},
};

class CrushKernelTest : public ::testing::TestWithParam<const crush::kernel_t*> {};

TEST_P(CrushKernelTest, WritesWhatTheByteRuleWritesAtEveryLevel) {
  std::mt19937 random(7);
  for (const Rule& r : kRules) {
    SCOPED_TRACE(r.name);
    const Bytes rule = MakeRule(r, random);
    Bytes from(rule.size()), current(rule.size());
    for (auto& b : from) b = std::uint8_t(random());
    for (auto& b : current) b = std::uint8_t(random());
    crush::cCrushPlan plan;
    ASSERT_TRUE(plan.Build(rule.data(), r.stride, r.rows));
    ASSERT_TRUE(plan.Fits(r.stride, r.rows));
    for (int level = 0; level <= 255; ++level) {
      Bytes out = current;
      GetParam()->run(plan, {out.data(), from.data(), rule.data(), r.stride, r.rows}, level);
      const Bytes expected = Reference(rule, from, current, r.stride, level);
      if (out != expected) {
        std::size_t i = 0;
        while (out[i] == expected[i]) ++i;
        FAIL() << "level " << level << ": first difference at row " << i / r.stride << " byte " << i % r.stride;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, CrushKernelTest, ::testing::ValuesIn(crush::UsableKernels()),
                         [](const auto& info) { return std::string(info.param->name); });

// No plan where the kernels cannot serve: rows narrower than their window or
// too wide for a run's place, and noise, whose runs are too short to gain.
// The byte-by-byte form draws those frames; it needs no plan.
TEST(CrushPlan, RefusesWhatTheKernelsDoNotServe) {
  std::mt19937 random(3);
  const struct {
    const char* what;
    int stride, rows;
    int run;     // bytes per run of one value
    bool split;  // each row's first run split in two
    bool planned;
  } cases[] = {
      {"31 bytes a row", 31, 4, 8, false, false},
      {"32 bytes a row", 32, 4, 8, false, true},
      {"16384 bytes a row", 16384, 2, 8, false, true},
      {"16385 bytes a row", 16385, 2, 8, false, false},
      {"runs of 4 bytes on average", 64, 8, 4, false, true},
      {"runs of a little under 4 bytes on average", 64, 8, 4, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes rule(std::size_t(c.stride) * c.rows);
    for (std::size_t i = 0; i < rule.size(); ++i) {
      const std::size_t x = i % std::size_t(c.stride);
      rule[i] = std::uint8_t(x / c.run * 2 + (c.split && x < 2));  // values one or two apart
    }
    crush::cCrushPlan plan;
    EXPECT_EQ(plan.Build(rule.data(), c.stride, c.rows), c.planned);
    EXPECT_EQ(plan.Fits(c.stride, c.rows), c.planned);
    EXPECT_FALSE(plan.Fits(c.stride, c.rows + 1));

    Bytes from(rule.size()), current(rule.size());
    for (auto& b : from) b = std::uint8_t(random());
    Bytes out = current;
    crush::CrushBytes({out.data(), from.data(), rule.data(), c.stride, c.rows}, 8);
    EXPECT_EQ(out, Reference(rule, from, current, c.stride, 8));
  }
}

}  // namespace
