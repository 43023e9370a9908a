#pragma once

// The program: takes the single-instance guard (a later start raises the
// running copy's window and ends), builds the main window, the debug window
// and the game core, runs the game, logs whatever escapes it and shuts the
// window down. Returns the exit code, 0 on every path.
//
// The program folder ("data", "save") is the folder of the running program
// file; tests run a copy of the program placed in a temporary folder. The
// environment variable KESTRA_GUARD_NAME (tests only) renames the guard.
int RunKestra();

// Connects the services of the shell to the data services (screen mode,
// sound volumes, view mode, the interpreter's snapshot).
void LinkShellServices();
