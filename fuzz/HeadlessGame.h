#pragma once
// The game's services for a fuzz target that runs screens: SDL's headless
// drivers, the diagnostic log in a temporary folder (discarded: such targets
// log on most inputs), a manual clock (waits cost no time), silent sound,
// one scripted window for the whole run and fontconfig loaded, installed on
// the first call.

#include <stdlib.h>

#include "LogFolder.h"
#include "core/Clock.h"
#include "core/ScriptedWindow.h"
#include "device/FontLookup.h"
#include "sound/SilentSound.h"

// The leak checker's pause, present where the program runs under one.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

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
    // fontconfig loses a little of its configuration when it first loads it;
    // that one-time load happens here, unseen by the leak checker.
    if (__lsan_disable) __lsan_disable();
    sdk::device::font_file_t font;
    sdk::device::FindFontFile(sdk::device::FallbackFamily, font);
    if (__lsan_enable) __lsan_enable();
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
