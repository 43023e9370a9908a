#pragma once
#include <stdexcept>
#include <string>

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
  //
  // A command or word that fails inside a page costs only its own effect:
  // the error is logged and the step goes on past the line, so the page
  // keeps its other lines, its header and its voice.
  //
  // Returns when the last script has ended (ran past its end or returned)
  // or the application was asked to quit. When an error left no script to
  // run (a script that cannot be read was loaded or started), it throws
  // game_stopped after the closing save.
  virtual void Run() = 0;
  // Start, Call and Load may run inside an interpreter step (from a word's
  // screen) or inside a state's loop; either way the new position's first
  // line begins the next turn, with a fresh reading state and snapshot.
  //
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

// Why the game could not go on (CP936): `cause`, the first error (a script
// that cannot be read, with where it is at fault), and `line`, the script
// line that could not run ("" when the error came from no line).
class game_stopped : public std::runtime_error {
public:
  game_stopped(const std::string& cause, const std::string& line)
      : std::runtime_error(cause), cause(cause), line(line) {}
  std::string cause;
  std::string line;
};

// The data folder of a script: "system" for names beginning "_", "KK", "MAP",
// "SYS" or "ROOM" (ASCII case ignored), "script" for all others.
const char* GetScriptFolder(const char* name);

// Creates the script-command objects of the game, in their order.
void CreateScriptCommands();
