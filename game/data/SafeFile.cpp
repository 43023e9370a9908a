#include "data/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <stdexcept>

#include "debug/LogStream.h"
#include "strings/Strings.h"

namespace {

[[noreturn]] void Fail(const std::string& path, int line, int error,
                       const char* where = "WriteFileSafely") {
  sdk::debug::log_stream() << "ERROR: " << where << "(" << std::strerror(error) << ")" << std::endl
                           << "\tFILE_PATH: " << path << std::endl;
  throw std::runtime_error(sdk::strings::Format("%s:%d", where, line));
}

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

}  // namespace

void WriteFileSafely(const std::string& path, const void* data, size_t size,
                     const std::function<void()>& beforeReplace) {
  const std::string target = sdk::strings::ToFileSystemPath(path);
  std::string temp = target + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) Fail(path, __LINE__, errno);

  int error = 0;
  int line = 0;
  if (::fchmod(fd, 0644) != 0) {
    error = errno, line = __LINE__;
  } else if (!WriteAll(fd, static_cast<const unsigned char*>(data), size)) {
    error = errno, line = __LINE__;
  } else if (::fsync(fd) != 0) {
    error = errno, line = __LINE__;
  }
  if (::close(fd) != 0 && line == 0) error = errno, line = __LINE__;
  if (line == 0 && beforeReplace) {
    try {
      beforeReplace();
    } catch (...) {
      ::unlink(temp.c_str());
      throw;
    }
  }
  if (line == 0 && ::rename(temp.c_str(), target.c_str()) != 0) error = errno, line = __LINE__;
  if (line != 0) {
    ::unlink(temp.c_str());
    Fail(path, line, error);
  }

  // Make the rename itself durable; a folder that cannot be synced is no error.
  const size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

bool RenameFile(const std::string& from, const std::string& to) {
  const std::string source = sdk::strings::ToFileSystemPath(from);
  if (::rename(source.c_str(), sdk::strings::ToFileSystemPath(to).c_str()) == 0) return true;
  if (errno == ENOENT && ::access(source.c_str(), F_OK) != 0) return false;
  Fail(from, __LINE__, errno, "RenameFile");
}
