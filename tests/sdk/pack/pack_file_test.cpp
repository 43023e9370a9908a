#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <functional>

#include "PackWriter.h"
#include "pack/PackCrypt.h"
#include "pack/PackFile.h"
#include "pack_test_util.h"

using pack_test::Bytes;
using pack_test::Content;
using pack_test::Text;
using sdk::pack::pack_in;
using sdk::pack::PackFile;

// The largest single allocation since the last reset, to show that sizes
// and counts from a file are checked before storage is reserved for them.
static std::size_t g_largestAllocation = 0;

void* operator new(std::size_t n) {
  if (n > g_largestAllocation) g_largestAllocation = n;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  if (n > g_largestAllocation) g_largestAllocation = n;
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

typedef std::vector<unsigned char> bytes_t;

// Index content, byte by byte.
struct Index {
  bytes_t b;
  Index& u8(unsigned v) { b.push_back(static_cast<unsigned char>(v)); return *this; }
  Index& u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) u8((v >> (8 * i)) & 0xFF);
    return *this;
  }
  Index& str(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); return *this; }
  Index& dir(const std::string& name, std::uint32_t count) { return u8(static_cast<unsigned>(name.size())).str(name).u32(count); }
  Index& entry(unsigned keep, unsigned total, const std::string& tail, std::uint32_t offset) {
    return u8(keep).u8(total).str(tail).u32(offset);
  }
};

// An archive file assembled block by block, enciphered like the reader expects.
struct RawArchive {
  explicit RawArchive(std::uint32_t tableSeed = 12345, int runs = -1, std::uint32_t version = 1) {
    bytes = Bytes(8, tableSeed);  // arbitrary leading bytes
    U32(version);
    U32(tableSeed);
    mixed = Bytes(sdk::pack::kTableSize, tableSeed ^ 0x55);
    bytes.insert(bytes.end(), mixed.begin(), mixed.end());
    const int n = runs < 0 ? static_cast<int>(tableSeed % 7 + 3) : runs;
    for (int i = 0; i < n; ++i) sdk::pack::CryptCore(1, mixed.data(), sdk::pack::kTableSize, tableSeed, mixed.data());
  }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(v >> (8 * i)));
  }
  // A block: plain seed, enciphered pair (a, b), content padded to 4 and enciphered.
  RawArchive& Block(std::uint32_t a, std::uint32_t b, bytes_t content, std::uint32_t seed = 0x5EED) {
    U32(seed);
    std::uint32_t pair[2] = {a, b};
    sdk::pack::CryptCore(0, reinterpret_cast<unsigned char*>(pair), 8, seed, mixed.data());
    bytes.insert(bytes.end(), reinterpret_cast<unsigned char*>(pair), reinterpret_cast<unsigned char*>(pair) + 8);
    content.resize((content.size() + 3) & ~std::size_t(3));
    sdk::pack::CryptCore(0, content.data(), content.size(), seed, mixed.data());
    bytes.insert(bytes.end(), content.begin(), content.end());
    return *this;
  }
  RawArchive& Block(const bytes_t& content, std::uint32_t seed = 0x5EED) {
    return Block(static_cast<std::uint32_t>(content.size()), static_cast<std::uint32_t>(content.size()), content, seed);
  }
  std::string Save(const pack_test::TempDir& dir, const std::string& name = "a.dat") const {
    pack_test::WriteFile(dir.path() / name, bytes);
    return dir.str(name);
  }
  bytes_t bytes, mixed;
};

// Size of the block that holds `n` content bytes.
std::uint32_t BlockSize(std::size_t n) { return static_cast<std::uint32_t>(12 + ((n + 3) & ~std::size_t(3))); }

bool ReadsAs(PackFile& pack, const char* dir, const char* name, const bytes_t& expected) {
  pack_in in;
  return pack.Read(in, dir, name) && Content(in) == expected;
}

}  // namespace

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

// Archives that Open refuses: false, or the memory stream's error for an
// index that runs out. None may crash, hang or allocate what the file lacks.
TEST(PackFile, RefusesBadArchives) {
  enum Outcome { False, Throws };
  const auto good = Index().u32(1).dir("d", 1).entry(0, 1, "a", 0).b;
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
    g_largestAllocation = 0;
    if (c.outcome == Throws)
      EXPECT_THROW(pack.Open(tmp.str("x.dat").c_str()), std::runtime_error);
    else
      EXPECT_FALSE(pack.Open(tmp.str("x.dat").c_str()));
    EXPECT_LT(g_largestAllocation, 64u * 1024);
  }
  PackFile pack;
  EXPECT_FALSE(pack.Open("/nonexistent/kestra/x.dat"));
  pack_test::TempDir tmp;
  EXPECT_FALSE(pack.Open(tmp.str().c_str())) << "a folder is no archive";
}

// Entry blocks that Read refuses, while the good entries stay readable.
TEST(PackFile, RefusesBadEntryBlocks) {
  pack_test::TempDir tmp;
  const bytes_t ok = Text("fine");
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
  arc.Block(index).Block(ok).Block(0, 0, {}).Block(5, 6, Text("abcd")).Block(0xFFFFFFFF, 0xFFFFFFFF, Text("abcd"));
  arc.Block(huge, huge, Text("abcd"));
  const std::string path = arc.Save(tmp);
  PackFile pack;
  ASSERT_TRUE(pack.Open(path.c_str()));
  for (const char* name : {"b", "c", "d", "e", "f", "g"}) {
    SCOPED_TRACE(name);
    pack_in in;
    g_largestAllocation = 0;
    EXPECT_FALSE(pack.Read(in, "d", name));
    EXPECT_LT(g_largestAllocation, 64u * 1024);
  }
  EXPECT_TRUE(ReadsAs(pack, "d", "a", ok));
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
