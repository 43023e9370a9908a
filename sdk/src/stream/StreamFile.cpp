/*
 * Implements file streams. Each opening, seeking, reading or writing call fetches the impl through
 * impl_ and runs the matching impl method inside Guard, which logs any std::exception with the
 * path as context and rethrows a runtime_error with the outer location text; the size and position
 * getters bypass Guard and return 0 on failure. OpenRead and OpenWrite open non-blocking, take an
 * flock, check type and size, switch to blocking mode and only then replace the held descriptor.
 * Read and Write loop over partial transfers and retry on EINTR; impl errors are thrown as
 * windows_error carrying an errno code.
 */
#include "stream/StreamFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <stdexcept>
#include <string>

#include "debug/ErrorContext.h"
#include "debug/LogStream.h"
#include "debug/WindowsError.h"
#include "strings/CodePage.h"

namespace sdk::stream {

// One open file: its descriptor (-1 until opened) and the path as given.
class stream_file::impl {
 public:
  // A null path is held as the empty string.
  explicit impl(const char* path) : path_(path ? path : "") {}
  ~impl() {
    if (fd_ >= 0) ::close(fd_);
  }
  impl(const impl&) = delete;
  impl& operator=(const impl&) = delete;

  const std::string& Path() const { return path_; }

  void OpenRead() {
    // Non-blocking, so that a path naming a pipe cannot hang the open.
    const int fd =
        ::open(strings::ToFileSystemPath(path_).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) Fail("stream_file::impl::OpenRead:75");
    // A regular file below 2 GiB, shared for reading only.
    struct stat info;
    // Each later check runs only while error is still 0, so the code reported is that of the first
    // failure.
    int error = Lock(fd, LOCK_SH);
    if (!error && ::fstat(fd, &info) != 0) error = errno;
    if (!error && !S_ISREG(info.st_mode)) error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    // Sizes above INT_MAX are refused because positions and sizes are int; a file of exactly
    // INT_MAX bytes passes.
    if (!error && info.st_size > INT_MAX) error = EFBIG;
    // O_NONBLOCK was needed only for the open; it is cleared so that later reads wait for data.
    if (!error) error = Blocking(fd);
    if (error) {
      ::close(fd);
      Fail("stream_file::impl::OpenRead:75", error);
    }
    // Replace runs last, so a failed open leaves any earlier descriptor in place.
    Replace(fd);
  }

  void OpenWrite() {
    const int fd = ::open(strings::ToFileSystemPath(path_).c_str(),
                          O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) Fail("stream_file::impl::OpenWrite:88");
    // Truncate only once no one else holds the file.
    struct stat info;
    // The exclusive lock comes before ftruncate, so a file held by another reader or writer is
    // refused before its contents are cut.
    int error = Lock(fd, LOCK_EX);
    if (!error && ::fstat(fd, &info) != 0) error = errno;
    if (!error && !S_ISREG(info.st_mode)) error = EINVAL;
    if (!error && ::ftruncate(fd, 0) != 0) error = errno;
    if (!error) error = Blocking(fd);
    if (error) {
      ::close(fd);
      Fail("stream_file::impl::OpenWrite:88", error);
    }
    Replace(fd);
  }

  int GetSize() {
    struct stat info;
    // Failures give 0 instead of throwing.
    if (fd_ < 0 || ::fstat(fd_, &info) != 0 || info.st_size > INT_MAX) return 0;
    return static_cast<int>(info.st_size);
  }

  int GetPos() {
    const off_t position = fd_ < 0 ? -1 : ::lseek(fd_, 0, SEEK_CUR);
    return position < 0 || position > INT_MAX ? 0 : static_cast<int>(position);
  }

  void Seek(int offset) {
    const off_t current = ::lseek(fd_, 0, SEEK_CUR);
    if (current < 0) Fail("stream_file::impl::Seek:131");
    // 64-bit sum: current 100 with offset -200 gives -100, refused as EINVAL before any lseek.
    const long long target = static_cast<long long>(current) + offset;
    if (target < 0) Fail("stream_file::impl::Seek:131", EINVAL);
    if (target > INT_MAX) Fail("stream_file::impl::Seek:131", EOVERFLOW);
    if (::lseek(fd_, static_cast<off_t>(target), SEEK_SET) < 0) Fail("stream_file::impl::Seek:131");
  }

  void SetPos(int position) {
    if (position < 0) Fail("stream_file::impl::SetPos:142", EINVAL);
    // lseek accepts a position past the end of the file, so only negative positions are refused.
    if (::lseek(fd_, position, SEEK_SET) < 0) Fail("stream_file::impl::SetPos:142");
  }

  void Read(void* destination, unsigned count) {
    const off_t start = ::lseek(fd_, 0, SEEK_CUR);
    if (start < 0) Fail("stream_file::impl::Read:153");
    auto* out = static_cast<char*>(destination);
    unsigned done = 0;
    // read may return fewer bytes than asked, so the loop continues until count bytes have
    // arrived, e.g. 10 asked, 6 then 4.
    while (done < count) {
      const ssize_t n = ::read(fd_, out + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      // A return of 0 is end of file before count bytes arrived and is reported as ENODATA.
      if (n <= 0) {
        // A failed or short read leaves the position where it was.
        const int error = n < 0 ? errno : ENODATA;
        ::lseek(fd_, start, SEEK_SET);
        Fail("stream_file::impl::Read:153", error);
      }
      done += static_cast<unsigned>(n);
    }
  }

  void Write(const void* source, unsigned count) {
    const off_t start = ::lseek(fd_, 0, SEEK_CUR);
    if (start < 0) Fail("stream_file::impl::Write:164");
    // Checked up front: start 2,147,483,000 plus 1,000 bytes passes INT_MAX and fails with EFBIG
    // before anything is written.
    if (static_cast<unsigned long long>(start) + count > INT_MAX)
      Fail("stream_file::impl::Write:164", EFBIG);
    const auto* in = static_cast<const char*>(source);
    unsigned done = 0;
    while (done < count) {
      const ssize_t n = ::write(fd_, in + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      // A zero-byte write is reported as EIO; unlike Read, a failure partway leaves the position
      // after the bytes already written.
      if (n <= 0) Fail("stream_file::impl::Write:164", n < 0 ? errno : EIO);
      done += static_cast<unsigned>(n);
    }
  }

 private:
  // Throws windows_error with `error`, or with errno as it stands.
  [[noreturn]] static void Fail(const char* where, int error = -1) {
    // The default -1 takes errno as it stands at this call, so no other system call may run
    // between the failure and Fail.
    if (error < 0) error = errno;
    throw debug::windows_error(where, static_cast<std::uint32_t>(error));
  }

  // Takes the sharing lock; 0, or the error code when another holder conflicts.
  // A file system without locks shares freely.
  static int Lock(int fd, int operation) {
    // LOCK_NB turns a conflicting holder into an immediate error instead of a wait; EINTR retries.
    while (::flock(fd, operation | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      // Errors other than EWOULDBLOCK return 0, so the open goes ahead without a lock.
      return errno == EWOULDBLOCK ? EWOULDBLOCK : 0;
    }
    return 0;
  }

  // Clears O_NONBLOCK; 0 or the error code.
  static int Blocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
    return 0;
  }

  void Replace(int fd) {
    // Closes the descriptor of an earlier open, so opening the same stream again does not leak it.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

  // Only GetSize and GetPos check for -1; Seek, Read and Write pass it to lseek, whose EBADF
  // failure goes through Fail.
  int fd_ = -1;
  std::string path_;
};

namespace {

// Runs `operation`; a std::exception from it is logged with the path as a
// context line of its record and replaced by std::runtime_error(where).
template <class F>
auto Guard(const std::string& path, const char* where, F operation) {
  try {
    return operation();
  } catch (const std::exception& e) {
    using debug::operator<<;
    const debug::context_scope file("FILE_PATH", path);
    debug::log_stream() << e;
    // Only std::exception is caught; the inner error's type and code reach the log, while the
    // caller sees only the location text.
    throw std::runtime_error(where);
  }
}

}  // namespace

stream_file::stream_file(const char* path) : impl_(new impl(path)) {}

stream_file::~stream_file() = default;

void stream_file::OpenRead() {
  impl& f = impl_.access_();
  Guard(f.Path(), "stream_file::OpenRead:55", [&] { f.OpenRead(); });
}

void stream_file::OpenWrite() {
  impl& f = impl_.access_();
  Guard(f.Path(), "stream_file::OpenWrite:56", [&] { f.OpenWrite(); });
}

int stream_file::GetSize() { return impl_->GetSize(); }
// The size and position are each read separately, so one that cannot be read counts as 0, e.g.
// position 50 with an unreadable size gives -50.
int stream_file::GetRemain() { return impl_->GetSize() - impl_->GetPos(); }
int stream_file::GetPos() { return impl_->GetPos(); }

void stream_file::Seek(int offset) {
  impl& f = impl_.access_();
  Guard(f.Path(), "stream_file::Seek:60", [&] { f.Seek(offset); });
}

void stream_file::SetPos(int position) {
  impl& f = impl_.access_();
  Guard(f.Path(), "stream_file::SetPos:61", [&] { f.SetPos(position); });
}

// The open runs in the constructor, so a constructed file_in holds an open descriptor; a failed
// open throws out of the constructor.
file_in::file_in(const char* path) : stream_file(path) { OpenRead(); }

void file_in::Read(void* destination, unsigned count) {
  impl& f = impl_.access_();
  Guard(f.Path(), "file_in::Read:62", [&] { f.Read(destination, count); });
}

// As with file_in, a failed create or truncate throws out of the constructor.
file_out::file_out(const char* path) : stream_file(path) { OpenWrite(); }

void file_out::Write(const void* source, unsigned count) {
  impl& f = impl_.access_();
  Guard(f.Path(), "file_out::Write:63", [&] { f.Write(source, count); });
}

}  // namespace sdk::stream
