// Processor faults (SIGSEGV, SIGFPE, SIGILL, SIGBUS) end the program with a log
// record instead of a silent crash.
#pragma once

namespace sdk::debug {

// Installs the fault handlers (on an alternate signal stack, so a stack overflow
// is reported too). Call once, early in main. On a fault the handler writes,
// with async-signal-safe calls only, a record to the log sink of the moment
// ("debug.txt", opened if needed, or stderr with a tracer attached):
//   ERROR: sdk::debug::system_error(<GetExceptionText(code)>)
//   \tERROR_CODE: 0x<code>
//   \tERROR_ADDR: <address> (0x<address>)
// followed by an empty line, then ends the program with the signal's default
// action. Nothing is thrown from the handler.
void InstallFaultHandler();

}  // namespace sdk::debug
