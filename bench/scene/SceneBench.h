// Shared by the rows of the scene benchmark.
//
// Every row reports the counter "copies": the time of one frame divided by
// the time of one plain copy of the 800x600x3 screen image (memcpy), measured
// in the same run. The data is a temporary data folder made once: the
// backgrounds "bg" (patterned) and "bg2" (black), three 400x600 actors with
// soft alpha edges "aaa", "bba", "cca", and the message window's frame sets
// ("msg_box" and the three indicators) laid out like the sample game's, and
// the rule pictures ("image/mask") "rule", a grey radial gradient, and "bands",
// horizontal bands of 40 rows.
#pragma once

#include <benchmark/benchmark.h>

#include "core/Clock.h"
#include "data/Message.h"

namespace scene_bench {

// Monotonic time in seconds.
double Now();
// Sets state's "copies" from the seconds its iterations took in all.
void Report(benchmark::State& state, double seconds);

// The game clock: it stands still unless a row moves it.
cManualClock& Clock();

// Makes the data folder (once), installs the clock, ends whatever the scene
// was doing and shows "bg" on layer 0 with the actors on layers 1 to 3 at the
// left, the middle and the right, as a still scene.
void BuildScene();
// Sets the three actors moving for a long time; false when nothing moves.
bool StartMoving();

// A speaker and four full lines of double-byte text.
message_t FullPage();

}  // namespace scene_bench
