#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "core/InstanceGuard.h"

namespace {

// Later copies asking at once, each from a thread of its own: every request
// reaches the holder, and none of them takes the guard.
TEST(InstanceGuard, RequestsFromManyThreadsReachTheHolder) {
  const std::string name = "KestraThreadTest." + std::to_string(::getpid());
  cInstanceGuard first(name);
  ASSERT_TRUE(first.Acquire());
  std::atomic<int> delivered{0};
  std::vector<std::thread> later;
  for (int i = 0; i < 4; ++i)
    later.emplace_back([&name, &delivered] {
      cInstanceGuard second(name);
      if (!second.Acquire() && second.NotifyRunning()) ++delivered;
    });
  for (std::thread& t : later) t.join();
  EXPECT_EQ(delivered.load(), 4);
  EXPECT_EQ(cInstanceGuard::Current(), &first);
  EXPECT_TRUE(first.TakeRaiseRequests());
  EXPECT_FALSE(first.TakeRaiseRequests());
  first.Release();
  EXPECT_EQ(cInstanceGuard::Current(), nullptr);
}

}  // namespace
