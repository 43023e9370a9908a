// The order in which a save reaches the disk. The linker routes write, fsync,
// fdatasync and rename of this program through the __wrap_ recorders below
// (see tests/game/CMakeLists.txt), which note each call of the test's thread
// while it records and forward it to the C library.
#include <gtest/gtest.h>

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/GameSaveImpl.h"
#include "log_dir.h"
#include "pack/PackStorage.h"

namespace fs = std::filesystem;

namespace {

struct call_t {
  std::string kind;   // "write", "sync" or "rename"
  std::string path;   // the file of the descriptor; rename: the old name
  std::string bytes;  // write: the bytes written; rename: the new name
};

thread_local bool recording = false;
thread_local int failSyncs = 0;  // the next so many flushes fail with EIO
std::vector<call_t> calls;

std::string PathOf(int fd) {
  char link[64], path[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = ::readlink(link, path, sizeof path - 1);
  return n < 0 ? "?" : std::string(path, static_cast<size_t>(n));
}

int Sync(int fd, int (*real)(int)) {
  if (!recording) return real(fd);
  calls.push_back({"sync", PathOf(fd), {}});
  if (failSyncs > 0) {
    --failSyncs;
    errno = EIO;
    return -1;
  }
  return real(fd);
}

}  // namespace

extern "C" {
ssize_t __real_write(int fd, const void* data, size_t size);
int __real_fsync(int fd);
int __real_fdatasync(int fd);
int __real_rename(const char* from, const char* to);

ssize_t __wrap_write(int fd, const void* data, size_t size) {
  const ssize_t n = __real_write(fd, data, size);
  if (recording && n > 0) calls.push_back({"write", PathOf(fd), std::string(static_cast<const char*>(data), n)});
  return n;
}
int __wrap_fsync(int fd) { return Sync(fd, __real_fsync); }
int __wrap_fdatasync(int fd) { return Sync(fd, __real_fdatasync); }
int __wrap_rename(const char* from, const char* to) {
  if (recording) calls.push_back({"rename", from, to});
  return __real_rename(from, to);
}
}

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new kestra_test::LogDirEnvironment);

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A save folder under a temporary folder named by its real path (as the
// descriptors report it), and a data folder with empty tables.
class SaveOrderTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kestra_saveorder_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = fs::canonical(pattern);
    fs::create_directories(root_ / "data" / "system");
    std::ofstream(root_ / "data" / "system" / "sys_memories.txt");
    std::ofstream(root_ / "data" / "system" / "sys_keywords.txt");
    sdk::pack::PackStorage::SetDataFolder((root_ / "data").string());
    fs::create_directories(root_ / "save");
  }
  void TearDown() override {
    recording = false;
    failSyncs = 0;
    calls.clear();
    sdk::pack::PackStorage::SetDataFolder("");
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  // Saves slot 3, noting the calls.
  void Save() {
    cGameSave::impl save((root_ / "save").string());
    save.Snapshot();
    calls.clear();
    recording = true;
    try {
      save.Save(3);
    } catch (...) {
      recording = false;
      throw;
    }
    recording = false;
  }
  fs::path Slot() const { return root_ / "save" / "data03.dat"; }

  fs::path root_;
};

// The bytes go whole into a temporary file beside the slot, which is flushed
// before it is renamed over the slot; the folder is flushed after the rename.
// Nothing is written to the slot's own name.
TEST_F(SaveOrderTest, BytesReachTheDiskBeforeTheName) {
  Save();
  const std::string slot = Slot().string(), folder = (root_ / "save").string();
  size_t rename = calls.size();
  for (size_t i = 0; i < calls.size(); ++i)
    if (calls[i].kind == "rename" && calls[i].bytes == slot) rename = i;
  ASSERT_LT(rename, calls.size()) << "no rename onto the slot";
  const std::string temp = calls[rename].path;
  EXPECT_EQ(fs::path(temp).parent_path(), root_ / "save");
  EXPECT_NE(temp, slot);

  std::string written;
  size_t lastWrite = 0, flush = calls.size();
  for (size_t i = 0; i < calls.size(); ++i) {
    const call_t& c = calls[i];
    if (c.kind == "write") {
      EXPECT_EQ(c.path, temp) << "a write to another file";
      EXPECT_LT(i, rename) << "a write after the rename";
      written += c.bytes;
      lastWrite = i;
    }
    if (c.kind == "sync" && c.path == temp && i > lastWrite && i < rename) flush = i;
  }
  EXPECT_EQ(written, ReadFile(Slot()));
  EXPECT_GT(written.size(), 22u);
  EXPECT_LT(flush, rename) << "the temporary file is not flushed after its last write and before the rename";
  bool folderFlushed = false;
  for (size_t i = rename + 1; i < calls.size(); ++i) folderFlushed |= calls[i].kind == "sync" && calls[i].path == folder;
  EXPECT_TRUE(folderFlushed) << "the folder is not flushed after the rename";
}

// A flush the disk refuses fails the save: the old slot stays as it was and
// no temporary file is left.
TEST_F(SaveOrderTest, RefusedFlushKeepsTheOldSlot) {
  Save();
  const std::string before = ReadFile(Slot());
  failSyncs = 1;
  EXPECT_THROW(Save(), std::runtime_error);
  EXPECT_EQ(failSyncs, 0) << "no flush before the rename";
  EXPECT_EQ(ReadFile(Slot()), before);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(root_ / "save")) names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"data03.dat"});
}

}  // namespace
