#pragma once
// The diagnostic log is "debug.txt" in the current folder. A fuzz target that
// logs opens it once inside a temporary folder (removed at exit) and then
// returns to the folder it was started in, since corpus paths may be relative.

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "debug/LogStream.h"

namespace fuzzing {

inline std::string& LogFolder() {
  static std::string folder;
  return folder;
}

inline void RemoveLogFolder() {
  std::error_code ec;
  std::filesystem::remove_all(LogFolder(), ec);
}

// Opens the log in a new folder under the system's temporary folder, named
// after `prefix`; later calls do nothing. With `discard` the log is a link to
// /dev/null: for targets that log on most inputs, whose log would otherwise
// grow without end during a long run.
inline void OpenLogInTempFolder(const char* prefix, bool discard = false) {
  static bool done = false;
  if (done) return;
  done = true;
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
  if (!mkdtemp(pattern.data())) return;
  LogFolder() = pattern;
  std::error_code ec;
  const auto previous = std::filesystem::current_path(ec);
  std::filesystem::current_path(pattern, ec);
  if (discard) std::filesystem::create_symlink("/dev/null", "debug.txt", ec);
  sdk::debug::log_stream();
  std::filesystem::current_path(previous, ec);
  std::atexit(RemoveLogFolder);
}

}  // namespace fuzzing
