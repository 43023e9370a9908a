// The system's request to end the program: SIGTERM (a desktop logging out),
// SIGINT and SIGHUP. They are taken like a quit question answered yes: the
// main window ends its pump, and an open dialog answers cancel.
#pragma once

namespace sdk::gui {

// Installs the handlers for SIGTERM, SIGINT and SIGHUP and keeps SDL from
// installing its own (call before SDL_Init), which would turn them into a
// close request that asks the player first.
void CatchQuitSignals();

// True once one of those signals arrived. Async-signal-safe to set; read from
// any thread.
bool QuitSignalled();

// Tests: forgets a signal taken.
void ResetQuitSignal();

}  // namespace sdk::gui
