// Entry of every test executable: headless SDL drivers unless the caller chose
// others, then GoogleTest.
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A part of a shuffled run (GoogleTest's sharding variables) has its tests
// chosen before the environments are set up; the variables then go, so that
// the programs a test starts as children run every test they name.
class ForgetSharding : public testing::Environment {
public:
  void SetUp() override {
    unsetenv("GTEST_TOTAL_SHARDS");
    unsetenv("GTEST_SHARD_INDEX");
  }
};

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new ForgetSharding);
  return RUN_ALL_TESTS();
}
