/*
 * Death tests for InstallFaultHandler. In a child process a signal is raised; the handler must
 * append a system_error record to the log file, then end the process by that same signal. Each
 * signal maps to a fixed code and message.
 */
#include "debug/FaultHandler.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>

#include "debug/LogStream.h"
#include "log_dir.h"

namespace {

[[noreturn]] void FaultWith(int signal) {
  // Core dumps are disabled, so the deliberate fault writes no core file.
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  sdk::debug::InstallFaultHandler();
  raise(signal);
  _exit(0);  // not reached: the handler ends the program
}

TEST(FaultHandlerDeathTest, FaultIsLoggedAndEndsTheProgram) {
  if (sdk::debug::IsDebuggerPresent()) GTEST_SKIP() << "a tracer takes the log";
  const struct {
    int signal;
    const char8_t* first_line;
    const char* code_line;
  } cases[] = {
      {SIGSEGV, u8"ERROR: sdk::debug::system_error(メモリ／アクセス違反)\n",
       "\tERROR_CODE: 0xC0000005\n"},
      {SIGFPE, u8"ERROR: sdk::debug::system_error(整数演算／ゼロ除算)\n",
       "\tERROR_CODE: 0xC0000094\n"},
      {SIGILL, u8"ERROR: sdk::debug::system_error(プロセッサ／不正な命令)\n",
       "\tERROR_CODE: 0xC000001D\n"},
      {SIGBUS, u8"ERROR: sdk::debug::system_error(プロセッサ／ページング失敗)\n",
       "\tERROR_CODE: 0xC0000006\n"},
  };
  for (const auto& c : cases) {
    // The child must die by the raised signal, not by the _exit(0) fallback.
    EXPECT_EXIT(FaultWith(c.signal), ::testing::KilledBySignal(c.signal), "");
    const std::string log = kestra_test::ReadLogFile();
    const std::string head = reinterpret_cast<const char*>(c.first_line) + std::string(c.code_line) +
                             "\tERROR_ADDR: ";
    // The log keeps every earlier case, so the last occurrence is the one this child wrote.
    const std::size_t at = log.rfind(head);
    ASSERT_NE(at, std::string::npos) << log;
    const std::string tail = log.substr(at + head.size());
    // The address varies from run to run, so only its shape is checked: a decimal, then " (0x",
    // ending with ")" and a blank line.
    EXPECT_NE(tail.find(" (0x"), std::string::npos);
    EXPECT_EQ(tail.substr(tail.size() - 3), ")\n\n");
  }
}

}  // namespace
