// Context lines of error records: what the program was doing when an error
// happened (the script line that ran, the data file that was decoded), added
// to the record of that error wherever it is written.
//
// A context line is "\t<label>: <value>", written by operator<< (LogStream.h)
// after the error's own detail lines. An error record carries:
//   1. the lines attached to the exception itself, innermost first: those of
//      every WithContext that the exception left;
//   2. the lines of every WithContext running on the writing thread, innermost
//      first;
// each label once (the first wins), none whose label the error's own detail
// lines already hold, and none with an empty value.
//
// Usage:
//   sdk::debug::WithContext("DATA_FILE", name, [&] { Decode(in); });
//
// Each thread has its own context; an exception keeps its lines across
// threads. Only std::exception objects carry lines.
#pragma once

#include <exception>
#include <ostream>
#include <string>
#include <utility>

namespace sdk::debug {

// Runs `run` with the line "\t<label>: <value>" in the calling thread's
// context; an exception that leaves `run` keeps the line. Returns what `run`
// returns.
template <class Run>
decltype(auto) WithContext(const char* label, const std::string& value, Run&& run);

// Attaches "\t<label>: <value>" to the exception being handled, unless it has
// a line of that label already. Call only inside a catch handler.
void AttachContext(const char* label, const std::string& value);

// The value of the line `label` attached to `e` (1. above), or "".
std::string AttachedContext(const std::exception& e, const char* label);

// Writes the context lines of `e` (see above); `detail` is the text of its
// own detail lines.
void WriteContext(std::ostream& os, const std::exception& e, const std::string& detail);

// The calling thread's context: a scope that holds one line.
class context_scope {
public:
  context_scope(const char* label, const std::string& value);
  ~context_scope();
  context_scope(const context_scope&) = delete;
  context_scope& operator=(const context_scope&) = delete;
};

template <class Run>
decltype(auto) WithContext(const char* label, const std::string& value, Run&& run) {
  const context_scope scope(label, value);
  try {
    return std::forward<Run>(run)();
  } catch (...) {
    AttachContext(label, value);
    throw;
  }
}

}  // namespace sdk::debug
