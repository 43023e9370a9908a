#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/Thread.h"
#include "debug/LogStream.h"
#include "log_dir.h"

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new kestra_test::LogDirEnvironment);

class Counter : public cThread {
public:
  ~Counter() { Stop(); }
  std::atomic<int> turns{0};
  std::atomic<int> runs{0};

protected:
  void Run() override {
    ++runs;
    while (Wait(10000)) ++turns;  // capped wait; ends on the quit message
  }
};

TEST(Thread, StartStopAndRestart) {
  Counter c;
  c.Stop();  // idle: nothing
  EXPECT_FALSE(c.IsRunning());
  c.Start();
  c.Start();  // ends the first worker before the second
  EXPECT_TRUE(c.IsRunning());
  c.Stop();   // must reach a worker that may not have waited yet
  EXPECT_FALSE(c.IsRunning());
  EXPECT_EQ(c.runs.load(), 2);
}

// A body that throws what it is given.
class Thrower : public cThread {
public:
  explicit Thrower(bool standard) : standard_(standard) {}
  ~Thrower() { Stop(); }

protected:
  void Run() override {
    if (standard_) throw std::runtime_error("Thrower::Run:1");
    throw 42;
  }

private:
  bool standard_;
};

// The whole lines of the log: errors of each kind, lines of the main thread
// in order; a broken one fails.
struct LogLines {
  int standard = 0, unknown = 0, main = 0;
  LogLines() {
    std::istringstream log(kestra_test::ReadLogFile());
    for (std::string line; std::getline(log, line);) {
      if (line == "ERROR: std::runtime_error(Thrower::Run:1)") ++standard;
      else if (line == "ERROR: UNKNOWN") ++unknown;
      else if (line == "main line " + std::to_string(main)) ++main;
      else if (line.find("Thrower") != std::string::npos || line.find("main line") != std::string::npos ||
               line.find("UNKNOWN") != std::string::npos)
        ADD_FAILURE() << "broken line: " << line;
    }
  }
};

// What escapes a body is logged by its worker while the main thread logs too;
// every line arrives whole.
TEST(Thread, WhatTheBodyThrowsIsLoggedWhole) {
  if (sdk::debug::IsDebuggerPresent()) GTEST_SKIP() << "a tracer takes the log";
  const LogLines before;
  ASSERT_EQ(before.main, 0);
  Thrower workers[] = {Thrower(true), Thrower(false), Thrower(true), Thrower(false)};
  for (Thrower& w : workers) w.Start();
  for (int i = 0; i < 50; ++i) sdk::debug::log_stream() << "main line " << i << std::endl;
  for (Thrower& w : workers) w.Stop();

  const LogLines after;
  EXPECT_EQ(after.standard - before.standard, 2);
  EXPECT_EQ(after.unknown - before.unknown, 2);
  EXPECT_EQ(after.main, 50);
}

}  // namespace
