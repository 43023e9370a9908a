// Reads the input as a program file for its version texts: the block is
// searched for, its string table found through the translation table and the
// four texts read. A file without a usable block gives the documented errors
// (std::logic_error, or sdk::debug::windows_error, which the
// constructor logs); nothing else may escape.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "LogFolder.h"
#include "files/FileVersion.h"

namespace {

// One temporary file per process, removed at exit.
struct TempProgram {
  TempProgram() {
    const char* dir = std::getenv("TMPDIR");
    path = std::string(dir && *dir ? dir : "/tmp") + "/kestra-version-fuzz-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0) std::abort();
    ::close(fd);
  }
  ~TempProgram() { ::unlink(path.c_str()); }
  std::string path;
};

bool Documented(const char* what) {
  for (const char* e : {"FileVersion::Load:58", "FileVersion::Load:61", "FileVersion::Load:69", "FileVersion::Load:70"})
    if (std::strcmp(what, e) == 0) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TempProgram file;
  std::FILE* f = std::fopen(file.path.c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  fuzzing::OpenLogInTempFolder("kestra-version-fuzz");
  sdk::files::FileVersion version(file.path);  // logs what Load throws
  try {
    version.Load(file.path);
  } catch (const std::exception& e) {
    if (!Documented(e.what())) throw;
  }
  return 0;
}
