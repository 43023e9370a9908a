#pragma once
#include <atomic>
#include <cstdint>

// The game's one clock: milliseconds as a wrapping 32-bit tick, and the sleep
// that paces every screen loop. Tests replace it with a manual clock whose
// sleeps advance the tick, so timed behaviour runs without waiting.
class cClock {
public:
  virtual ~cClock() = default;
  virtual uint32_t Now() = 0;          // milliseconds, wraps every ~49.7 days
  virtual void Sleep(uint32_t ms) = 0;

  // The clock in use; the steady system clock unless replaced.
  static cClock& Current();
  // Installs a clock (nullptr restores the system clock). Not owned.
  static void Replace(cClock* clock);
};

// A clock that moves only when told to: Sleep advances it. Sound workers
// read it while the main thread moves it.
class cManualClock : public cClock {
public:
  explicit cManualClock(uint32_t start = 0) : now_(start) {}
  uint32_t Now() override { return now_; }
  void Sleep(uint32_t ms) override { now_ += ms; }
  void Advance(uint32_t ms) { now_ += ms; }
  void Set(uint32_t t) { now_ = t; }

private:
  std::atomic<uint32_t> now_;
};

// Shorthands for the current clock.
inline uint32_t GetTickMs() { return cClock::Current().Now(); }
inline void SleepMs(uint32_t ms) { cClock::Current().Sleep(ms); }
