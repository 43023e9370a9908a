// The script interpreter. Its owner derives from it, supplies LoadScript and
// Evaluate, and drives it:
//
//   Load(name)        empties the call stack, then pushes name at line 0
//   Call(name)        pushes name at line 0 on top of the present stack
//   Run()             one step: passes lines without a command, then runs
//                     command and text lines (moving past each before it
//                     runs) up to a line holding neither, or one control
//                     word (if else switch case goto load call return), or
//                     one command that called back into Load, Call or
//                     LoadState
//   CanResume()       after Run or Resume failed at a line: the top script
//                     still stands on that line or the one after it, and
//                     nothing else moved the scripts
//   Resume()          goes on with that step past the failed line, as if the
//                     line had done nothing (std::logic_error where
//                     CanResume is false); fails as Run does
//   Next()            the top script moves one line on
//   Back()            the top script moves one line back (false at line 0)
//   IsRunning()       the call stack holds a script
//   HasEnded()        the call stack is empty because its last script ran
//                     past its end or returned ("終端"), not because a
//                     script could not be loaded
//   IsRead()          the top script's current line was read before
//   GetPosition()     "name [n]" of the top script, n one-based; "" if none
//   GetLinePosition() "name [n]" of the command line that runs, or else ran
//                     last; "" before the first
//   SaveState(out)    writes the call stack as the record "ScriptData"
//   LoadState(in)     replaces the call stack by the frames of a record
//
// Failures are exceptions; script_error "空数据" when the call stack is empty,
// "終端" when the last script ran past its end or returned (the story's
// natural end, never wrapped), "读取失败" when a script could not be loaded,
// "运行中止" for any other failure inside a step (logged first); the last two
// keep the error that caused them (script_error::cause). A failed word
// changes nothing but what its own line did: a "call" whose script or label
// is not found pushes nothing. An expression that cannot be evaluated is
// logged at its line: an "if" then counts as false, a "switch" runs nothing
// of its block, and a "case" does not match. An "else" with text after its
// word is logged at its line and otherwise acts as a plain "else", also when
// a false "if" pairs with it.
// Every error of a line, also one that its command logs itself, carries the
// line's position as the context line "SCRIPT_LINE" (debug/ErrorContext.h).
//
// A command may call back into the interpreter (Load, Call, LoadState) while
// a step runs; the step then ends with that command, and the next step starts
// on the new top script's current line. A called script's end moves its
// caller one line on, as after the word "call"; a command, already passed
// when it runs, steps its script Back before it calls so that the caller
// resumes on the line after it. Main thread only.
#pragma once

#include <string>

#include "script/ScriptError.h"
#include "smart_ptr.h"
#include "stream/Stream.h"

namespace sdk::script {

class ScriptExecution {
public:
  class impl;

  ScriptExecution();
  ScriptExecution(const ScriptExecution&) = delete;
  ScriptExecution& operator=(const ScriptExecution&) = delete;

  // Puts the whole source text of script name into text (passed empty);
  // failure is reported by throwing an exception derived from std::exception.
  virtual void LoadScript(const char* name, std::string& text) = 0;
  // The value of an integer expression; nonzero counts as true.
  virtual int Evaluate(const char* expression) = 0;

  void Load(const char* name);
  void Call(const char* name);
  void Run();
  bool CanResume();
  void Resume();
  void Next();
  bool Back();
  bool IsRunning();
  bool HasEnded();
  bool IsRead();
  std::string GetPosition();
  std::string GetLinePosition();
  void SaveState(sdk::stream::stream_out& out);
  // A wrong tag: std::runtime_error "ScriptExecution::impl::LoadState:205";
  // an entry without "[n]": "...:215"; a line number outside 1..2147483647:
  // "...:218"; a frame count beyond the record: "...:210"; a script that
  // cannot be loaded: script_error "读取失败". On any failure the call stack
  // stays as it was.
  void LoadState(sdk::stream::stream_in& in);

protected:
  // Not virtual: the deriving class's destructor runs it. Destroys every
  // frame, bottom first.
  ~ScriptExecution();

private:
  sdk::smart_ptr<impl> impl_;
};

}  // namespace sdk::script
