/*
 * A process-wide count of live objects calls the start routine on each rise from 0 and the stop
 * routine on each return to 0.
 */
#include "device/ComBase.h"

namespace sdk::device {

namespace {
int g_live = 0;
void (*g_start)() = nullptr;
void (*g_stop)() = nullptr;
}  // namespace

ComBase::ComBase() {
  if (g_live++ == 0 && g_start) g_start();
}

ComBase::~ComBase() {
  if (--g_live == 0 && g_stop) g_stop();
}

int ComBase::LiveCount() { return g_live; }

void ComBase::SetFrameworkRoutines(void (*start)(), void (*stop)()) {
  g_start = start;
  g_stop = stop;
}

}  // namespace sdk::device
