/*
 * Tests sdk::stream::file_in and file_out against real files in a per-test temporary folder. A
 * failing call throws a runtime_error naming the outer check. It also logs an ERROR record with
 * the inner check, the errno value, its strerror text and the path, and that record is checked
 * only when no debugger is attached. The tests also cover position bounds, short reads,
 * create-or-truncate, backslash paths, exclusive writers, the 2 GiB limit and refusal of anything
 * but regular files.
 */
#include "stream/StreamFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>

#include "log_dir.h"
#include "debug/LogStream.h"

namespace {

using sdk::stream::file_in;
using sdk::stream::file_out;
namespace fs = std::filesystem;

// Registered during static initialization, so gtest sets it up before any test runs.
const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new kestra_test::LogDirEnvironment);

class StreamFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kestra_file_XXXXXX").string();
    // mkdtemp fills in XXXXXX with a unique name, so each test gets its own folder, which TearDown
    // removes.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }
  void Put(const std::string& name, const std::string& content) const {
    // The temporary ofstream closes at the end of the statement, so the file is complete when Put
    // returns.
    std::ofstream(dir_ / name, std::ios::binary) << content;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
};

template <class F>
std::string ErrorOf(F f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

// The last `n` bytes of the log.
std::string LogTail(std::size_t n) {
  const std::string log = kestra_test::ReadLogFile();
  // Returns the whole log when it is shorter than n.
  return log.size() < n ? log : log.substr(log.size() - n);
}

TEST_F(StreamFile, MissingFileIsLoggedAndReported) {
  const std::string path = PathOf("missing.dat");
  EXPECT_EQ(ErrorOf([&] { file_in f(path.c_str()); }), "stream_file::OpenRead:55");
  if (sdk::debug::IsDebuggerPresent()) return;
  const std::string record =
      "ERROR: sdk::debug::windows_error(stream_file::impl::OpenRead:75)\n"
      "\tERROR CODE : 2 (0x00000002)\n"
      "\tDESCRIPTION: No such file or directory\n"
      "\tFILE_PATH: " + path + "\n";
  // The record must be the very last thing logged, so the tail of exactly its length is compared.
  EXPECT_EQ(LogTail(record.size()), record);
}

// Each failing call logs the inner error with its code and the path, then
// throws the outer text.
TEST_F(StreamFile, InnerErrorsAreLoggedWithCodeAndPath) {
  Put("ten", "0123456789");
  const std::string ten = PathOf("ten");
  const std::string missing = PathOf("no/such/folder");
  file_in in(ten.c_str());
  file_out out(PathOf("out").c_str());
  const struct {
    std::function<void()> provoke;
    const char* outer;
    const char* inner;
    int code;
    std::string path;
  } cases[] = {
      {[&] { in.Seek(-1); }, "stream_file::Seek:60", "stream_file::impl::Seek:131", EINVAL, ten},
      {[&] { in.SetPos(1); in.Seek(INT_MAX); }, "stream_file::Seek:60",
       "stream_file::impl::Seek:131", EOVERFLOW, ten},
      {[&] { in.SetPos(-1); }, "stream_file::SetPos:61", "stream_file::impl::SetPos:142", EINVAL,
       ten},
      {[&] { file_out f(missing.c_str()); }, "stream_file::OpenWrite:56",
       "stream_file::impl::OpenWrite:88", ENOENT, missing},
      {[&] { out.SetPos(INT_MAX); out.Write("b", 1); }, "file_out::Write:63",
       "stream_file::impl::Write:164", EFBIG, PathOf("out")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorOf(c.provoke), c.outer) << c.inner;
    if (sdk::debug::IsDebuggerPresent()) continue;
    char code[32];
    // The code is shown in decimal and as eight hex digits, e.g. 2 gives "2 (0x00000002)", as in
    // the record above.
    std::snprintf(code, sizeof code, "%d (0x%08X)", c.code, static_cast<unsigned>(c.code));
    const std::string record = std::string("ERROR: sdk::debug::windows_error(") + c.inner +
                               ")\n\tERROR CODE : " + code +
                               "\n\tDESCRIPTION: " + std::strerror(c.code) +
                               "\n\tFILE_PATH: " + c.path + "\n";
    EXPECT_EQ(LogTail(record.size()), record) << c.inner;
  }
  // The Seek cases ran after SetPos(1), and neither failure moved the position.
  EXPECT_EQ(in.GetPos(), 1);  // a refused move keeps the position
  // The refused write at INT_MAX left the output file empty.
  EXPECT_EQ(out.GetSize(), 0);
}

TEST_F(StreamFile, ShortReadIsAnErrorAndKeepsThePosition) {
  Put("ten", "0123456789");
  file_in f(PathOf("ten").c_str());
  EXPECT_EQ(f.GetSize(), 10);
  char buffer[16];
  std::memset(buffer, '#', sizeof buffer);
  // Asking for 16 of 10 bytes fails as a whole and does not move the position.
  EXPECT_EQ(ErrorOf([&] { f.Read(buffer, 16); }), "file_in::Read:62");
  EXPECT_EQ(f.GetPos(), 0);
  f.Read(buffer, 10);
  EXPECT_EQ(std::string(buffer, 10), "0123456789");
  EXPECT_EQ(f.GetRemain(), 0);
  EXPECT_EQ(ErrorOf([&] { f.Read(buffer, 1); }), "file_in::Read:62");
  // A zero-byte read at the end succeeds.
  f.Read(buffer, 0);
  if (!sdk::debug::IsDebuggerPresent()) {
    EXPECT_NE(LogTail(200).find("stream_file::impl::Read:153)\n\tERROR CODE : "), std::string::npos);
  }
}

TEST_F(StreamFile, Positions) {
  Put("ten", "0123456789");
  file_in f(PathOf("ten").c_str());
  EXPECT_EQ(ErrorOf([&] { f.SetPos(-1); }), "stream_file::SetPos:61");
  f.SetPos(100);  // past the end is allowed
  // GetRemain is size minus position, so past the end it goes negative: 10 - 100 = -90.
  EXPECT_EQ(f.GetRemain(), -90);
  // From 100, Seek(-101) would reach -1, and Seek(INT_MAX) overflows the int range.
  EXPECT_EQ(ErrorOf([&] { f.Seek(-101); }), "stream_file::Seek:60");
  EXPECT_EQ(ErrorOf([&] { f.Seek(INT_MAX); }), "stream_file::Seek:60");
  EXPECT_EQ(f.GetPos(), 100);
  // 100 - 96 = 4, so the next byte read is '4'.
  f.Seek(-96);
  char c;
  f.Read(&c, 1);
  EXPECT_EQ(c, '4');

  file_in copy = f;  // copies share the file position
  copy.Read(&c, 1);
  // The copy read the byte at 5, which moved f to 6 as well.
  EXPECT_EQ(f.GetPos(), 6);
}

TEST_F(StreamFile, WriteCreatesOrTruncatesAndPathsMayUseBackslashes) {
  Put("old", "previous content");
  {
    file_out f(PathOf("old").c_str());
    EXPECT_EQ(Get("old"), "");  // emptied at once
    f.Write("new", 3);
    EXPECT_EQ(f.GetSize(), 3);
  }
  EXPECT_EQ(Get("old"), "new");

  fs::create_directory(dir_ / "sub");
  // Backslash separators reach the same file as "sub/made.dat" does, as Get confirms.
  const std::string windows_style = dir_.string() + "\\sub\\made.dat";
  { file_out f(windows_style.c_str()); f.Write("x", 1); }
  EXPECT_EQ(Get("sub/made.dat"), "x");
  file_in back(windows_style.c_str());
  EXPECT_EQ(back.GetSize(), 1);

  EXPECT_EQ(ErrorOf([&] { file_out f(PathOf("no/such/folder").c_str()); }),
            "stream_file::OpenWrite:56");
}

TEST_F(StreamFile, WriterSharesWithNobody) {
  Put("shared", "abc");
  {
    file_out writer(PathOf("shared").c_str());
    // While a writer is open, neither a reader nor a second writer may open the file.
    EXPECT_EQ(ErrorOf([&] { file_in f(PathOf("shared").c_str()); }), "stream_file::OpenRead:55");
    EXPECT_EQ(ErrorOf([&] { file_out f(PathOf("shared").c_str()); }), "stream_file::OpenWrite:56");
    writer.Write("z", 1);
  }
  file_in reader(PathOf("shared").c_str());
  file_in second(PathOf("shared").c_str());  // readers share
  // A writer cannot take a file that is being read, and leaves it untouched.
  EXPECT_EQ(ErrorOf([&] { file_out f(PathOf("shared").c_str()); }), "stream_file::OpenWrite:56");
  EXPECT_EQ(Get("shared"), "z");
}

TEST_F(StreamFile, FilesOf2GiBAreRefused) {
  {
    const int fd = ::open(PathOf("big").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 0x80000000LL), 0);  // sparse: takes no space
    ::close(fd);
  }
  // A file of exactly 0x80000000 bytes, one past INT_MAX, is refused when opened.
  EXPECT_EQ(ErrorOf([&] { file_in f(PathOf("big").c_str()); }), "stream_file::OpenRead:55");

  file_out out(PathOf("growing").c_str());
  out.SetPos(INT_MAX - 1);
  // Writing at INT_MAX - 1 makes the size INT_MAX, so the next byte would reach 2 GiB and is
  // refused.
  out.Write("a", 1);  // the last byte below 2 GiB
  EXPECT_EQ(ErrorOf([&] { out.Write("b", 1); }), "file_out::Write:63");
  EXPECT_EQ(out.GetSize(), INT_MAX);
}

TEST_F(StreamFile, OnlyRegularFilesOpen) {
  // A directory cannot be opened for reading or writing.
  EXPECT_EQ(ErrorOf([&] { file_in f(dir_.c_str()); }), "stream_file::OpenRead:55");
  EXPECT_EQ(ErrorOf([&] { file_out f(dir_.c_str()); }), "stream_file::OpenWrite:56");
  // A pipe with no other end must not hang the open.
  ASSERT_EQ(::mkfifo(PathOf("pipe").c_str(), 0600), 0);
  EXPECT_EQ(ErrorOf([&] { file_in f(PathOf("pipe").c_str()); }), "stream_file::OpenRead:55");
  EXPECT_EQ(ErrorOf([&] { file_out f(PathOf("pipe").c_str()); }), "stream_file::OpenWrite:56");
}

}  // namespace
