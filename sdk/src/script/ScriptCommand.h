// Script commands and the program-wide command table.
//
// A command object derives from ScriptCommand, registers each of its words
// with an id of its own choosing in its constructor (Register), and runs one
// script line addressed to it in Execute(id, params). Its destructor removes
// all of its words again. Words are compared without regard to the case of
// ASCII letters; a later registration of a word replaces the earlier one.
//
// Main thread only; nothing is locked.
#pragma once

namespace sdk::script {

class ScriptCommand {
public:
  ScriptCommand() = default;
  ScriptCommand(const ScriptCommand&) = delete;
  ScriptCommand& operator=(const ScriptCommand&) = delete;

  // Runs one line. params is the trimmed rest of the line after the word,
  // valid for the duration of the call. An exception ends the interpreter's
  // step, which reports it with the line's position.
  virtual void Execute(int id, const char* params) = 0;

protected:
  // Not virtual: the deriving class's destructor runs it. Unregisters every
  // word of this object.
  ~ScriptCommand();

  // Enters word into the command table for this object with id.
  void Register(const char* word, int id);
};

// The command table.
class ScriptInvoker {
public:
  class impl;

  // The program-wide table, built empty on first use. It is destroyed at
  // program exit; a later call builds a fresh, empty one.
  static ScriptInvoker* Instance();

  // Null command: std::logic_error "ScriptInvoker::impl::Register:53".
  virtual void Register(const char* word, ScriptCommand* command, int id) = 0;
  // Removes every word of command; others stay.
  virtual void Unregister(ScriptCommand* command) = 0;
  // Calls Execute(id, params) on the command that registered word. An
  // unknown word: std::runtime_error "未定义命令". Whatever Execute throws
  // passes through unchanged.
  virtual void Invoke(const char* word, const char* params) = 0;

protected:
  ~ScriptInvoker() = default;
};

}  // namespace sdk::script
