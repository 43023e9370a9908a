#pragma once
#include <string>

// Replaces the file at `path` (CP936, "\" or "/" separators) with `size` bytes
// without ever leaving it half-written: the bytes go to a new temporary file
// in the same folder, which is flushed to disk and then renamed over `path`.
// A failure is written to the diagnostic log with the path and thrown as
// std::runtime_error "WriteFileSafely:<line>"; the temporary file is removed
// and an existing file at `path` stays as it was. The folder must exist.
void WriteFileSafely(const std::string& path, const void* data, size_t size);
