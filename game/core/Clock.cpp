/*
 * Supplies the steady system clock behind cClock::Current, held in an atomic pointer that Replace
 * swaps.
 */
#include "core/Clock.h"

#include <atomic>
#include <thread>

namespace {

class cSystemClock : public cClock {
public:
  uint32_t Now() override {
    using namespace std::chrono;
    // The cast keeps only the low 32 bits of the millisecond count, so the tick wraps.
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
  }
  void Sleep(uint32_t ms) override {
    if (ms == 0)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
};

cSystemClock g_system;
// Read by sound workers as well.
std::atomic<cClock*> g_current{&g_system};

}  // namespace

cClock& cClock::Current() { return *g_current; }

void cClock::Replace(cClock* clock) { g_current = clock ? clock : &g_system; }
