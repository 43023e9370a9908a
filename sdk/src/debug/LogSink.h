// Internal to the debug library: what the log and the fault handler share.
#pragma once

#include <atomic>

namespace sdk::debug::detail {

// Descriptor of "debug.txt" once the log opened it, else -1.
extern std::atomic<int> log_file_descriptor;

// TracerPid of /proc/self/status is not 0. Uses only async-signal-safe calls.
bool TracerAttached() noexcept;

// Writes all `size` bytes to `fd`, retrying after interruptions and partial
// writes. Async-signal-safe.
void WriteAll(int fd, const char* data, unsigned long size) noexcept;

// Opens "debug.txt" in the current directory, created or emptied. -1 on failure.
// Async-signal-safe.
int OpenLogFile() noexcept;

}  // namespace sdk::debug::detail
