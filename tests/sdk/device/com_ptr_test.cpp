/*
 * Tests com_ptr together with ComBase's live count. The framework start routine runs when the
 * first pointer comes to exist and the stop routine when the last one goes, and each run is
 * recorded as a letter in g_trace. Counted records its name on Release, and also whether its
 * watching pointer still holds it at that moment.
 */
#include <gtest/gtest.h>

#include <string>

#include "device/ComPtr.h"

namespace {

std::string g_trace;

struct Counted {
  explicit Counted(char n) : name(n) {}
  char name;
  sdk::com_ptr<Counted>* watched = nullptr;  // read while releasing
  void Release() {
    g_trace += name;
    // "-" shows that the pointer was already cleared before the object was released.
    if (watched) g_trace += watched->Get() ? "+" : "-";
    delete this;
  }
};

void Start() { g_trace += "S"; }
void Stop() { g_trace += "E"; }

class ComPtrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_trace.clear();
    // The routines are set for each test and removed in TearDown, so later tests do not call them.
    sdk::device::ComBase::SetFrameworkRoutines(&Start, &Stop);
  }
  void TearDown() override { sdk::device::ComBase::SetFrameworkRoutines(nullptr, nullptr); }
};

TEST_F(ComPtrTest, FrameworkFollowsTheLiveSet) {
  ASSERT_EQ(sdk::device::ComBase::LiveCount(), 0);
  {
    sdk::com_ptr<Counted> first;
    EXPECT_EQ(g_trace, "S");
    {
      sdk::com_ptr<Counted> second;
      EXPECT_EQ(sdk::device::ComBase::LiveCount(), 2);
    }
    EXPECT_EQ(g_trace, "S");
  }
  // The second pointer's end does not stop the framework, because the first still lives.
  EXPECT_EQ(g_trace, "SE");
  { sdk::com_ptr<Counted> again; }
  EXPECT_EQ(g_trace, "SESE");
}

TEST_F(ComPtrTest, ReleasesOnceAndReadsEmptyMeanwhile) {
  {
    sdk::com_ptr<Counted> p;
    p.Reset();  // empty: calls nothing
    EXPECT_EQ(g_trace, "S");

    *p.Receive() = new Counted('a');
    p.Get()->watched = &p;
    Counted** slot = p.Receive();  // releases 'a' first, pointer already empty
    EXPECT_EQ(g_trace, "Sa-");
    EXPECT_EQ(*slot, nullptr);
    *slot = new Counted('b');
    EXPECT_EQ(p.Get()->name, 'b');
  }
  EXPECT_EQ(g_trace, "Sa-bE");  // destruction releases, then the framework stops
}

}  // namespace
