/*
 * Wraps POSIX file descriptors for the archive reader. A raw_handle is the descriptor itself, and
 * each call turns kNoHandle into a failure or 0. Sequential reads use read and the shared file
 * offset that RawSeek moves. Positional reads use pread, which leaves that offset unchanged, so
 * both kinds can be mixed on one handle. Interrupted calls are retried rather than reported.
 */
#include "pack/PackRaw.h"

#include <cerrno>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "strings/CodePage.h"

namespace sdk::pack {

raw_handle RawOpen(const char* path) {
  const std::string native = sdk::strings::ToFileSystemPath(path);
  int fd;
  do {
    // O_NONBLOCK keeps a FIFO from blocking the open or a read; it changes
    // nothing for regular files. Reads from anything else fail or meet a size
    // of 0, which the reader checks before it reads a block.
    fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? kNoHandle : fd;
}

bool RawRead(raw_handle handle, void* data, unsigned long n) {
  if (handle == kNoHandle) return false;
  auto* p = static_cast<unsigned char*>(data);
  // read may return fewer bytes than asked for, so the loop goes on from where it stopped until n
  // reaches 0.
  while (n > 0) {
    const ssize_t got = ::read(handle, p, n);
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (got == 0) return false;  // the file ended early
    p += got;
    n -= static_cast<unsigned long>(got);
  }
  return true;
}

bool RawReadUpTo(raw_handle handle, std::uint64_t position, void* data, unsigned long n,
                 unsigned long& got) {
  got = 0;
  if (handle == kNoHandle) return false;
  constexpr std::uint64_t kMaxOffset = std::numeric_limits<off_t>::max();
  // Refuses a range whose end would not fit in off_t, so position + got never overflows in the
  // cast for pread. The second test is written as a subtraction so that it cannot overflow itself.
  if (position > kMaxOffset || n > kMaxOffset - position) return false;
  auto* p = static_cast<unsigned char*>(data);
  while (got < n) {
    const ssize_t r = ::pread(handle, p + got, n - got, static_cast<off_t>(position + got));
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == 0) break;  // the end of the file
    got += static_cast<unsigned long>(r);
  }
  return true;
}

bool RawReadAt(raw_handle handle, std::uint64_t position, void* data, unsigned long n) {
  unsigned long got;
  return RawReadUpTo(handle, position, data, n, got) && got == n;
}

bool RawSeek(raw_handle handle, unsigned long position) {
  if (handle == kNoHandle) return false;
  // lseek returns the new offset, so success means it landed exactly on position.
  return ::lseek(handle, static_cast<off_t>(position), SEEK_SET) == static_cast<off_t>(position);
}

unsigned long RawTell(raw_handle handle) {
  if (handle == kNoHandle) return 0;
  const off_t pos = ::lseek(handle, 0, SEEK_CUR);
  return pos < 0 ? 0 : static_cast<unsigned long>(pos);
}

std::uint64_t RawSize(raw_handle handle) {
  std::uint64_t size;
  bool named;
  return RawStat(handle, size, named) ? size : 0;
}

bool RawStat(raw_handle handle, std::uint64_t& size, bool& named) {
  size = 0;
  named = false;
  if (handle == kNoHandle) return false;
  struct stat st;
  if (::fstat(handle, &st) != 0 || st.st_size < 0) return false;
  size = static_cast<std::uint64_t>(st.st_size);
  // st_nlink counts the file's names; 0 means it was unlinked while still open.
  named = st.st_nlink > 0;
  return true;
}

void RawClose(raw_handle handle) {
  if (handle != kNoHandle) ::close(handle);
}

}  // namespace sdk::pack
