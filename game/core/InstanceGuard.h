#pragma once
#include <string>

// The single-instance guard: an abstract-namespace Unix socket of the guard
// name. The copy that binds it runs the game and listens; a later copy finds
// it bound, connects to ask the first to restore and raise its window, and
// ends.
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
  // answered.
  bool NotifyRunning();
  // Takes the requests of later copies; true when at least one came.
  bool TakeRaiseRequests();
  // Unbinds the guard.
  void Release();

  // The guard this process holds, or null.
  static cInstanceGuard* Current();

private:
  std::string name_;
  int socket_ = -1;
};
