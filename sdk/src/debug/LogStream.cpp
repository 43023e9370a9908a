#include "debug/LogStream.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <typeinfo>

#include "debug/ErrorBase.h"
#include "debug/ErrorContext.h"
#include "debug/LogSink.h"
#include "debug/RepeatFilter.h"
#include "strings/CodePage.h"

namespace sdk::debug {
namespace detail {

std::atomic<int> log_file_descriptor{-1};

bool TracerAttached() noexcept {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[4096];
  unsigned long size = 0;
  for (;;) {
    const long n = ::read(fd, text + size, sizeof text - 1 - size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    size += static_cast<unsigned long>(n);
    if (size == sizeof text - 1) break;
  }
  ::close(fd);
  text[size] = '\0';
  static const char kKey[] = "\nTracerPid:";
  for (unsigned long i = 0; i + sizeof kKey - 1 <= size; ++i) {
    unsigned long k = 0;
    while (k < sizeof kKey - 1 && text[i + k] == kKey[k]) ++k;
    if (k < sizeof kKey - 1) continue;
    for (const char* p = text + i + k; *p && *p != '\n'; ++p) {
      if (*p >= '1' && *p <= '9') return true;
    }
    return false;
  }
  return false;
}

void WriteAll(int fd, const char* data, unsigned long size) noexcept {
  while (size > 0) {
    const long n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += n;
    size -= static_cast<unsigned long>(n);
  }
}

int OpenLogFile() noexcept {
  return ::open("debug.txt", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

}  // namespace detail

namespace {

// Serialises the writes of every thread's sinks, so that each flush reaches
// the descriptor whole.
std::mutex& WriteLock() {
  static std::mutex lock;
  return lock;
}

// String buffer whose synchronisation writes the pending text, as UTF-8, to a
// descriptor in one piece and empties the buffer. A lead byte at the very end
// waits for its trail byte.
class buf_t : public std::stringbuf {
 public:
  explicit buf_t(int fd) : std::stringbuf(std::ios_base::in | std::ios_base::out), fd_(fd) {}

  // A record was not written: the empty line its writer puts after it, a
  // '\n' at the start of the next text, is dropped too.
  void DropEmptyLine() { dropEmptyLine_ = true; }

 protected:
  int sync() override {
    std::string pending = str();
    if (dropEmptyLine_ && !pending.empty()) {
      dropEmptyLine_ = false;
      if (pending[0] == '\n') pending.erase(0, 1);
    }
    std::string text = held_ + pending;
    std::size_t complete = 0;
    for (std::size_t i = 0; i < text.size();) {
      const bool lead = strings::IsLeadByte(static_cast<unsigned char>(text[i]));
      if (lead && i + 1 >= text.size()) break;
      i += lead ? 2 : 1;
      complete = i;
    }
    const std::string utf8 = strings::ToUtf8(text.substr(0, complete));
    {
      std::lock_guard<std::mutex> guard(WriteLock());
      detail::WriteAll(fd_, utf8.data(), utf8.size());
    }
    held_ = text.substr(complete);
    str(std::string());
    return 0;
  }

 private:
  int fd_;
  std::string held_;  // a lead byte waiting for its trail byte
  bool dropEmptyLine_ = false;
};

// One sink: its buffer and the stream over it.
struct sink_t {
  explicit sink_t(int fd) : buffer(fd), stream(&buffer) {
    if (fd < 0) stream.setstate(std::ios_base::badbit);
  }
  buf_t buffer;
  std::ostream stream;
};

// The log file's descriptor, opened by the first caller of any thread; -1
// when it cannot be opened.
int FileDescriptor() {
  static const int fd = [] {
    int opened = detail::log_file_descriptor.load();
    if (opened < 0) {
      opened = detail::OpenLogFile();
      if (opened >= 0) detail::log_file_descriptor.store(opened);
    }
    return opened;
  }();
  return fd;
}

// A worker thread's own sinks, flushed and freed when the thread ends.
struct thread_sinks_t {
  std::unique_ptr<sink_t> debugger;
  std::unique_ptr<sink_t> file;
  ~thread_sinks_t() {
    if (debugger) debugger->stream.flush();
    if (file) file->stream.flush();
  }
};

// The calling thread's stream of one sink. The main thread's sinks are built
// on first use and kept for the whole run, so that writers running during
// exit still find them; every other thread has sinks of its own.
std::ostream& ThreadStream(bool debugger) {
  if (::gettid() == ::getpid()) {
    if (debugger) {
      static sink_t* sink = new sink_t(STDERR_FILENO);
      return sink->stream;
    }
    static sink_t* sink = new sink_t(FileDescriptor());
    return sink->stream;
  }
  thread_local thread_sinks_t sinks;
  std::unique_ptr<sink_t>& sink = debugger ? sinks.debugger : sinks.file;
  if (!sink) sink = std::make_unique<sink_t>(debugger ? STDERR_FILENO : FileDescriptor());
  return sink->stream;
}

std::string TypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

bool IsDebuggerPresent() { return detail::TracerAttached(); }

std::ostream& log_stream() {
  return ThreadStream(detail::TracerAttached());
}

std::ostream& operator<<(std::ostream& os, const std::exception& e) {
  const std::string head = "ERROR: " + TypeName(typeid(e)) + "(" + e.what() + ")\n";
  std::ostringstream own, incidental;  // the error's own detail lines
  const auto* error = dynamic_cast<const error_base*>(&e);
  if (error) {
    error->Dump(own);
    error->DumpIncidental(incidental);
  }
  std::ostringstream context;
  WriteContext(context, e, own.str() + incidental.str());
  // A record bound for the log's own sinks may be a repeat (RepeatFilter.h),
  // known by its lines without the incidental ones.
  const auto write = [&] { os << head << own.str() << incidental.str() << context.str() << std::flush; };
  if (auto* sink = dynamic_cast<buf_t*>(os.rdbuf())) {
    os.flush();
    if (!detail::AdmitRecord(head + own.str() + context.str(), os, write)) sink->DropEmptyLine();
    return os;
  }
  write();
  return os;
}

}  // namespace sdk::debug
