/*
 * Packs folder trees with the packer and reads them back through PackFile, walks the raw index
 * bytes to check how names are front-coded, checks that refused folders leave an existing output
 * file untouched, and runs the command-line tool to check its exit statuses. Each test works in
 * its own TempDir folders, which are removed with their content when they go out of scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "PackWriter.h"
#include "pack/PackFile.h"
#include "pack_test_util.h"
#include "strings/CodePage.h"

using pack_test::Bytes;
using pack_test::Content;
using pack_test::Text;
using sdk::pack::pack_in;
using sdk::pack::PackFile;

namespace {

typedef std::vector<unsigned char> bytes_t;

// Counts only the regular files directly inside the folder, without recursing; the tests expect
// exactly 1, the output archive itself.
std::size_t CountFiles(const std::filesystem::path& folder) {
  std::size_t n = 0;
  for (auto& e : std::filesystem::directory_iterator(folder)) n += e.is_regular_file();
  return n;
}

}  // namespace

// A folder tree packed and read back: every size around the padding and the
// readers' and writer's piece sizes, nested folders, names beyond ASCII
// (UTF-8 on disk, CP936 in the archive).
TEST(Packer, FolderRoundTrip) {
  pack_test::TempDir src, out;
  // The sizes sit just below, at and above multiples of 4 and 1024, plus one past 256 KiB and one
  // past 1 MiB.
  const std::size_t sizes[] = {1, 2, 3, 4, 5, 1023, 1024, 1025, 256 * 1024 + 7, (1 << 20) + 3};
  std::vector<std::pair<std::string, bytes_t>> files;  // "dir|name" (CP936) -> content
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    const std::string name = "f" + std::to_string(i) + ".bin";
    // The salt i + 1 gives each file different bytes, so a mixed-up entry would fail the
    // comparison.
    files.push_back({"image/back|" + name, Bytes(sizes[i], static_cast<std::uint32_t>(i + 1))});
  }
  files.push_back({"script|start.txt", Text("label")});
  // Keys hold names in CP936, as the archive stores them; ToUtf8 turns them back into UTF-8 only
  // for the paths on disk.
  files.push_back({"script|" + sdk::strings::FromUtf8("数据.txt"), Text("cjk")});
  files.push_back({sdk::strings::FromUtf8("图像") + "|_z.png", Text("underscore")});
  for (const auto& [key, content] : files) {
    // The key is split at its first '|'; folder names contain '/', never '|'.
    const std::string dir = key.substr(0, key.find('|')), name = key.substr(key.find('|') + 1);
    pack_test::WriteFile(src.path() / sdk::strings::ToUtf8(dir) / sdk::strings::ToUtf8(name), content);
  }

  packer::PackFolder(src.path(), out.path() / "g.dat", 4242);
  PackFile pack;
  ASSERT_TRUE(pack.Open(out.str("g.dat").c_str()));
  EXPECT_EQ(4242u, pack.GetVersion());
  for (const auto& [key, content] : files) {
    SCOPED_TRACE(sdk::strings::ToUtf8(key));
    const std::string dir = key.substr(0, key.find('|')), name = key.substr(key.find('|') + 1);
    pack_in in;
    ASSERT_TRUE(pack.Read(in, dir.c_str(), name.c_str()));
    EXPECT_EQ(content, Content(in));
    // The stream's buffer is a multiple of 4 long even for content of 1, 3 or 5 bytes.
    EXPECT_EQ(0u, in.buffer.size() % 4);
  }
  EXPECT_EQ(1u, CountFiles(out.path())) << "no temporary file is left";
}

// Names are front-coded against the previous name of the same directory: keep
// is the common prefix, always below the total.
TEST(Packer, FrontCoding) {
  using packer::MakeEntry;
  const std::vector<packer::Directory> dirs = {
      {"image", {MakeEntry("bg01.png", Text("1")), MakeEntry("bg02.png", Text("2")), MakeEntry("bg0", Text("3")),
                 MakeEntry("bg0x", Text("4")), MakeEntry("c", Text("5"))}},
      {"se", {MakeEntry("bg01.png", Text("6"))}},
  };
  const bytes_t index = packer::BuildIndex(dirs);
  // Walk the index: per entry (keep, total, tail).
  std::vector<std::tuple<int, int, std::string>> seen;
  // The walk skips the index's first four bytes.
  std::size_t p = 4;
  for (int d = 0; d < 2; ++d) {
    // A directory name is a length byte followed by that many bytes.
    p += 1 + index[p];
    // Only the low two bytes of the four-byte count are read, which is enough for the counts of 5
    // and 1 here.
    const std::uint32_t count = index[p] | index[p + 1] << 8;
    p += 4;
    for (std::uint32_t i = 0; i < count; ++i) {
      const int keep = index[p], total = index[p + 1];
      seen.emplace_back(keep, total, std::string(index.begin() + p + 2, index.begin() + p + 2 + (total - keep)));
      // After the tail come 4 more bytes per entry, which the walk skips.
      p += 2 + (total - keep) + 4;
    }
  }
  // The walk must end exactly at the index's last byte, with nothing left over.
  EXPECT_EQ(index.size(), p);
  // "bg02.png" after "bg01.png" keeps 3 ("bg0") and adds "2.png". "bg0" after it shares 3 bytes,
  // but keep must stay below the total of 3, so it keeps 2 and adds "0". The directory "se" starts
  // again from keep 0.
  const std::vector<std::tuple<int, int, std::string>> expected = {
      {0, 8, "bg01.png"}, {3, 8, "2.png"}, {2, 3, "0"}, {3, 4, "x"}, {0, 1, "c"}, {0, 8, "bg01.png"}};
  EXPECT_EQ(expected, seen);
}

// Folders the packer refuses with a clear error, leaving an older archive as it was.
TEST(Packer, RefusesBadFolders) {
  const struct {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  } cases[] = {
      {"file at the top", [](auto& s) { pack_test::WriteFile(s / "top.txt", Text("x")); }},
      {"empty file", [](auto& s) { pack_test::WriteFile(s / "d" / "e.txt", {}); }},
      {"names equal but for case",
       [](auto& s) { pack_test::WriteFile(s / "d" / "A.txt", Text("1")); pack_test::WriteFile(s / "d" / "a.txt", Text("2")); }},
      {"folders equal but for case",
       [](auto& s) { pack_test::WriteFile(s / "Img" / "a.txt", Text("1")); pack_test::WriteFile(s / "img" / "b.txt", Text("2")); }},
      {"directory name over 255 bytes",
       [](auto& s) { pack_test::WriteFile(s / std::string(200, 'a') / std::string(60, 'b') / "c.txt", Text("1")); }},
      {"name without CP936 spelling", [](auto& s) { pack_test::WriteFile(s / "d" / "\xF0\x9F\x98\x80.txt", Text("1")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pack_test::TempDir src, out;
    pack_test::WriteFile(src.path() / "ok" / "fine.txt", Text("fine"));
    c.make(src.path());
    // The old archive is written first, so the checks below show that a refused pack neither
    // overwrites it nor leaves a second file beside it.
    pack_test::WriteFile(out.path() / "g.dat", Text("old archive"));
    EXPECT_THROW(packer::PackFolder(src.path(), out.path() / "g.dat", 1), std::runtime_error);
    EXPECT_EQ(Text("old archive"), pack_test::ReadFile(out.path() / "g.dat"));
    EXPECT_EQ(1u, CountFiles(out.path()));
  }
}

// The command line: kestra-pack <folder> <out.dat> <version>.
TEST(Packer, CommandLine) {
  pack_test::TempDir src, out;
  pack_test::WriteFile(src.path() / "d" / "a.txt", Text("abc"));
  auto run = [&](const std::string& args) {
    const int status = std::system((std::string(KESTRA_PACK_EXE) + " " + args + " 2>/dev/null").c_str());
    // A run ended by a signal reports -1, which matches none of the expected statuses.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const std::string target = out.str("g.dat");
  // 4294967295 is the largest 32-bit version; the bad versions below, and a missing argument, give
  // status 2, and a missing source folder gives 1.
  EXPECT_EQ(0, run(src.str() + " " + target + " 4294967295"));
  PackFile pack;
  ASSERT_TRUE(pack.Open(target.c_str()));
  EXPECT_EQ(4294967295u, pack.GetVersion());
  for (const char* bad : {"4294967296", "-1", "12x", "", "0x10"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(2, run(src.str() + " " + target + " '" + bad + "'"));
  }
  EXPECT_EQ(2, run(src.str()));
  EXPECT_EQ(1, run(out.str("missing") + " " + target + " 1"));
}
