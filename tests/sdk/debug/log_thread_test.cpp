#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "debug/LogStream.h"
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

}  // namespace
