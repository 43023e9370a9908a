/*
 * Holds one abstract Unix socket per guard name and user id, so only one copy of the game binds
 * it. Acquire binds and listens without blocking and records the guard in g_current. A later copy
 * calls NotifyRunning, which connects and sends one byte. The holder's TakeRaiseRequests drains
 * those connections, and Release closes the socket and clears g_current.
 */
#include "core/InstanceGuard.h"

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

// The guard that last acquired; only its own Release clears it.
cInstanceGuard* g_current = nullptr;

// The abstract address of a name: a leading NUL, then the name's bytes.
socklen_t MakeAddress(const std::string& name, sockaddr_un& address) {
  std::memset(&address, 0, sizeof(address));
  address.sun_family = AF_UNIX;
  // The name is cut to fit sun_path after the leading NUL. The returned length counts only the
  // bytes used, because an abstract name is not NUL-terminated and trailing zeros would become
  // part of it.
  const size_t length = std::min(name.size(), sizeof(address.sun_path) - 1);
  std::memcpy(address.sun_path + 1, name.data(), length);
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

}  // namespace

std::string cInstanceGuard::DefaultName() {
  if (const char* name = std::getenv("KESTRA_GUARD_NAME"); name && *name) return name;
  return "KestraKestraMutex";
}

cInstanceGuard::cInstanceGuard(std::string name)
    : address_(std::move(name) + "." + std::to_string(::getuid())) {}

cInstanceGuard::~cInstanceGuard() { Release(); }

bool cInstanceGuard::Acquire() {
  // A guard that already holds the socket is left as it is.
  if (socket_ >= 0) return true;
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address;
  const socklen_t length = MakeAddress(address_, address);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 8) != 0) {
    ::close(fd);
    return false;
  }
  socket_ = fd;
  g_current = this;
  return true;
}

bool cInstanceGuard::NotifyRunning() {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // Bounds both the connect (a full backlog) and the send.
  const timeval timeout{kNotifyTimeoutMs / 1000, (kNotifyTimeoutMs % 1000) * 1000};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
  sockaddr_un address;
  const socklen_t length = MakeAddress(address_, address);
  bool done = ::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
  if (done) {
    const char request = 'R';
    // MSG_NOSIGNAL makes a holder that closed early give an error return rather than SIGPIPE.
    done = ::send(fd, &request, 1, MSG_NOSIGNAL) == 1;
  }
  ::close(fd);
  return done;
}

bool cInstanceGuard::TakeRaiseRequests() {
  if (socket_ < 0) return false;
  bool any = false;
  for (;;) {
    // The listening socket is non-blocking, so accept fails once the queue is empty and the loop
    // ends; the byte sent is never read, since each connection is only counted.
    const int client = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) break;
    any = true;
    ::close(client);
  }
  return any;
}

void cInstanceGuard::Release() {
  if (socket_ < 0) return;
  ::close(socket_);
  socket_ = -1;
  if (g_current == this) g_current = nullptr;
}

cInstanceGuard* cInstanceGuard::Current() { return g_current; }
