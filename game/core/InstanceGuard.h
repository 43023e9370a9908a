#pragma once
#include <string>

// The single-instance guard: an abstract-namespace Unix socket named by the
// guard name and the user id (abstract names are shared by every user of the
// network namespace; each user's copies have a guard of their own). The copy
// that binds it runs the game and listens; a later copy finds it bound,
// connects to ask the first to restore and raise its window, and ends.
class cInstanceGuard {
public:
  // The guard name: "KestraKestraMutex", or the value of the environment
  // variable KESTRA_GUARD_NAME when set (used only by tests, so that a test
  // run of the program does not meet a running game).
  static std::string DefaultName();

  explicit cInstanceGuard(std::string name);
  ~cInstanceGuard();
  cInstanceGuard(const cInstanceGuard&) = delete;
  cInstanceGuard& operator=(const cInstanceGuard&) = delete;

  // Binds the guard and becomes the current one. False when another copy
  // holds it, or when it cannot be made (treated like a running copy).
  bool Acquire();
  // Asks the copy holding the guard to raise its window. False when none
  // took the request within kNotifyTimeoutMs (a holder that does not accept
  // does not hold a later copy up).
  bool NotifyRunning();
  // Takes the requests of later copies; true when at least one came.
  bool TakeRaiseRequests();
  // Unbinds the guard.
  void Release();

  // The guard this process holds, or null.
  static cInstanceGuard* Current();

  static constexpr int kNotifyTimeoutMs = 1000;

private:
  std::string address_;  // the abstract socket name, without its leading NUL
  int socket_ = -1;
};
