/*
 * Records the game clock at Reset and reports the difference from it.
 */
#include "core/Timer.h"

#include "core/Clock.h"

void cTimer::Reset() { start_ = GetTickMs(); }

int cTimer::Elapsed() const { return static_cast<int>(GetTickMs() - start_); }
