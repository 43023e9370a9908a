#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <map>
#include <stdexcept>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "debug/ErrorContext.h"
#include "debug/LogStream.h"
#include "debug/RepeatFilter.h"
#include "log_dir.h"

namespace {

const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new kestra_test::LogDirEnvironment);

// Threads writing at once, each a line in several pieces: every line arrives
// whole and in its thread's order.
TEST(LogStream, LinesOfManyThreadsStayWhole) {
  if (sdk::debug::IsDebuggerPresent()) GTEST_SKIP() << "a tracer takes the log";
  constexpr int kThreads = 4, kLines = 100;
  const auto line = [](int thread, int i) {
    return "racer " + std::to_string(thread) + " line " + std::to_string(i) + " " +
           std::string(32, static_cast<char>('a' + thread));
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i)
        sdk::debug::log_stream() << "racer " << t << " line " << i << " " << std::string(32, char('a' + t))
                                 << std::endl;
    });
  for (int i = 0; i < kLines; ++i) sdk::debug::log_stream() << line(kThreads, i) << std::endl;
  for (std::thread& t : threads) t.join();

  std::map<int, int> next;  // thread -> its next line
  std::istringstream log(kestra_test::ReadLogFile());
  for (std::string text; std::getline(log, text);) {
    if (text.find("racer") == std::string::npos) continue;
    const int thread = text.size() > 6 ? text[6] - '0' : -1;
    ASSERT_TRUE(thread >= 0 && thread <= kThreads) << text;
    ASSERT_EQ(text, line(thread, next[thread]));
    ++next[thread];
  }
  for (int t = 0; t <= kThreads; ++t) EXPECT_EQ(next[t], kLines) << "thread " << t;
}

// Errors of several threads keep their own context lines, also when another
// thread writes them.
TEST(ErrorContext, LinesStayWithTheirErrorAcrossThreads) {
  using sdk::debug::operator<<;
  constexpr int kThreads = 4;
  std::vector<std::exception_ptr> errors(kThreads);
  std::vector<std::string> inside(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t, &errors, &inside] {
      const std::string name = "file" + std::to_string(t);
      try {
        sdk::debug::WithContext("DATA_FILE", name, [&] {
          std::ostringstream os;
          os << std::runtime_error("in place");
          inside[t] = os.str();
          throw std::runtime_error("thrown");
        });
      } catch (...) {
        errors[t] = std::current_exception();
      }
    });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) {
    const std::string line = "\tDATA_FILE: file" + std::to_string(t) + "\n";
    EXPECT_EQ(inside[t], "ERROR: std::runtime_error(in place)\n" + line);
    try {
      std::rethrow_exception(errors[t]);
    } catch (const std::exception& e) {
      std::ostringstream os;
      os << e;
      EXPECT_EQ(os.str(), "ERROR: std::runtime_error(thrown)\n" + line);
    }
  }
}

// One record written by several threads at once inside a repeat scope: in
// full once, every other time counted.
TEST(RepeatFilter, ThreadsShareTheCounts) {
  if (sdk::debug::IsDebuggerPresent()) GTEST_SKIP() << "a tracer takes the log";
  using sdk::debug::operator<<;
  constexpr int kThreads = 4, kRecords = 250;
  sdk::debug::log_stream().flush();  // the first use empties the file
  const size_t from = kestra_test::ReadLogFile().size();
  {
    const sdk::debug::repeat_scope repeats;
    const auto write = [] {
      for (int i = 0; i < kRecords; ++i) sdk::debug::log_stream() << std::runtime_error("shared") << std::endl;
    };
    std::vector<std::thread> threads;
    for (int t = 1; t < kThreads; ++t) threads.emplace_back(write);
    write();
    for (std::thread& t : threads) t.join();
  }
  // 1000 records: one written, 999 counted, told at 10 and 100 (by whichever
  // thread reached them, so in either order, but after the record; the
  // record's empty line, which its writer adds, may come after them) and at
  // the close.
  const std::string told = " more times, not written: ERROR: std::runtime_error(shared)\n";
  std::string written = kestra_test::ReadLogFile().substr(from);
  const std::string first = "ERROR: std::runtime_error(shared)\n", last = "REPEATED: 999" + told;
  ASSERT_EQ(written.substr(0, first.size()), first) << written;
  ASSERT_GE(written.size(), first.size() + last.size());
  EXPECT_EQ(written.substr(written.size() - last.size()), last) << written;
  written = written.substr(first.size(), written.size() - first.size() - last.size());
  // Between them: the empty line and the two counts, one line each.
  std::vector<std::string> lines;
  for (size_t start = 0; start < written.size();) {
    const size_t end = written.find('\n', start);
    lines.push_back(written.substr(start, end - start + 1));
    start = end == std::string::npos ? written.size() : end + 1;
  }
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"\n", "REPEATED: 10" + told, "REPEATED: 100" + told})) << written;
}

}  // namespace
