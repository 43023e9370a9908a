// Error records that repeat while the game's run loop runs are counted, not
// written, so that a script looping over a failing line cannot fill the disk.
//
// While a repeat_scope is open, an error record written with operator<<
// (LogStream.h) to the log's own streams (log_stream(); not to other streams)
// whose whole text (ERROR line, detail and context lines) equals a record
// written since the scope opened or since the last ForgetRepeats is not
// written: it is counted, and the empty line its writer puts after it is
// dropped too. A count is told in one line, the record's lines joined by
// " / " with their tabs dropped:
//   REPEATED: 10 more times, not written: ERROR: std::runtime_error(x) / SCRIPT_LINE: _init [2]
// when it reaches 10, 100, 1000, ..., and, when it changed since it was last
// told, at ForgetRepeats and when the scope closes. At most kRememberedRecords
// distinct records are remembered between two forgets; further ones are
// written every time. Outside a scope every record is written.
//
// Usage (the run loop):
//   const sdk::debug::repeat_scope repeats;
//   while (...) { turn(); if (the player gave input) sdk::debug::ForgetRepeats(); }
//
// Any thread may write records; scopes nest (the outermost one counts).
#pragma once

#include <cstddef>
#include <string>

namespace sdk::debug {

constexpr std::size_t kRememberedRecords = 256;

class repeat_scope {
public:
  repeat_scope();
  ~repeat_scope();
  repeat_scope(const repeat_scope&) = delete;
  repeat_scope& operator=(const repeat_scope&) = delete;
};

// Tells the counts that changed and forgets every record: each is written
// again the next time. Nothing outside a scope.
void ForgetRepeats();

namespace detail {

// For the log's own streams: true when `record` (a whole record's text) is
// to be written. A repeat returns false and sets `tell` to its count's line
// (ending in '\n') when that is due, else to "".
bool AdmitRecord(const std::string& record, std::string& tell);

}  // namespace detail
}  // namespace sdk::debug
