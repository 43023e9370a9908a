#pragma once
#include <functional>
#include <string>

// Replaces the file at `path` (CP936, "\" or "/" separators) with `size` bytes
// without ever leaving it half-written: the bytes go to a new temporary file
// "<name>.XXXXXX" in the same folder (a name that never matches "data??.dat"
// or "qdata?.dat"), which is flushed to disk and then renamed over `path`; the
// folder is synced last.
//
// `beforeReplace`, when given, runs once the temporary file is complete and
// just before the rename (the quick saves rotate there); what it throws fails
// the write like a failed rename.
//
// A failure is written to the diagnostic log with the path and thrown as
// std::runtime_error "WriteFileSafely:<line>" (or what `beforeReplace`
// threw); the temporary file is removed and an existing file at `path` stays
// as it was. The folder must exist.
void WriteFileSafely(const std::string& path, const void* data, size_t size,
                     const std::function<void()>& beforeReplace = {});

// Renames the file `from` over `to` (both CP936). A missing `from` is no
// error: false, nothing done. Any other failure is logged and thrown as
// std::runtime_error "RenameFile:<line>".
bool RenameFile(const std::string& from, const std::string& to);
