/*
 * Tests sdk::smart_ptr and sdk::impl_ptr. Access through an empty smart_ptr throws
 * std::logic_error. Copies share one object, which the last holder deletes through the virtual
 * destructor. Self and shared assignment delete nothing, and reset replaces the held object. A
 * holder destroyed where its type is incomplete still runs the destructor. impl_ptr makes its
 * object on first access, even through a const holder, and copies share it only when made after
 * that access.
 */
#include "smart_ptr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "opaque.h"

namespace {

// Records its destruction in a shared log.
struct Tracked {
  // With a null log, destruction goes unrecorded.
  explicit Tracked(std::vector<int>* log = nullptr, int id = 0) : log(log), id(id) {}
  virtual ~Tracked() {
    if (log) log->push_back(id);
  }
  std::vector<int>* log;
  int id;
};

struct Derived : Tracked {
  using Tracked::Tracked;
  ~Derived() override {
    // Derived logs -id before Tracked logs id, so {-8, 8} shows the most-derived destructor ran,
    // and ran once.
    if (log) log->push_back(-id);
  }
};

void ExpectEmptyAccessThrows(const sdk::smart_ptr<Tracked>& p) {
  EXPECT_FALSE(p.valid());
  try {
    p.access_();
    FAIL() << "no exception";
  } catch (const std::logic_error& e) {
    // The message names the failed check, so an empty access is told apart from other
    // logic_errors.
    EXPECT_STREQ(e.what(), "smart_ptr<X>::access_:45");
  }
  EXPECT_THROW((void)p->id, std::logic_error);
}

TEST(SmartPtr, EmptyPointersThrowOnAccess) {
  ExpectEmptyAccessThrows(sdk::smart_ptr<Tracked>());
  ExpectEmptyAccessThrows(sdk::smart_ptr<Tracked>(nullptr));
  sdk::smart_ptr<Tracked> p(new Tracked);
  p.reset();
  ExpectEmptyAccessThrows(p);
}

TEST(SmartPtr, LastOfThreeCopiesDeletesOnceWithMostDerivedDestructor) {
  std::vector<int> log;
  auto* a = new sdk::smart_ptr<Tracked>(new Derived(&log, 7));
  auto* b = new sdk::smart_ptr<Tracked>(*a);
  sdk::smart_ptr<Tracked> c;
  c = *b;
  // Equal addresses show the copies refer to one object instead of each holding a clone.
  EXPECT_EQ(&a->access_(), &c.access_());  // shared, not cloned
  c->id = 8;
  // The change made through c is visible through a, which confirms the object is shared.
  EXPECT_EQ((*a)->id, 8);
  delete a;
  delete b;
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(c.valid());
  c = sdk::smart_ptr<Tracked>();  // assigning an empty pointer releases the last holder
  EXPECT_EQ(log, (std::vector<int>{-8, 8}));
  EXPECT_FALSE(c.valid());
}

TEST(SmartPtr, SelfAndSharedAssignmentDeleteNothing) {
  std::vector<int> log;
  sdk::smart_ptr<Tracked> a(new Tracked(&log, 1));
  sdk::smart_ptr<Tracked> b(a);
  // Assigning a pointer to itself, or between holders of the same object, must not release it.
  a = a;
  a = b;
  b = a;
  sdk::smart_ptr<Tracked> e1, e2;
  e1 = e2;
  e1 = e1;
  EXPECT_TRUE(log.empty());
  b.reset();
  EXPECT_TRUE(log.empty());  // a still holds it
  a.reset();
  EXPECT_EQ(log, std::vector<int>{1});
}

TEST(SmartPtr, ResetDeletesTheOldObjectAndTakesTheNew) {
  std::vector<int> log;
  sdk::smart_ptr<Tracked> p(new Tracked(&log, 1));
  p.reset(new Tracked(&log, 2));
  EXPECT_EQ(log, std::vector<int>{1});
  EXPECT_EQ(p->id, 2);
  sdk::smart_ptr<Tracked> q(p);
  p.reset(new Tracked(&log, 3));  // not the last holder: nothing deleted
  EXPECT_EQ(log, std::vector<int>{1});
  EXPECT_EQ(q->id, 2);
}

TEST(SmartPtr, HolderOfAnIncompleteTypeDestroysItsObject) {
  const int before = OpaqueDestroyed();
  {
    OpaqueHolder holder;  // destroyed here, where Opaque is incomplete
    EXPECT_TRUE(holder.p.valid());
  }
  EXPECT_EQ(OpaqueDestroyed(), before + 1);
}

struct Lazy {
  Lazy() { ++made; }
  static int made;
  int value = 0;
};
int Lazy::made = 0;

TEST(ImplPtr, CreatesOnFirstAccessAndSharesOnlyAfterIt) {
  Lazy::made = 0;
  sdk::impl_ptr<Lazy> a;
  EXPECT_FALSE(a.valid());
  sdk::impl_ptr<Lazy> early(a);  // copied while empty: no sharing
  a->value = 5;
  EXPECT_EQ(Lazy::made, 1);
  EXPECT_EQ(&a.access_(), &(*a));  // the same object on every access
  EXPECT_EQ(Lazy::made, 1);

  // early was copied while empty, so its first access makes a second Lazy whose value is still 0.
  EXPECT_EQ(early->value, 0);
  EXPECT_EQ(Lazy::made, 2);

  sdk::impl_ptr<Lazy> late;
  late = a;  // copied after the first access: shared
  late->value = 9;
  EXPECT_EQ(a->value, 9);
  EXPECT_EQ(Lazy::made, 2);

  const sdk::impl_ptr<Lazy> constant;
  EXPECT_EQ(constant->value, 0);  // created through a const holder too
  EXPECT_EQ(Lazy::made, 3);
}

}  // namespace
