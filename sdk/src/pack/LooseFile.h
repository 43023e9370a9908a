#pragma once
// Finding a loose data file by folder and name, ignoring ASCII letter case.

#include <time.h>

#include <cstdint>
#include <string>

namespace sdk::pack {

// The path of the file `name` in folder `dir` below `dataFolder` (all CP936;
// "/" or "\" separate levels in `dir` and `name`), or the empty string when
// there is none. The exact path is tried first; otherwise each level below
// `dataFolder` is matched against the folder's listing with ASCII letters
// folded ("." and ".." only exactly). Of several matches the first in byte
// order that leads to a file wins. The listings of folders are kept while
// the folders are unchanged (see LooseFile.cpp). Thread-safe.
std::string FindLooseFile(const std::string& dataFolder, const std::string& dir,
                          const std::string& name);

// A change of a file or folder that the file system dated `timeNs` (ns since
// the epoch) is settled when that time lies at least the settling age (2 s)
// in the past: a further change then changes the time, while one within the
// same tick of the file system's clock might not.
bool IsSettled(std::int64_t timeNs);
// A time of the file system in ns since the epoch.
std::int64_t TimeNs(const timespec& time);
// Replaces the settling age (ns), for tests that date their files
// themselves; returns the age it replaces.
std::int64_t SetSettlingAge(std::int64_t ns);

}  // namespace sdk::pack
