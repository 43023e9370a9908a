#include <gtest/gtest.h>

#include <dirent.h>

#include <filesystem>
#include <functional>

#include "RawArchive.h"

#include "PackWriter.h"
#include "pack/LooseFile.h"
#include "pack/PackStorage.h"
#include "pack_test_util.h"
#include "strings/Strings.h"

using pack_test::Content;
using pack_test::Text;
using packer::MakeEntry;
using sdk::pack::pack_in;
using sdk::pack::PackStorage;

namespace {

typedef std::vector<unsigned char> bytes_t;

// A game folder in a temporary folder: "data" with its archives and loose files.
class PackStorageTest : public testing::Test {
protected:
  void SetUp() override {
    std::filesystem::create_directories(Data());
    PackStorage::SetDataFolder(tmp.str("data"));
  }
  void TearDown() override { PackStorage::SetDataFolder(""); }

  std::filesystem::path Data() const { return tmp.path() / "data"; }

  // Writes an archive of `version` holding image/bg01.png = `content`.
  std::string Archive(const std::string& file, std::uint32_t version, const std::string& content,
                      const std::string& name = "bg01.png") {
    packer::WriteArchive(Data() / file, {{"image", {MakeEntry(name, Text(content))}}}, version);
    return (Data() / file).string();
  }

  std::string OpenText(PackStorage& storage, const char* dir, const char* name) {
    pack_in in;
    EXPECT_TRUE(storage.Open(in, dir, name));
    const bytes_t b = Content(in);
    return {b.begin(), b.end()};
  }

  pack_test::TempDir tmp;
};

int OpenDescriptors() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (::readdir(d)) ++n;
    ::closedir(d);
  }
  return n;
}

}  // namespace

// The highest version that holds the entry delivers it, whatever the order of
// mounting; of two equal versions the first mounted stays and the other,
// although Add reports true, is never read.
TEST_F(PackStorageTest, VersionPrecedence) {
  const struct {
    std::vector<std::pair<std::uint32_t, const char*>> archives;  // in mounting order
    const char* expected;
  } cases[] = {
      {{{2, "v2"}, {5, "v5"}}, "v5"},
      {{{5, "v5"}, {2, "v2"}}, "v5"},
      {{{0xFFFFFFFF, "top"}, {0x7FFFFFFF, "mid"}, {1, "low"}}, "top"},
      {{{3, "first"}, {3, "second"}}, "first"},
      {{{2, "v2"}, {5, ""}}, "v2"},  // the version 5 archive lacks the entry
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    PackStorage storage;
    for (const auto& [version, content] : c.archives) {
      const std::string file = std::to_string(k++) + ".dat";
      const std::string path = *content ? Archive(file, version, content) : Archive(file, version, "x", "other.png");
      EXPECT_TRUE(storage.Add(path.c_str()));
    }
    EXPECT_EQ(c.expected, OpenText(storage, "image", "bg01.png"));
  }
}

// An archive that cannot be mounted changes nothing; a miss everywhere raises
// the error naming folder and name; a deleted archive falls through to lower
// versions, then to the error.
TEST_F(PackStorageTest, FailuresAndTheMissError) {
  PackStorage storage;
  pack_test::WriteFile(Data() / "junk.dat", Text("not an archive at all"));
  EXPECT_FALSE(storage.Add((Data() / "junk.dat").c_str()));
  EXPECT_FALSE(storage.Add((Data() / "missing.dat").c_str()));

  pack_in in;
  try {
    storage.Open(in, "image", "bg99.png");
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ("数据  : image bg99.png", e.what());
    EXPECT_EQ(sdk::strings::Format("数据  : %s %s", "image", "bg99.png"), e.what());
  }

  ASSERT_TRUE(storage.Add(Archive("low.dat", 1, "low").c_str()));
  ASSERT_TRUE(storage.Add(Archive("high.dat", 9, "high").c_str()));
  EXPECT_EQ("high", OpenText(storage, "image", "bg01.png"));
  std::filesystem::remove(Data() / "high.dat");
  EXPECT_EQ("low", OpenText(storage, "image", "bg01.png"));
  std::filesystem::remove(Data() / "low.dat");
  EXPECT_THROW(storage.Open(in, "image", "bg01.png"), std::runtime_error);
}

// Loose files under the data folder win over every archive: found by exact
// path, else with ASCII letter case ignored; "\" in a name separates folders;
// an empty loose file gives an empty stream. The archives see folder and name
// unchanged.
TEST_F(PackStorageTest, LooseFilesOverrideArchives) {
  PackStorage storage;
  packer::WriteArchive(Data() / "a.dat",
                       {{"image", {MakeEntry("bg01.png", Text("archive")), MakeEntry("empty.png", Text("archive"))}},
                        {"image/actor", {MakeEntry("a.png", Text("archive actor"))}},
                        {"Script", {MakeEntry("Start.txt", Text("archive script"))}}},
                       7);
  ASSERT_TRUE(storage.Add((Data() / "a.dat").c_str()));
  pack_test::WriteFile(Data() / "image" / "bg01.png", Text("loose"));
  pack_test::WriteFile(Data() / "image" / "empty.png", {});
  pack_test::WriteFile(Data() / "Script" / "START.TXT", Text("loose script"));
  pack_test::WriteFile(Data() / "image" / "actor" / "B.png", Text("loose actor"));
  pack_test::WriteFile(Data() / "se" / "hit.ogg", Text("lower"));
  pack_test::WriteFile(Data() / "se" / "HIT.OGG", Text("upper"));

  const struct { const char* dir; const char* name; const char* expected; } cases[] = {
      {"image", "bg01.png", "loose"},
      {"IMAGE", "BG01.png", "loose"},
      {"image", "empty.png", ""},
      {"script", "start.txt", "loose script"},
      {"image/actor", "a.png", "archive actor"},
      {"image/actor", "b.png", "loose actor"},
      {"image\\actor", "B.PNG", "loose actor"},
      {"image", "actor\\b.png", "loose actor"},
      {"image", "actor/b.png", "loose actor"},
      {"se", "hit.ogg", "lower"},  // the exact spelling first
      {"se", "HIT.OGG", "upper"},
      {"SE", "Hit.ogg", "upper"},  // else the first match in byte order
  };
  const int descriptors = OpenDescriptors();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dir << " " << c.name);
    EXPECT_EQ(c.expected, OpenText(storage, c.dir, c.name));
  }
  EXPECT_EQ(descriptors, OpenDescriptors()) << "a file was left open";

  pack_in in;
  EXPECT_THROW(storage.Open(in, "image\\actor", "a.png"), std::runtime_error)
      << "the archives take the folder unchanged";
  EXPECT_THROW(storage.Open(in, "image", "actor"), std::runtime_error) << "a folder is no loose file";
}

// Case twins at the folder and at the file level: without an exact path,
// the exact spelling wins at each level, and only then the first match in
// byte order; a folder that has no such file gives way to its twin.
TEST_F(PackStorageTest, LooseFileTwinsExactSpellingFirstAtEachLevel) {
  PackStorage storage;
  pack_test::WriteFile(Data() / "SE" / "HIT.OGG", Text("SE/HIT.OGG"));
  pack_test::WriteFile(Data() / "SE" / "hit.ogg", Text("SE/hit.ogg"));
  pack_test::WriteFile(Data() / "se" / "HIT.OGG", Text("se/HIT.OGG"));
  pack_test::WriteFile(Data() / "se" / "hit.ogg", Text("se/hit.ogg"));
  pack_test::WriteFile(Data() / "se" / "only.ogg", Text("se/only.ogg"));
  const struct { const char* dir; const char* name; const char* expected; } cases[] = {
      {"SE", "hit.ogg", "SE/hit.ogg"},   // the exact path
      {"se", "Hit.ogg", "se/HIT.OGG"},   // exact folder, then byte order
      {"Se", "hit.ogg", "SE/hit.ogg"},   // byte order, then the exact file
      {"sE", "hIT.ogg", "SE/HIT.OGG"},   // byte order at both levels
      {"SE", "ONLY.OGG", "se/only.ogg"}, // the exact folder lacks it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dir << " " << c.name);
    EXPECT_EQ(c.expected, OpenText(storage, c.dir, c.name));
  }
}

// Stamp names the file a lookup would read, and its version: an archive
// entry by its archive, a loose file by its path, size and times. A folder
// looked into before sees a file added to it; a file just written is not
// settled until its times lie the settling age in the past.
TEST_F(PackStorageTest, StampsFollowTheLooseFiles) {
  struct settled_at_once_t {
    std::int64_t saved = sdk::pack::SetSettlingAge(0);
    ~settled_at_once_t() { sdk::pack::SetSettlingAge(saved); }
  } settled;
  const auto date = [](const std::filesystem::path& path, int minutes) {
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::minutes(minutes));
  };
  PackStorage storage;
  const std::string archive = Archive("a.dat", 1, "archived");
  ASSERT_TRUE(storage.Add(archive.c_str()));
  sdk::pack::file_stamp archived, loose, edited;
  ASSERT_TRUE(storage.Stamp("image", "bg01.png", archived));
  EXPECT_EQ(archived.source, "image/bg01.png in " + archive);
  EXPECT_TRUE(archived.settled);

  pack_test::WriteFile(Data() / "image" / "BG01.PNG", Text("loose"));
  date(Data() / "image" / "BG01.PNG", 30);
  date(Data(), 30);
  ASSERT_TRUE(storage.Stamp("image", "bg01.png", loose));
  EXPECT_EQ(loose.source, (Data() / "image" / "BG01.PNG").string());
  EXPECT_EQ(loose.size, 5u);
  EXPECT_TRUE(loose.settled);

  pack_test::WriteFile(Data() / "image" / "BG01.PNG", Text("LOOSE"));  // the same size
  date(Data() / "image" / "BG01.PNG", 20);
  ASSERT_TRUE(storage.Stamp("image", "bg01.png", edited));
  EXPECT_FALSE(edited == loose);
  EXPECT_EQ(edited.inode, loose.inode);

  sdk::pack::SetSettlingAge(std::int64_t{3600} * 1000000000);
  ASSERT_TRUE(storage.Stamp("image", "bg01.png", edited));
  EXPECT_FALSE(edited.settled);
  EXPECT_FALSE(storage.Stamp("image", "none.png", edited));
}

// Before any Add only loose files are found.
TEST_F(PackStorageTest, LooseFilesWithoutArchives) {
  PackStorage storage;
  pack_test::WriteFile(Data() / "sound" / "se" / "click.ogg", Text("click"));
  EXPECT_EQ("click", OpenText(storage, "sound/se", "click.ogg"));
  pack_in in;
  EXPECT_THROW(storage.Open(in, "sound/se", "other.ogg"), std::runtime_error);
}

// Mount names why an archive is not mounted, and a refused archive adds
// nothing: its entries come from the lower version. The reasons are worked
// out from the files' sizes: the header ends at byte 1040, an index block
// head at 1052, a block of n bytes takes 12 + n rounded up to 4.
TEST_F(PackStorageTest, MountSaysWhyAnArchiveIsNotMounted) {
  using pack_test::Index;
  using pack_test::RawArchive;
  auto cut = [](const std::filesystem::path& path, std::uintmax_t size) {
    std::filesystem::resize_file(path, size);
    return path.string();
  };
  // Two entries, the last one 200 bytes: its block is the file's last 212.
  const std::filesystem::path whole = Data() / "whole.dat";
  packer::WriteArchive(whole, {{"image", {MakeEntry("a.png", pack_test::Bytes(100)), MakeEntry("b.png", pack_test::Bytes(200))}}}, 2);
  const std::uintmax_t size = std::filesystem::file_size(whole);
  const std::uintmax_t lastBlock = size - 212;
  auto copy = [&](const std::string& name) {
    std::filesystem::copy_file(whole, Data() / name);
    return Data() / name;
  };
  // An index of 10 bytes: its block runs from 1040 to 1040 + 12 + 12.
  const bytes_t small = Index().u32(1).dir("d", 0).b;
  ASSERT_EQ(small.size(), 10u);
  const std::string n = std::to_string(size);
  const struct {
    const char* what;
    std::function<std::string()> make;  // the archive's path
    std::string reason;
  } cases[] = {
      {"whole", [&] { return copy("ok.dat").string(); }, ""},
      {"missing", [&] { return (Data() / "none.dat").string(); }, "cannot be opened: No such file or directory"},
      {"a folder", [&] { std::filesystem::create_directories(Data() / "dir.dat"); return (Data() / "dir.dat").string(); },
       "cannot be read: Is a directory"},
      {"500 bytes", [&] { return cut(copy("500.dat"), 500); }, "short: 500 bytes, less than the 1040 of an archive's header"},
      {"cut in the index head", [&] { return cut(copy("1046.dat"), 1046); }, "short: 1046 bytes, the file ends inside its index"},
      {"cut in the index", [&] { auto b = RawArchive().Block(small).bytes; b.resize(1060);
                                 pack_test::WriteFile(Data() / "ix.dat", b); return (Data() / "ix.dat").string(); },
       "short: 1060 bytes, the file ends inside its index, which runs to byte 1064"},
      {"cut in the last block", [&] { return cut(copy("cut.dat"), size - 10); },
       "short: " + std::to_string(size - 10) + " bytes, its data runs to byte " + n + " (image/b.png)"},
      {"cut before the last block's head", [&] { return cut(copy("head.dat"), lastBlock + 5); },
       "short: " + std::to_string(lastBlock + 5) + " bytes, its data runs past byte " + std::to_string(lastBlock + 12) +
           " (image/b.png)"},
      {"5 KB of junk", [&] { pack_test::WriteFile(Data() / "junk.dat", pack_test::Bytes(5120, 7)); return (Data() / "junk.dat").string(); },
       "bad header: its index does not decipher (not an archive of this engine, or a damaged table)"},
      {"empty directory name", [&] { pack_test::WriteFile(Data() / "e.dat", RawArchive().Block(Index().u32(1).u8(0).u32(0).b).bytes);
                                     return (Data() / "e.dat").string(); },
       "bad index: directory 1 has an empty name"},
      {"keep equals total", [&] { pack_test::WriteFile(Data() / "k.dat", RawArchive().Block(Index().u32(1).dir("d", 1).entry(1, 1, "", 0).u8(0).b).bytes);
                                  return (Data() / "k.dat").string(); },
       "bad index: entry 1 of directory \"d\" keeps 1 bytes of a name of 1"},
      {"too many entries", [&] { pack_test::WriteFile(Data() / "m.dat", RawArchive().Block(Index().u32(1).dir("d", 0xFFFFFFFF).entry(0, 1, "a", 0).b).bytes);
                                 return (Data() / "m.dat").string(); },
       "bad index: directory \"d\" claims 4294967295 entries, more than the index holds"},
      {"same version", [&] { return copy("again.dat").string(); },
       "version 2 is mounted already from " + (Data() / "ok.dat").string()},
  };
  PackStorage storage;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(storage.Mount(c.make().c_str()), c.reason);
  }
  // An index that ends inside an entry: the stream's own words follow.
  pack_test::WriteFile(Data() / "ends.dat", RawArchive().Block(Index().u32(1).dir("d", 1).u8(0).u8(10).str("abcde").b).bytes);
  EXPECT_EQ(storage.Mount((Data() / "ends.dat").c_str()).rfind("bad index: its counts run past its end (", 0), 0u);

  // A cut patch of a higher version adds nothing: the mounted one answers.
  PackStorage patched;
  ASSERT_EQ(patched.Mount(Archive("base.dat", 1, "old").c_str()), "");
  const std::string patch = Archive("patch.dat", 5, std::string(300, 'n'));
  cut(patch, std::filesystem::file_size(patch) - 4);
  EXPECT_NE(patched.Mount(patch.c_str()), "");
  EXPECT_EQ("old", OpenText(patched, "image", "bg01.png"));
  std::string source;
  pack_in in;
  ASSERT_TRUE(patched.Open(in, "image", "bg01.png", source));
  EXPECT_EQ(source, "image/bg01.png in " + (Data() / "base.dat").string());
  pack_test::WriteFile(Data() / "image" / "bg01.png", Text("loose"));
  ASSERT_TRUE(patched.Open(in, "image", "bg01.png", source));
  EXPECT_EQ(source, (Data() / "image" / "bg01.png").string());
}
