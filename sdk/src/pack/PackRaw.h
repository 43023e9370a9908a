#pragma once
// Raw file access of the archive reader: a plain, unbuffered read-only file.
// A handle is a 32-bit value; -1 means that no file could be opened.

#include <cstdint>

namespace sdk::pack {

typedef int raw_handle;
constexpr raw_handle kNoHandle = -1;

// Opens the file at `path` (a system path, CP936, "\" or "/" separators) for
// reading; -1 when it cannot.
raw_handle RawOpen(const char* path);

// Reads the next n bytes into data. True only when all n bytes were read.
bool RawRead(raw_handle handle, void* data, unsigned long n);

// Reads up to n bytes starting at the absolute byte `position`, leaving the
// file position alone; `got` is the count read, below n only where the file
// ends. False when a read fails.
bool RawReadUpTo(raw_handle handle, std::uint64_t position, void* data, unsigned long n,
                 unsigned long& got);

// As RawReadUpTo, but true only when all n bytes were read.
bool RawReadAt(raw_handle handle, std::uint64_t position, void* data, unsigned long n);

// Moves to the absolute byte position. True on success.
bool RawSeek(raw_handle handle, unsigned long position);

// The current byte position (0 when it cannot be queried).
unsigned long RawTell(raw_handle handle);

// The file's size in bytes (0 when it cannot be queried).
std::uint64_t RawSize(raw_handle handle);

// The file's size in bytes and whether it still has a name in the file system
// (not once it is deleted, or replaced by a rename). False when they cannot be
// queried.
bool RawStat(raw_handle handle, std::uint64_t& size, bool& named);

// Closes the file; -1 is ignored.
void RawClose(raw_handle handle);

}  // namespace sdk::pack
