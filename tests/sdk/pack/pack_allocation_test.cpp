// Bad archives and entry blocks are refused without reserving storage for
// the sizes and counts they claim: the largest allocation is counted.
#include <gtest/gtest.h>

#include <functional>

#include "CountingAllocator.h"
#include "RawArchive.h"

using kestra_test::LargestAllocation;
using kestra_test::ResetLargestAllocation;
using sdk::pack::pack_in;
using sdk::pack::PackFile;
using namespace pack_test;

// Archives that Open refuses: false, or the memory stream's error for an
// index that runs out. None may crash, hang or allocate what the file lacks.
TEST(PackFile, RefusesBadArchives) {
  enum Outcome { False, Throws };
  // A well-formed index, one directory "d" holding entry "a" at offset 0, which several cases
  // damage.
  const auto good = Index().u32(1).dir("d", 1).entry(0, 1, "a", 0).b;
  // Each case builds the file bytes and says whether Open returns false or throws.
  const struct {
    const char* what;
    std::function<bytes_t()> make;
    Outcome outcome;
  } cases[] = {
      {"empty file", [] { return bytes_t(); }, False},
      {"ends inside the table", [] { auto b = RawArchive().bytes; b.resize(1000); return b; }, False},
      {"ends before the index", [] { return RawArchive().bytes; }, False},
      {"index pair 0,0", [] { return RawArchive().Block(0, 0, {}).bytes; }, False},
      {"index pair 5,6", [&] { return RawArchive().Block(5, 6, good).bytes; }, False},
      {"index larger than the file", [&] { return RawArchive().Block(0x7FFFFFF0, 0x7FFFFFF0, good).bytes; }, False},
      {"index size above 4294967292", [&] { return RawArchive().Block(0xFFFFFFFD, 0xFFFFFFFD, good).bytes; }, False},
      {"index size 4294967295", [&] { return RawArchive().Block(0xFFFFFFFF, 0xFFFFFFFF, good).bytes; }, False},
      {"index cut short in the file", [&] { auto b = RawArchive().Block(good).bytes; b.resize(b.size() - 4); return b; }, False},
      {"directory name length 0", [] { return RawArchive().Block(Index().u32(1).u8(0).u32(0).b).bytes; }, False},
      {"keep equals total", [] { return RawArchive().Block(Index().u32(1).dir("d", 1).entry(1, 1, "", 0).b).bytes; }, False},
      {"keep above total", [] { return RawArchive().Block(Index().u32(1).dir("d", 1).entry(3, 1, "", 0).b).bytes; }, False},
      {"entry count 4294967295", [] { return RawArchive().Block(Index().u32(1).dir("d", 0xFFFFFFFF).entry(0, 1, "a", 0).b).bytes; }, False},
      {"entry count one above the rest", [] { return RawArchive().Block(Index().u32(1).dir("d", 2).entry(0, 1, "a", 0).u8(0).b).bytes; }, False},
      {"index ends inside an entry name", [] { return RawArchive().Block(Index().u32(1).dir("d", 1).u8(0).u8(10).str("abcde").b).bytes; }, Throws},
      {"index ends inside a directory name", [] { return RawArchive().Block(Index().u32(1).u8(200).str("abc").b).bytes; }, Throws},
      {"directory count 4294967295", [&] { auto i = good; i[0] = i[1] = i[2] = i[3] = 0xFF; return RawArchive().Block(i).bytes; }, Throws},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pack_test::TempDir tmp;
    pack_test::WriteFile(tmp.path() / "x.dat", c.make());
    PackFile pack;
    // Reset just before Open, so the largest allocation counted is Open's own; 64 KiB is far below
    // claimed sizes such as 0x7FFFFFF0.
    ResetLargestAllocation();
    if (c.outcome == Throws)
      EXPECT_THROW(pack.Open(tmp.str("x.dat").c_str()), std::runtime_error);
    else
      EXPECT_FALSE(pack.Open(tmp.str("x.dat").c_str()));
    EXPECT_LT(LargestAllocation(), 64u * 1024);
  }
  PackFile pack;
  // A missing path and a folder are refused with false as well.
  EXPECT_FALSE(pack.Open("/nonexistent/kestra/x.dat"));
  pack_test::TempDir tmp;
  EXPECT_FALSE(pack.Open(tmp.str().c_str())) << "a folder is no archive";
}

// Entry blocks that Read refuses, while the good entries stay readable.
TEST(PackFile, RefusesBadEntryBlocks) {
  pack_test::TempDir tmp;
  const bytes_t ok = Text("fine");
  // Below 2^31, yet far past the end of this small file.
  const std::uint32_t huge = 0x7FFFFFF0;
  // Blocks in order: ok, (0,0), (5,6), size past the end is the last block.
  const auto index = Index()
                         .u32(1)
                         .dir("d", 7)
                         .entry(0, 1, "a", 0)
                         .entry(0, 1, "b", BlockSize(4))
                         .entry(0, 1, "c", BlockSize(4) + BlockSize(0))
                         .entry(0, 1, "d", 0xFFFFFF00)                           // far past the end (wraps)
                         .entry(0, 1, "e", BlockSize(4) * 2 + BlockSize(0) + 4)  // inside a block
                         .entry(0, 1, "f", BlockSize(4) * 2 + BlockSize(0))
                         .entry(0, 1, "g", BlockSize(4) * 3 + BlockSize(0))
                         .b;
  RawArchive arc;
  // After the index block, offsets count from the first block: ok at 0, (0,0) at 16, (5,6) at 28,
  // the 0xFFFFFFFF block at 44 and the huge one at 60, matching entries b, c, f and g; e points at
  // 48, inside the block at 44.
  arc.Block(index).Block(ok).Block(0, 0, {}).Block(5, 6, Text("abcd")).Block(0xFFFFFFFF, 0xFFFFFFFF, Text("abcd"));
  arc.Block(huge, huge, Text("abcd"));
  const std::string path = arc.Save(tmp);
  PackFile pack;
  ASSERT_TRUE(pack.Open(path.c_str()));
  // Every bad entry is refused without a large allocation.
  for (const char* name : {"b", "c", "d", "e", "f", "g"}) {
    SCOPED_TRACE(name);
    pack_in in;
    ResetLargestAllocation();
    EXPECT_FALSE(pack.Read(in, "d", name));
    EXPECT_LT(LargestAllocation(), 64u * 1024);
  }
  // Reading the good entry last shows the refusals left the archive usable.
  EXPECT_TRUE(ReadsAs(pack, "d", "a", ok));
}

