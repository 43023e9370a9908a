#pragma once
#include <cstdint>

// The engine's stopwatch over the game clock, in milliseconds.
class cTimer {
public:
  cTimer() { Reset(); }
  void Reset();
  // Milliseconds since the last Reset, computed modulo 2^32 so the difference
  // stays right across the tick's wrap; callers compare it as a signed value.
  int Elapsed() const;

private:
  uint32_t start_ = 0;
};
