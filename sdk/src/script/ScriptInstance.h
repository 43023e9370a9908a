// One frame of the interpreter's call stack: a running script with its name,
// parsed text, read-line log and current line. Copies share the text and the
// log (copying flushes the log); the current line is each copy's own.
#pragma once

#include <string>

#include "script/ScriptData.h"
#include "script/ScriptLogger.h"
#include "smart_ptr.h"

namespace sdk::script {

class ScriptInstance {
public:
  // Parses source and points a new read-line log at name. A block error
  // leaves the constructor carrying the context line "SCRIPT_BLOCK" with the
  // line at fault ("name [n]").
  ScriptInstance(const std::string& name, const std::string& source, int line);
  // Shares other's text and log and flushes the log.
  ScriptInstance(const ScriptInstance& other);
  // The same, standing at line.
  ScriptInstance(const ScriptInstance& other, int line);
  ScriptInstance& operator=(const ScriptInstance&) = delete;
  // Flushes the log.
  virtual ~ScriptInstance();

  // The current line lies within the text.
  bool IsValid() const;
  // The current line lies in a flushed range of the log.
  bool IsRead() const;
  // Records the current line as read, then returns its text, or "" past the
  // end.
  const char* GetLine();
  // "name [n]" with n the current line index plus one.
  std::string GetPosition() const;
  // The current line's index (0-based) and the script's name.
  int GetIndex() const { return line; }
  const std::string& GetName() const { return name; }
  // One line on, without a check (it stops at the largest int).
  void Next();
  // One line back; false, nothing moved, at the first line.
  bool Back();
  // Moves behind the "}" closing the innermost block around the current
  // line. Past the end: std::logic_error "ScriptInstance::SkipToBlockEnd:80".
  void SkipToBlockEnd();
  // Moves to the line of label name. Past the end: std::logic_error
  // "ScriptInstance::SkipToLabel:90"; no such label: "找不到阶层", carrying
  // the context line "SCRIPT_LABEL" ("script#label").
  void SkipToLabel(const char* name);
  // Files the open run of the log now.
  void Flush();

private:
  sdk::impl_ptr<ScriptData> text;
  sdk::impl_ptr<ScriptLogger> log;
  int line;
  std::string name;
};

}  // namespace sdk::script
