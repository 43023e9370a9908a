#pragma once
// The game's services for a fuzz target that runs screens: SDL's headless
// drivers, the diagnostic log in a temporary folder (discarded: such targets
// log on most inputs), a manual clock (waits cost no time), silent sound and
// one scripted window for the whole run, installed on the first call.

#include <stdlib.h>

#include "LogFolder.h"
#include "core/Clock.h"
#include "core/ScriptedWindow.h"
#include "sound/SilentSound.h"

namespace fuzzing {

struct HeadlessGame {
  cManualClock clock{1000};
  cSilentSound sound;
  cScriptedWindow* window = nullptr;
};

// Installs the services once; `prefix` names the log's temporary folder.
inline HeadlessGame& StartHeadlessGame(const char* prefix) {
  static HeadlessGame* game = [prefix] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    OpenLogInTempFolder(prefix, true);
    auto* g = new HeadlessGame;  // lives to the end of the run
    cClock::Replace(&g->clock);
    cSoundAction::Install(&g->sound);
    g->window = new cScriptedWindow;
    g->window->KeepFrames(false);
    return g;
  }();
  return *game;
}

}  // namespace fuzzing
