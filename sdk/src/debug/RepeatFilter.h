// Error records that repeat while the game's run loop runs are counted, not
// written, so that a script looping over failing lines cannot fill the disk:
// the log grows with the number of distinct records and with the logarithm of
// their repeats, not with the time the loop runs.
//
// While a repeat_scope is open, an error record written with operator<<
// (LogStream.h) to the log's own streams (log_stream(); not to other streams)
// is compared by its key: the whole record (ERROR line, detail and context
// lines) without the detail lines that may differ between repeats of one
// error (error_base::DumpIncidental). A record whose key equals one written
// since the scope opened or since the last ForgetRepeats is not written: it
// is counted, and the empty line its writer puts after it is dropped too. A
// count is told in one line, the key's lines joined by " / " with their tabs
// dropped:
//   REPEATED: 10 more times, not written: ERROR: std::runtime_error(x) / SCRIPT_LINE: _init [2]
// when it reaches 10, 100, 1000, ..., and, when it changed since it was last
// told, at ForgetRepeats and when the scope closes.
//
// At most kRememberedRecords distinct keys are remembered between two
// forgets. Records past them are not written either, only counted together
// and told the same way:
//   NOT WRITTEN: 10 more records, past the 4096 distinct ones remembered
// Outside a scope every record is written.
//
// Usage (the run loop):
//   const sdk::debug::repeat_scope repeats;
//   while (...) { turn(); if (the player gave input) sdk::debug::ForgetRepeats(); }
//
// Any thread may write records; scopes nest (the outermost one counts: an
// inner scope that closes tells and forgets nothing).
#pragma once

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>

namespace sdk::debug {

constexpr std::size_t kRememberedRecords = 4096;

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

// For the log's own streams: writes the record of key `key` (see above) with
// `write` when it is to be written, and returns true. A repeat, or a record
// past those remembered, is only counted: false, and its count's line is
// written to `log` when that is due. Either is done under the lock that the
// counting takes, so no thread tells a count before its record is written.
bool AdmitRecord(const std::string& key, std::ostream& log, const std::function<void()>& write);

}  // namespace detail
}  // namespace sdk::debug
