/*
 * Sets a lock-free atomic flag from handlers for SIGTERM, SIGINT and SIGHUP, which the program
 * polls; SDL is told not to install handlers of its own.
 */
#include "gui/QuitSignal.h"

#include <SDL.h>

#include <atomic>
#include <csignal>

namespace sdk::gui {

namespace {

std::atomic<bool> g_signalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnQuitSignal(int) { g_signalled.store(true); }

}  // namespace

void CatchQuitSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART makes interrupted system calls resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool QuitSignalled() { return g_signalled.load(); }

void ResetQuitSignal() { g_signalled.store(false); }

}  // namespace sdk::gui
