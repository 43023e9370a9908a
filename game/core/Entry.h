#pragma once
#include <string>
#include <vector>

// The program: takes the single-instance guard (a later start raises the
// running copy's window and ends), empties the log, builds the main window,
// the debug window and the game core, runs the game, logs whatever escapes it
// and shuts the window down. SIGTERM, SIGINT and SIGHUP end the game as a
// quit question answered yes. Returns the exit code: 1 when the game could
// not start (the window cannot be opened, "_init" cannot be run) or could not
// go on (an error left no script to run), which is then told on stderr, in
// the log and in a message box, after the game window has closed; 0 at the
// story's natural end and when the player quits.
//
// The program folder ("data", "save") is the folder of the running program
// file; tests run a copy of the program placed in a temporary folder. The
// environment variable KESTRA_GUARD_NAME (tests only) renames the guard.
int RunKestra();

// Connects the services of the shell to the data services (screen mode,
// sound volumes, view mode, the interpreter's snapshot).
void LinkShellServices();

// The text that tells why the game stopped (CP936), one sentence a line:
// "Kestra? Kestra! " and `what` ("cannot start", "cannot go on"), ": ", the
// sentences (empty ones left out, each but the first capitalised), and where
// the log is.
std::string DescribeFailure(const std::string& what, const std::vector<std::string>& sentences);

// The text that tells why the game cannot start (CP936), one sentence a
// line: "Kestra? Kestra! cannot start: " and the first of `causes` (the
// problems of the data folder, ReportStartupErrors), the other causes, the
// stage that failed with the error's message `reason` in brackets, and where
// the log is. Without causes the first line names the stage.
std::string DescribeStartupFailure(const std::string& stage, const std::string& reason,
                                   const std::vector<std::string>& causes);
