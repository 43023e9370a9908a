#include <gtest/gtest.h>

#include <atomic>

#include "core/Clock.h"
#include "core/Thread.h"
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

class Counter : public cThread {
public:
  ~Counter() { Stop(); }
  std::atomic<int> turns{0};
  std::atomic<int> runs{0};

protected:
  void Run() override {
    ++runs;
    while (Wait(10000)) ++turns;  // capped wait; ends on the quit message
  }
};

TEST(Thread, StartStopAndRestart) {
  Counter c;
  c.Stop();  // idle: nothing
  EXPECT_FALSE(c.IsRunning());
  c.Start();
  c.Start();  // ends the first worker before the second
  EXPECT_TRUE(c.IsRunning());
  c.Stop();   // must reach a worker that may not have waited yet
  EXPECT_FALSE(c.IsRunning());
  EXPECT_EQ(c.runs.load(), 2);
}

}  // namespace
