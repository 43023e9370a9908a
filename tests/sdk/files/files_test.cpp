/*
 * Checks the path string helpers (drive, folder, joining, separator removal and wildcard matching)
 * with both separators and with double-byte characters whose trail byte is a backslash. It then
 * checks the filesystem helpers in a new temporary folder for each test: file and folder tests,
 * directory creation, pattern listing, listing by modification time and the program's own path.
 */
#include "files/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace sdk::files;
namespace fs = std::filesystem;
using names_t = std::vector<std::string>;

// "D:\" with a double-byte character whose trail byte is a backslash.
const std::string kTrail5C = "\x95\x5C";

// The folder is the drive plus the text through the last separator. A trailing . or .. is kept as
// folder text, as a/.. and D:. show. A UNC server and share go into the folder part with no drive.
TEST(Files, PathParts) {
  const struct {
    std::string path, drive, dir, folder;
  } cases[] = {
      {"D:\\game\\readme.txt", "D:", "\\game\\", "D:\\game\\"},
      {"readme.txt", "", "", ""},
      {"D:readme.txt", "D:", "", "D:"},
      {"D:\\", "D:", "\\", "D:\\"},
      {"\\\\server\\share\\file", "", "\\\\server\\share\\", "\\\\server\\share\\"},
      {"D:/game/file", "D:", "/game/", "D:/game/"},
      {"/usr/lib/x", "", "/usr/lib/", "/usr/lib/"},
      {"a/..", "", "a/..", "a/.."},
      {"..", "", "..", ".."},
      {"D:.", "D:", ".", "D:."},
      {"d/" + kTrail5C, "", "d/", "d/"},  // the trail byte is no separator
      {"d/" + kTrail5C + "x", "", "d/", "d/"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetDrivePart(c.path), c.drive) << c.path;
    EXPECT_EQ(GetDirPart(c.path), c.dir) << c.path;
    EXPECT_EQ(GetFolder(c.path), c.folder) << c.path;
  }
}

TEST(Files, CombineAndRemoveSeparator) {
  const struct {
    std::string folder, name, joined;
  } joins[] = {
      {"", "x", "x"},
      {"D:\\game", "x", "D:\\game/x"},
      {"D:\\game\\", "x", "D:\\game\\x"},
      {"D:\\game/", "x", "D:\\game/x"},
      {"D:\\game", "", "D:\\game/"},
      {"d\\" + kTrail5C, "x", "d\\" + kTrail5C + "/x"},
  };
  // Combine adds / only when a non-empty folder does not already end in either separator, so an
  // empty name still leaves a trailing /.
  for (const auto& c : joins) EXPECT_EQ(Combine(c.folder, c.name), c.joined) << c.folder;

  const struct {
    std::string path, removed;
  } removals[] = {
      {"", ""},
      {"D:\\", "D:"},
      {"a\\\\", "a\\"},
      {"a/", "a"},
      {"/", ""},
      {"abc", "abc"},
      {"d\\" + kTrail5C, "d\\" + kTrail5C},
  };
  // RemoveSeparator strips exactly one trailing separator, so a followed by two backslashes keeps
  // one, and a lone / becomes empty.
  for (const auto& c : removals) EXPECT_EQ(RemoveSeparator(c.path), c.removed) << c.path;
}

TEST(Files, MatchPattern) {
  const struct {
    std::string name, pattern;
    bool match;
  } cases[] = {
      {"a.dat", "*.dat", true},      {"a.dat.bak", "*.dat", false},
      {".dat", "*.dat", true},       {"data01.dat", "data??.dat", true},
      {"data1.dat", "data??.dat", false}, {"data123.dat", "data??.dat", false},
      {"DATA01.DAT", "data??.dat", false},  // letters match exactly
      {"data\xB0\xA1" "1.dat", "data??.dat", true},  // a double-byte character is one
      {"x" + kTrail5C + "y", "x?y", true},
      {"abcbcd", "*bcd", true},      {"anything", "*", true},
      {"", "*", true},               {"", "?", false},
  };
  // ? consumes one whole character, single or double byte. * retries later positions: in abcbcd
  // the first try of bcd at index 1 fails, and the match succeeds from index 3.
  for (const auto& c : cases) EXPECT_EQ(MatchPattern(c.name, c.pattern), c.match) << c.name;
}

class FilesDir : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kestra_files_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Dir() const { return dir_.string(); }
  // A nonzero seconds value sets both access and modification time to that many seconds after the
  // epoch, which gives ListFilesByTime its order. A value of 0 keeps the current time.
  void Touch(const std::string& name, long seconds = 0) const {
    std::ofstream(dir_ / name) << name;
    if (seconds) {
      const timespec times[2] = {{seconds, 0}, {seconds, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, (dir_ / name).c_str(), times, 0), 0);
    }
  }

  fs::path dir_;
};

TEST_F(FilesDir, FileAndFolderTests) {
  Touch("f.txt");
  EXPECT_TRUE(IsDirectory(Dir()));
  // A trailing separator of either kind still names the folder.
  EXPECT_TRUE(IsDirectory(Dir() + "/"));
  EXPECT_TRUE(IsDirectory(Dir() + "\\"));
  EXPECT_FALSE(IsFile(Dir()));
  EXPECT_TRUE(IsFile(Combine(Dir(), "f.txt")));
  EXPECT_FALSE(IsDirectory(Combine(Dir(), "f.txt")));
  EXPECT_FALSE(IsFile(Combine(Dir(), "none")));
  EXPECT_FALSE(IsDirectory(Combine(Dir(), "none")));
  EXPECT_TRUE(IsDirectory("/"));
  EXPECT_FALSE(IsFile(""));
  EXPECT_FALSE(IsDirectory(""));
}

TEST_F(FilesDir, MakeDirectories) {
  const std::string deep = Dir() + "\\game\\save\\";
  // MakeDirectories creates every missing level and succeeds when the folder already exists,
  // unlike MakeDirectory.
  EXPECT_TRUE(MakeDirectories(deep));
  EXPECT_TRUE(fs::is_directory(dir_ / "game" / "save"));
  EXPECT_TRUE(MakeDirectories(deep));  // exists already
  EXPECT_FALSE(MakeDirectory(Dir() + "/game"));  // one level, existing: fails
  EXPECT_TRUE(MakeDirectory(Dir() + "/one/"));

  std::ofstream(dir_ / "file") << "x";
  // A file in the path makes the call fail without creating anything below it.
  EXPECT_FALSE(MakeDirectories(Dir() + "/file/below"));
  EXPECT_FALSE(fs::exists(dir_ / "file" / "below"));

  // The climb ends at paths without a parent.
  EXPECT_TRUE(MakeDirectories("/"));
  EXPECT_FALSE(MakeDirectories(""));
  EXPECT_TRUE(MakeDirectories("\\"));
  EXPECT_FALSE(MakeDirectories(Dir() + "/a/.."));
}

TEST_F(FilesDir, ListFilesSelectsMatchingFilesAndAppends) {
  for (const char* name : {"data01.dat", "data1.dat", "data123.dat", "other.txt", "data99.dat"})
    Touch(name);
  fs::create_directory(dir_ / "data02.dat");  // a folder never appears
  // ListFiles appends to the vector instead of clearing it. Its order is not fixed, so only the
  // new entries are sorted.
  names_t out = {"kept"};
  ListFiles(out, Dir(), "data??.dat");
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0], "kept");
  std::sort(out.begin() + 1, out.end());
  EXPECT_EQ(out, (names_t{"kept", "data01.dat", "data99.dat"}));

  names_t unchanged = {"a"};
  ListFiles(unchanged, Dir(), "*.none");
  // No match and a missing folder both leave the vector as it was.
  ListFiles(unchanged, Dir() + "/missing", "*");
  ListFilesByTime(unchanged, Dir() + "/missing", "*");
  EXPECT_EQ(unchanged, names_t{"a"});
}

TEST_F(FilesDir, ListFilesByTimeIsNewestFirstAndStable) {
  Touch("data03.dat", 3000);
  Touch("data01.dat", 1000);
  Touch("data02.dat", 2000);
  Touch("tie_a.dat", 500);
  Touch("tie_b.dat", 500);
  Touch("tie_c.dat", 500);
  fs::create_directory(dir_ / "data04.dat");

  names_t newest = {"kept"};
  // The newest modification time comes first, and the folder named data04.dat is left out.
  ListFilesByTime(newest, Dir(), "data??.dat");
  EXPECT_EQ(newest, (names_t{"kept", "data03.dat", "data02.dat", "data01.dat"}));

  names_t listed, by_time;
  ListFiles(listed, Dir(), "tie_*");
  ListFilesByTime(by_time, Dir(), "tie_*");
  EXPECT_EQ(by_time, listed);  // equal times keep the listing order
  EXPECT_EQ(by_time.size(), 3u);
}

TEST(Files, ModulePath) {
  const std::string path = GetModulePath();
  const std::string folder = GetModuleFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(path.compare(0, folder.size(), folder), 0);
  EXPECT_TRUE(IsFile(path));
  EXPECT_TRUE(IsDirectory(folder));
  // The module path must be the file /proc/self/exe resolves to, and its folder must end with /.
  EXPECT_EQ(fs::path(path), fs::canonical("/proc/self/exe"));
}

}  // namespace
