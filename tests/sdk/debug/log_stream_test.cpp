/*
 * Checks how an exception becomes a log record and where the process log puts its text. Record
 * streams an exception through the sdk::debug insertion operator. That writes the type's full name
 * and what() text, and for the sdk's own error kinds it adds tab-led detail lines. The file tests
 * rely on the global LogDirEnvironment and read the result back with ReadLogFile. They skip when a
 * tracer is attached, because the text then goes to stderr; the last test forks a traced child to
 * check that path.
 */
#include "debug/LogStream.h"

#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <sstream>
#include <stdexcept>
#include <string>

#include "debug/Errors.h"
#include "log_dir.h"

namespace kestra_test {

// An exception class of no standard kind.
struct odd_error : std::exception {
  const char* what() const noexcept override { return "odd"; }
};

}  // namespace kestra_test

namespace {

using sdk::debug::operator<<;

// The returned pointer is not used again; the call itself, made during static initialisation,
// registers the environment before any test runs.
const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new kestra_test::LogDirEnvironment);

std::string Record(const std::exception& e) {
  std::ostringstream os;
  os << e;
  return os.str();
}

TEST(LogStream, RecordFormats) {
  // A windows_error adds its code in decimal and as eight hex digits, then its description text.
  EXPECT_EQ(Record(sdk::debug::windows_error("stream_file::impl::OpenRead:75", 2)),
            "ERROR: sdk::debug::windows_error(stream_file::impl::OpenRead:75)\n"
            "\tERROR CODE : 2 (0x00000002)\n"
            "\tDESCRIPTION: No such file or directory\n");
  EXPECT_EQ(Record(std::runtime_error("stream_file::OpenRead:55")),
            "ERROR: std::runtime_error(stream_file::OpenRead:55)\n");
  EXPECT_EQ(Record(std::logic_error("FileVersion::Load:58")),
            "ERROR: std::logic_error(FileVersion::Load:58)\n");
  EXPECT_EQ(Record(sdk::debug::error_base("x::y:1")), "ERROR: sdk::debug::error_base(x::y:1)\n");
  // A type outside std and sdk is still named with its full namespace.
  EXPECT_EQ(Record(kestra_test::odd_error()), "ERROR: kestra_test::odd_error(odd)\n");
  std::ostringstream os;
  (os << std::runtime_error("a")) << "\tMORE" << std::endl;  // callers append lines
  EXPECT_EQ(os.str(), "ERROR: std::runtime_error(a)\n\tMORE\n");
}

TEST(LogStream, FileIsEmptiedOnFirstUseAndWrittenAsUtf8) {
  if (sdk::debug::IsDebuggerPresent()) GTEST_SKIP() << "a tracer takes the log";
  // Each record ends in its own newline, and std::endl adds one more, hence the empty line after
  // each; 268439552 is the decimal form of 0x10001000.
  sdk::debug::log_stream() << sdk::debug::system_error(0xC0000005, 0x10001000) << std::endl;
  sdk::debug::log_stream() << std::runtime_error("second") << std::endl;
  const std::string log = kestra_test::ReadLogFile();
  // The first use empties the file rather than appending, so earlier text must be gone.
  EXPECT_EQ(log.find("left over"), std::string::npos);
  const std::string expected =
      reinterpret_cast<const char*>(u8"ERROR: sdk::debug::system_error(メモリ／アクセス違反)\n") +
      std::string("\tERROR_CODE: 0xC0000005\n\tERROR_ADDR: 268439552 (0x10001000)\n\n"
                  "ERROR: std::runtime_error(second)\n\n");
  ASSERT_GE(log.size(), expected.size());
  // Only the tail is compared, since other tests in this process may already have written.
  EXPECT_EQ(log.substr(log.size() - expected.size()), expected);
}

TEST(LogStream, InvalidBytesAreReplaced) {
  if (sdk::debug::IsDebuggerPresent()) GTEST_SKIP() << "a tracer takes the log";
  // A lead byte at the end of one flush joins its trail byte in the next.
  sdk::debug::log_stream() << "x\xD6" << std::flush << "\xD0\xFF" << std::endl;
  const std::string log = kestra_test::ReadLogFile();
  // The held byte and the next one form one character, and the remaining byte makes none and
  // becomes U+FFFD.
  const std::string expected = reinterpret_cast<const char*>(u8"x中\uFFFD\n");
  ASSERT_GE(log.size(), expected.size());
  EXPECT_EQ(log.substr(log.size() - expected.size()), expected);
}

TEST(LogStream, WithATracerTheTextGoesToStderr) {
  if (sdk::debug::IsDebuggerPresent()) GTEST_SKIP() << "already traced";
  std::string dir = (std::filesystem::temp_directory_path() / "kestra_traced_XXXXXX").string();
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child works in an empty temporary folder, so any debug.txt the log created would show
  // there; exit status 77 means tracing could not be set up.
  if (child == 0) {
    // Traced by the parent: the log must not create "debug.txt" here.
    if (::chdir(dir.c_str()) != 0 || ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(77);
    ::dup2(pipe_fds[1], STDERR_FILENO);
    // Once stderr is the pipe, the record must arrive there, converted as the file would be.
    sdk::debug::log_stream() << std::runtime_error("traced \xD6\xD0") << std::endl;
    // Exit status 3 tells the parent that the child did not see itself as traced.
    _exit(sdk::debug::IsDebuggerPresent() ? 0 : 3);
  }
  ::close(pipe_fds[1]);
  int status = 0;
  // A traced child stops on each signal; the parent resumes it with that same signal until waitpid
  // reports something other than a stop, normally the exit.
  while (::waitpid(child, &status, 0) == child && WIFSTOPPED(status))
    ::ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(static_cast<long>(WSTOPSIG(status))));
  std::string err;
  char chunk[256];
  // The parent has closed its write end, so read returns 0 once the child's copy closes at exit.
  for (ssize_t n; (n = ::read(pipe_fds[0], chunk, sizeof chunk)) > 0;) err.append(chunk, n);
  ::close(pipe_fds[0]);
  // This is read before the folder is removed and before any assertion can return early and leave
  // the folder behind.
  const bool created = std::filesystem::exists(std::filesystem::path(dir) / "debug.txt");
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "tracing is not permitted here";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(err, reinterpret_cast<const char*>(u8"ERROR: std::runtime_error(traced 中)\n\n"));
  EXPECT_FALSE(created);
}

}  // namespace
