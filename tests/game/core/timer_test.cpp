/*
 * Checks that a timer reads elapsed ticks from a substituted manual clock, across the 32-bit wrap
 * and after Reset; the guard installs that clock and removes it afterwards.
 */
#include <gtest/gtest.h>

#include "core/Clock.h"
#include "core/Timer.h"

namespace {

struct ClockGuard {
  cManualClock clock;
  explicit ClockGuard(uint32_t start) : clock(start) { cClock::Replace(&clock); }
  ~ClockGuard() { cClock::Replace(nullptr); }
};

TEST(Timer, ElapsedAcrossTheWrap) {
  ClockGuard g(0xFFFFFFF0u);  // 16 ticks before the wrap
  cTimer t;
  EXPECT_EQ(t.Elapsed(), 0);
  g.clock.Advance(32);        // 16 ticks after it
  EXPECT_EQ(t.Elapsed(), 32);
  SleepMs(8);
  EXPECT_EQ(t.Elapsed(), 40);
  t.Reset();
  EXPECT_EQ(t.Elapsed(), 0);
}

}  // namespace
