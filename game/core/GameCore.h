#pragma once
#include "stream/Stream.h"

// The game core: owner of the script interpreter and the current game state,
// and the run loop of the game.
class cGameCore {
public:
  // The main loop: one turn after another (snapshot, fresh main reading mode,
  // one interpreter step, the state's own loop) while a script runs and the
  // application has not been asked to quit. An error escaping a turn is logged
  // and the script goes on with the line after the one that failed: the
  // interpreter is moved one line on only when it still stands on the failed
  // line (a failed control word), or when the turn made no progress. The base
  // files are read before the first turn and written on every way out.
  virtual void Run() = 0;
  // Restarts the scripts at script, ends every open screen loop and writes
  // the base files.
  virtual void Start(const char* script) = 0;
  // Pushes script on the call stack, ends every open screen loop and writes
  // the base files. When the script ends, the caller goes on with the line it
  // would have run next: the line after the word that called, or after the
  // block of the state whose screen called. A script that cannot be loaded
  // throws and leaves the caller where it was.
  virtual void Call(const char* script) = 0;
  // The interpreter's record "ScriptData".
  virtual void Save(sdk::stream::stream_out& out) = 0;
  // Restores the interpreter from a save, ends every open screen loop and
  // clears view mode.
  virtual void Load(sdk::stream::stream_in& in) = 0;

  // The process-wide game core, built on the first call: it creates the
  // script commands, registers its words and starts "_init" (or the one
  // installed).
  static cGameCore* Instance();
  // Tests: the object Instance returns from now on; null restores the real one.
  static void Install(cGameCore* core);
  class impl;

protected:
  ~cGameCore() = default;
};

// The data folder of a script: "system" for names beginning "_", "KK", "MAP",
// "SYS" or "ROOM" (ASCII case ignored), "script" for all others.
const char* GetScriptFolder(const char* name);

// Creates the script-command objects of the game, in their order.
void CreateScriptCommands();
