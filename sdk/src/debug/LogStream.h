// The one diagnostic log of the process: a record of errors, not a trace.
//
// Usage:
//   using sdk::debug::operator<<;
//   sdk::debug::log_stream() << e << std::endl;
// (operator<< lives in sdk::debug; bring it in with a using-declaration when the
// exception's own class is not in sdk::debug.)
//
// Any thread may write: each thread has streams of its own, and each flush
// (std::endl, std::flush) hands its text to the sink in one piece under a
// lock, so a line is never interleaved with another thread's. The stream
// returned belongs to the calling thread; a worker's pending text is flushed
// when the worker ends.
#pragma once

#include <exception>
#include <ostream>

namespace sdk::debug {

// True when a tracer (debugger) is attached: TracerPid in /proc/self/status.
bool IsDebuggerPresent();

// The log stream, chosen anew on every call:
// - a tracer attached: a stream whose every flush writes the pending text to
//   stderr as one piece;
// - otherwise: the file "debug.txt" in the current directory, created or emptied
//   on the first call that chooses it and kept open until exit. If it cannot be
//   opened the stream stays failed and drops what is written, without throwing.
// Text is CP936; both sinks write it as UTF-8 (invalid bytes become U+FFFD).
std::ostream& log_stream();

// Writes one error record to `os`, flushed:
//   "ERROR: <qualified dynamic type name>(<what>)" and a line end,
// then, for an error_base, its Dump and DumpIncidental detail lines, then
// its context lines (ErrorContext.h). Returns `os`. To the log's own streams
// a repeat may be counted instead while a repeat_scope is open
// (RepeatFilter.h).
std::ostream& operator<<(std::ostream& os, const std::exception& e);

}  // namespace sdk::debug
