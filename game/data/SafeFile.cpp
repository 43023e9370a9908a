/*
 * Writes files through a temporary sibling that is filled, synced and renamed over the target,
 * reads whole files into a byte vector, and sweeps up temporaries left by writes that never
 * reached their rename. Every failure goes through Fail, which logs the errno text and throws a
 * short "where:line" error. WriteFileSafely calls a process-wide step hook, set by
 * SetFileStepHook, after each change it makes to the folder. Leftovers are recognized by the
 * six-character suffix that mkstemp fills in.
 */
#include "data/SafeFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>

#include "debug/ErrorContext.h"
#include "debug/LogStream.h"
#include "strings/Strings.h"

namespace {

// The log entry carries the strerror text and, through the FILE_PATH context scope, the path; the
// thrown message carries only where and line, for example "WriteFileSafely:82".
[[noreturn]] void Fail(const std::string& path, int line, int error,
                       const char* where = "WriteFileSafely") {
  using sdk::debug::operator<<;
  const sdk::debug::context_scope file("FILE_PATH", path);
  sdk::debug::log_stream() << std::runtime_error(std::string(where) + "(" + std::strerror(error) + ")") << std::endl;
  throw std::runtime_error(sdk::strings::Format("%s:%d", where, line));
}

// write may take fewer bytes than asked, so the loop moves past each partial write and retries on
// EINTR; other errors return false with errno left from write. Size 0 returns true without
// writing.
bool WriteAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// A function-local static exists on first use whatever the initialization order, and it starts
// empty, so Step does nothing until a hook is set.
std::function<void()>& StepHook() {
  static std::function<void()> hook;
  return hook;
}

void Step() {
  if (StepHook()) StepHook()();
}

// The suffix mkstemp puts after "<name>.": six ASCII letters or digits.
bool IsTemporarySuffix(const char* suffix) {
  size_t n = 0;
  for (; suffix[n]; ++n) {
    const char c = suffix[n];
    // Reaching n == 6 inside the loop means a seventh character: "a1B2c3" passes, while "a1B2c"
    // and "a1B2c3d" fail.
    if (n == 6 || !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return n == 6;
}

}  // namespace

void SetFileStepHook(std::function<void()> hook) { StepHook() = std::move(hook); }

void WriteFileSafely(const std::string& path, const void* data, size_t size,
                     const std::function<void()>& beforeReplace) {
  const std::string target = sdk::strings::ToFileSystemPath(path);
  // The temporary lies in the target's folder so that the rename stays within one file system;
  // mkstemp rewrites the XXXXXX in place inside the string.
  std::string temp = target + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) Fail(path, __LINE__, errno);
  Step();

  int error = 0;
  int line = 0;
  if (::fchmod(fd, 0644) != 0) {
    error = errno, line = __LINE__;
  } else if (!WriteAll(fd, static_cast<const unsigned char*>(data), size)) {
    error = errno, line = __LINE__;
  } else if (::fsync(fd) != 0) {
    error = errno, line = __LINE__;
  }
  // A close error counts only when nothing failed before it, so the first errno is the one
  // reported.
  if (::close(fd) != 0 && line == 0) error = errno, line = __LINE__;
  if (line == 0) Step();
  // beforeReplace runs only on a complete, synced temporary; what it throws is rethrown unchanged,
  // without the log entry that Fail writes.
  if (line == 0 && beforeReplace) {
    try {
      beforeReplace();
    } catch (...) {
      ::unlink(temp.c_str());
      throw;
    }
  }
  // On a failed rename the temporary is removed below and the target stays as it was.
  if (line == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno, line = __LINE__;
  if (line != 0) {
    ::unlink(temp.c_str());
    Fail(path, line, error);
  }
  Step();

  // Make the rename itself durable; a folder that cannot be synced is no error.
  const size_t slash = target.find_last_of('/');
  // "a/b.dat" syncs "a/", and a bare "b.dat" syncs ".".
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>& bytes) {
  bytes.clear();
  const int fd = ::open(sdk::strings::ToFileSystemPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    Fail(path, __LINE__, errno, "ReadWholeFile");
  }
  struct stat info {};
  // st_size only sizes the reservation; reading goes on until read returns 0, so a stat failure or
  // a size of 0 does not cut the data short.
  if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
  unsigned char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      bytes.clear();
      Fail(path, __LINE__, error, "ReadWholeFile");
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  ::close(fd);
  return true;
}

int RemoveLeftoverTemporaries(const std::string& folder,
                              const std::function<bool(const std::string& name)>& isOwn) {
  const std::string place = sdk::strings::ToFileSystemPath(folder);
  DIR* dir = ::opendir(place.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const size_t dot = name.rfind('.');
    // The last dot splits the name, so "data01.dat.Ab12Cd" has the base "data01.dat"; dot == 0
    // rejects names with an empty base.
    if (dot == std::string::npos || dot == 0 || !IsTemporarySuffix(name.c_str() + dot + 1)) continue;
    if (!isOwn(name.substr(0, dot))) continue;
    const std::string path = place + "/" + name;
    struct stat info {};
    // lstat lets a symbolic link or folder with a matching name through to the S_ISREG check,
    // which skips it.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (::unlink(path.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}
