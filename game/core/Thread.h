#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// A worker thread whose body is the deriving class's Run. The owner stops it
// with a quit message; the body polls its queue with Wait.
// A deriving class must call Stop in its own destructor before it destroys
// anything that Run uses.
class cThread {
public:
  cThread() = default;
  cThread(const cThread&) = delete;
  cThread& operator=(const cThread&) = delete;
  ~cThread();

  // Ends a running worker first, then starts a new one running Run.
  void Start();
  // Posts the quit message and waits for the worker to end. Returns only when
  // the worker can no longer run; a worker that takes more than 4000 ms is
  // logged. Nothing on an idle object.
  void Stop();
  bool IsRunning() const { return worker_.joinable(); }

protected:
  virtual void Run() = 0;
  // Called by the worker: sleeps up to ms (capped at 4000) or until a message
  // arrives, then drains the queue. False once the quit message was seen.
  bool Wait(int ms);

private:
  static void ThreadProc(cThread* self);

  std::thread worker_;
  std::mutex lock_;
  std::condition_variable signal_;
  std::deque<int> messages_;  // posted message codes; only quit is used
};
