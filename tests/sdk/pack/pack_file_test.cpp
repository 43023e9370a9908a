#include <gtest/gtest.h>

#include <cstring>

#include "PackWriter.h"
#include "RawArchive.h"

using namespace pack_test;
using sdk::pack::pack_in;
using sdk::pack::PackFile;

// The table is mixed (seed % 7) + 3 times; any other count garbles the index.
TEST(PackFile, TableIsMixedSeedMod7Plus3Times) {
  const struct { std::uint32_t seed; int runs; } cases[] = {{0, 3}, {6, 9}, {7, 3}, {4294967295u, 6}};
  for (const auto& c : cases) {
    for (int runs : {c.runs - 1, c.runs, c.runs + 1}) {
      SCOPED_TRACE(testing::Message() << "seed " << c.seed << " runs " << runs);
      pack_test::TempDir tmp;
      const auto index = Index().u32(1).dir("d", 1).entry(0, 1, "a", 0).b;
      const std::string path = RawArchive(c.seed, runs, 0x01020304).Block(index).Block(Text("hello")).Save(tmp);
      PackFile pack;
      const bool ok = pack.Open(path.c_str()) && ReadsAs(pack, "d", "a", Text("hello"));
      EXPECT_EQ(runs == c.runs, ok);
      if (ok) {
        EXPECT_EQ(0x01020304u, pack.GetVersion());
      }
    }
  }
}

// Blocks follow the index at 1052 + padded index size; entry offsets count
// from there; a 5-byte entry covers 5 bytes of an 8-byte buffer.
TEST(PackFile, BlockLayoutAndOffsets) {
  pack_test::TempDir tmp;
  const bytes_t five = Text("12345"), nine = Bytes(9, 4);
  // An index of 25 bytes, padded to 28; a gap block sits before "nine".
  const auto index = Index().u32(1).dir("dd", 2).entry(0, 1, "f", 0).entry(0, 1, "n", BlockSize(5) + BlockSize(4)).b;
  ASSERT_EQ(25u, index.size());
  const std::string path = RawArchive().Block(index).Block(five).Block(Text("gap!")).Block(nine).Save(tmp);
  PackFile pack;
  ASSERT_TRUE(pack.Open(path.c_str()));
  pack_in in;
  ASSERT_TRUE(pack.Read(in, "dd", "f"));
  EXPECT_EQ(5, in.GetSize());
  EXPECT_EQ(8u, in.buffer.size());
  EXPECT_EQ(five, Content(in));
  EXPECT_TRUE(ReadsAs(pack, "dd", "n", nine));
  EXPECT_TRUE(ReadsAs(pack, "dd", "f", five)) << "reading again gives the same bytes";
}

// Front coding: a directory's first entry starts from an empty name, so a
// keep above 0 there gives an empty name; later entries keep the previous
// name's first bytes, and a shorter total cuts it.
TEST(PackFile, FrontCodedNames) {
  pack_test::TempDir tmp;
  const auto index = Index()
                         .u32(2)
                         .dir("x", 1).entry(2, 3, "z", 0)
                         .dir("image", 4)
                         .entry(0, 8, "bg01.png", BlockSize(1))
                         .entry(3, 8, "2.png", BlockSize(1) * 2)
                         .entry(2, 3, "z", BlockSize(1) * 3)  // "bgz"
                         .entry(0, 1, "c", BlockSize(1) * 4)
                         .b;
  RawArchive arc;
  arc.Block(index);
  for (char c : std::string("01234")) arc.Block(bytes_t{static_cast<unsigned char>(c)});
  const std::string path = arc.Save(tmp);
  PackFile pack;
  ASSERT_TRUE(pack.Open(path.c_str()));
  EXPECT_TRUE(ReadsAs(pack, "x", "", Text("0")));
  EXPECT_FALSE(ReadsAs(pack, "x", "z", Text("0")));
  EXPECT_TRUE(ReadsAs(pack, "image", "bg01.png", Text("1")));
  EXPECT_TRUE(ReadsAs(pack, "image", "bg02.png", Text("2")));
  EXPECT_TRUE(ReadsAs(pack, "image", "bgz", Text("3")));
  EXPECT_TRUE(ReadsAs(pack, "image", "c", Text("4")));
}

// Lookups through archives written in a given order: letter case is folded,
// entries out of order are missed, of equal names the first stored wins, and
// a directory listed twice keeps only its later listing.
TEST(PackFile, LookupFollowsStoredOrder) {
  using packer::MakeEntry;
  pack_test::TempDir tmp;
  std::vector<packer::Directory> dirs = {
      {"image", {MakeEntry("bg01.png", Text("bg1")), MakeEntry("bg02.png", Text("bg2"))}},
      {"unsorted", {MakeEntry("b", Text("b")), MakeEntry("a", Text("a"))}},
      {"twice", {MakeEntry("Same", Text("first")), MakeEntry("SAME", Text("second"))}},
      {"dup", {MakeEntry("old", Text("old"))}},
      {"DUP", {MakeEntry("new", Text("new"))}},
  };
  packer::WriteArchive(tmp.path() / "a.dat", dirs, 3);
  PackFile pack;
  ASSERT_TRUE(pack.Open(tmp.str("a.dat").c_str()));
  EXPECT_EQ(3u, pack.GetVersion());

  const struct { const char* dir; const char* name; const char* content; } found[] = {
      {"image", "bg01.png", "bg1"}, {"Image", "BG01.PNG", "bg1"}, {"IMAGE", "Bg02.Png", "bg2"},
      {"twice", "same", "first"},   {"dup", "new", "new"},        {"Dup", "NEW", "new"},
  };
  for (const auto& f : found) {
    SCOPED_TRACE(testing::Message() << f.dir << " " << f.name);
    EXPECT_TRUE(ReadsAs(pack, f.dir, f.name, Text(f.content)));
  }
  const struct { const char* dir; const char* name; } missed[] = {
      {"unsorted", "a"}, {"unsorted", "b"}, {"dup", "old"}, {"image", "bg03.png"}, {"image", "bg01"}, {"sound", "bg01.png"},
  };
  for (const auto& m : missed) {
    SCOPED_TRACE(testing::Message() << m.dir << " " << m.name);
    pack_in in;
    EXPECT_FALSE(pack.Read(in, m.dir, m.name));
  }
}

// Copies share the state; a later Open starts afresh; deleting the file makes
// reads fail.
TEST(PackFile, CopiesReopenAndDeletedFile) {
  using packer::MakeEntry;
  pack_test::TempDir tmp;
  packer::WriteArchive(tmp.path() / "a.dat", {{"d", {MakeEntry("a", Text("A"))}}}, 1);
  packer::WriteArchive(tmp.path() / "b.dat", {{"d", {MakeEntry("b", Text("B"))}}}, 2);
  PackFile pack;
  ASSERT_TRUE(pack.Open(tmp.str("a.dat").c_str()));
  PackFile copy = pack;
  EXPECT_TRUE(ReadsAs(copy, "d", "a", Text("A")));
  ASSERT_TRUE(copy.Open(tmp.str("b.dat").c_str()));
  EXPECT_EQ(2u, pack.GetVersion());
  EXPECT_FALSE(ReadsAs(pack, "d", "a", Text("A")));
  EXPECT_TRUE(ReadsAs(pack, "d", "b", Text("B")));
  std::filesystem::remove(tmp.path() / "b.dat");
  pack_in in;
  EXPECT_FALSE(pack.Read(in, "d", "b"));
}

// A file renamed over the archive after Open is read from then on, as a read
// by path would; the index stays the one that Open read.
TEST(PackFile, ReadsAFileRenamedOverTheArchive) {
  using packer::MakeEntry;
  pack_test::TempDir tmp;
  packer::WriteArchive(tmp.path() / "a.dat", {{"d", {MakeEntry("a", Text("old"))}}}, 1);
  PackFile pack;
  ASSERT_TRUE(pack.Open(tmp.str("a.dat").c_str()));
  EXPECT_TRUE(ReadsAs(pack, "d", "a", Text("old")));
  packer::WriteArchive(tmp.path() / "b.dat", {{"d", {MakeEntry("a", Text("new"))}}}, 1);
  std::filesystem::rename(tmp.path() / "b.dat", tmp.path() / "a.dat");
  EXPECT_TRUE(ReadsAs(pack, "d", "a", Text("new")));
  EXPECT_TRUE(ReadsAs(pack, "d", "a", Text("new")));
}

// Prepare leaves the content to the caller but zeroes new padding bytes.
TEST(PackIn, PrepareZeroesNewPadding) {
  pack_in in;
  std::memset(in.Prepare(8), 0xFF, 8);
  in.buffer.clear();  // the storage stays, full of 0xFF
  in.Prepare(5);
  ASSERT_EQ(8u, in.buffer.size());
  EXPECT_EQ(0, in.buffer[5] | in.buffer[6] | in.buffer[7]);
  EXPECT_EQ(5, in.GetSize());
}
