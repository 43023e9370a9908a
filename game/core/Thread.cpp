/*
 * Runs a derived class's Run on a std::thread and stops it through a mutex-guarded message queue
 * and condition variable. Stop posts the quit code and joins, while the worker's Wait sleeps until
 * a message or timeout and reports whether quit arrived. Start always stops any previous worker
 * and clears stale messages first.
 */
#include "core/Thread.h"

#include <exception>

#include "debug/LogStream.h"

namespace {
constexpr int kQuit = 1;
constexpr int kMaxWaitMs = 4000;
}  // namespace

cThread::~cThread() { Stop(); }

void cThread::Start() {
  Stop();
  {
    std::lock_guard<std::mutex> guard(lock_);
    messages_.clear();
  }
  worker_ = std::thread(&cThread::ThreadProc, this);
  std::this_thread::yield();
}

void cThread::Stop() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard<std::mutex> guard(lock_);
    messages_.push_back(kQuit);
  }
  signal_.notify_all();
  auto begin = std::chrono::steady_clock::now();
  // join blocks without limit; the 4000 ms figure only decides whether a late end is logged.
  worker_.join();
  if (std::chrono::steady_clock::now() - begin > std::chrono::milliseconds(kMaxWaitMs))
    sdk::debug::log_stream() << "cThread::Stop: worker ended late" << std::endl;
}

bool cThread::Wait(int ms) {
  if (ms > kMaxWaitMs) ms = kMaxWaitMs;
  if (ms < 0) ms = 0;
  std::unique_lock<std::mutex> guard(lock_);
  signal_.wait_for(guard, std::chrono::milliseconds(ms), [this] { return !messages_.empty(); });
  bool quit = false;
  while (!messages_.empty()) {
    if (messages_.front() == kQuit) quit = true;
    messages_.pop_front();
  }
  return !quit;
}

void cThread::ThreadProc(cThread* self) {
  // Nothing thrown on the worker may escape it.
  try {
    self->Run();
  } catch (const std::exception& e) {
    using sdk::debug::operator<<;
    sdk::debug::log_stream() << e << std::endl;
  } catch (...) {
    sdk::debug::log_stream() << "ERROR: UNKNOWN" << std::endl;
  }
}
