#pragma once
#include <functional>
#include <string>
#include <vector>

// Replaces the file at `path` (CP936, "\" or "/" separators) with `size` bytes
// without ever leaving it half-written: the bytes go to a new temporary file
// "<name>.XXXXXX" in the same folder (XXXXXX six letters or digits; a name
// that never matches "data??.dat" or "qdata?.dat"), which is flushed to disk
// and then renamed over `path`; the folder is synced last.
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

// Puts the whole file at `path` (CP936) into `bytes`. No file there: false,
// `bytes` empty. Any other failure is logged and thrown as
// std::runtime_error "ReadWholeFile:<line>".
bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes);

// Removes from `folder` (CP936) the temporary files that WriteFileSafely
// leaves when the process dies before its rename: regular files named
// "<name>.XXXXXX", XXXXXX six ASCII letters or digits, for a <name> that
// `isOwn` accepts. Nothing else is touched. A folder that cannot be read, or a
// file that cannot be removed, is skipped silently (the next call tries
// again). Returns how many were removed.
int RemoveLeftoverTemporaries(const std::string& folder,
                              const std::function<bool(const std::string& name)>& isOwn);

// Tests: `hook` runs after every change WriteFileSafely makes to a folder (the
// temporary file created, complete, renamed), so that a test can stop the
// process at each of them. An empty function removes it. Main thread only.
void SetFileStepHook(std::function<void()> hook);
