#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/Config.h"
#include "data/GameParam.h"
#include "data/GameSaveImpl.h"
#include "data/SafeFile.h"
#include "data/ServiceLinks.h"
#include "script/ScriptCommand.h"
#include "script/ScriptLogger.h"

namespace fs = std::filesystem;

namespace {

const std::string kTag = std::string("\x15") + "SaveData:KestraKestra";

void Word(const char* word, const char* params) {
  cGameParam::Instance();
  sdk::script::ScriptInvoker::Instance()->Invoke(word, params);
}

int Value(const char* expression) { return cGameParam::Instance()->Evaluate(expression); }

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

bool IsRead(const char* script, int line) {
  sdk::script::ScriptLogger log;
  log.SetScript(script);
  return log.IsRead(line);
}

// A temporary folder, the process-wide settings and links put back after
// each test, and a count of the settings being applied.
class GameSaveTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "kestra_gamesave_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    folder_ = root_ / "save";
    savedConfig_ = Config;
    savedLinks_ = cServiceLinks::Instance();
    cServiceLinks::Instance().applySoundConfig = [this] { ++applied_; };
  }
  void TearDown() override {
    Config = savedConfig_;
    cServiceLinks::Instance() = savedLinks_;
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  fs::path root_;
  fs::path folder_;
  int applied_ = 0;

private:
  cConfig savedConfig_{""};
  cServiceLinks savedLinks_;
};

TEST_F(GameSaveTest, BaseFilesWrittenAndReadBack) {
  Word("data", "G950 gs_g");
  Word("data", "F950 gs_f");
  Word("?", "$gs_g = 1234");
  Word("?", "@gs_f = 1");
  {
    sdk::script::ScriptLogger log;
    log.SetScript("gs_script");
    log.AddLine(7);
    log.Flush();
  }
  Config.readSpeed = 1;
  Config.fontName = "gs font";

  cGameSave::impl save(folder_.string());
  save.SaveBase();  // creates the folder
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"config.dat", "readed.dat", "static.dat"}));

  const std::string statics = ReadFile(folder_ / "static.dat");
  ASSERT_EQ(statics.size(), 8054u);
  EXPECT_EQ(statics.substr(0, 22), kTag);
  EXPECT_EQ(statics.substr(22, 10), "\x09ParamData");
  EXPECT_EQ(statics.substr(8032), kTag);
  for (const char* name : {"readed.dat", "config.dat"}) {
    const std::string bytes = ReadFile(folder_ / name);
    ASSERT_GT(bytes.size(), 44u) << name;
    EXPECT_EQ(bytes.substr(0, 22), kTag) << name;
    EXPECT_EQ(bytes.substr(bytes.size() - 22), kTag) << name;
  }
  EXPECT_EQ(ReadFile(folder_ / "config.dat").substr(22, 11), "\x0A" "ConfigData");

  Word("?", "$gs_g = 1");
  Word("?", "@gs_f = 0");
  Config.readSpeed = 3;
  Config.fontName = "other";
  {
    sdk::stream::buffer_io empty;  // an empty read table
    sdk::stream::WriteString(empty, "ReadData");
    empty.Write("\0\0\0\0", 4);
    empty.SetPos(0);
    sdk::script::ScriptLogger::Load(empty);
  }
  ASSERT_FALSE(IsRead("gs_script", 7));
  save.LoadBase();
  EXPECT_EQ(Value("$gs_g"), 1234);
  EXPECT_EQ(Value("@gs_f"), 1);
  EXPECT_EQ(Config.readSpeed, 1);
  EXPECT_EQ(Config.fontName, "gs font");
  EXPECT_TRUE(IsRead("gs_script", 7));
  EXPECT_EQ(applied_, 1);
}

TEST_F(GameSaveTest, OneBadFileDoesNotStopTheOthers) {
  Word("data", "G951 gb_g");
  Word("?", "$gb_g = 5");
  Config.unreadSpeed = 0;
  cGameSave::impl save(folder_.string());
  save.SaveBase();

  struct Case {
    const char* what;
    std::string (*damage)(const std::string&);
    int expectedG;  // $gb_g after loading (set to 9 before)
  };
  const Case cases[] = {
      {"opening tag", [](const std::string& s) { return "\x05" "Wrong" + s.substr(22); }, 9},
      {"closing tag", [](const std::string& s) { return s.substr(0, s.size() - 1) + "X"; }, 5},
      {"cut short", [](const std::string& s) { return s.substr(0, 4000); }, 9},
  };
  const std::string good = ReadFile(folder_ / "static.dat");
  for (const Case& c : cases) {
    WriteFile(folder_ / "static.dat", c.damage(good));
    Word("?", "$gb_g = 9");
    Config.unreadSpeed = 3;
    applied_ = 0;
    save.LoadBase();
    EXPECT_EQ(Value("$gb_g"), c.expectedG) << c.what;
    EXPECT_EQ(Config.unreadSpeed, 0) << c.what;  // "config.dat" still read
    EXPECT_EQ(applied_, 1) << c.what;
  }
}

TEST_F(GameSaveTest, NoSaveFolderStillApplies) {
  cGameSave::impl save((root_ / "nowhere").string());
  save.LoadBase();
  EXPECT_EQ(applied_, 1);
  EXPECT_FALSE(fs::exists(root_ / "nowhere"));
}

TEST_F(GameSaveTest, FailedWriteKeepsOldFile) {
  fs::create_directories(folder_);
  const fs::path path = folder_ / "config.dat";
  WriteFile(path, "old content");

  EXPECT_THROW(cGameSave::impl::WriteBaseFile(path.string(),
                                              [](sdk::stream::stream_out& out) {
                                                out.Write("partial", 7);
                                                throw std::runtime_error("writer failed");
                                              }),
               std::runtime_error);
  EXPECT_EQ(ReadFile(path), "old content");

  // The disk refuses the bytes part-way (a file size limit stands in for a
  // full disk): the old file stays whole.
  {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*savedHandler)(int) = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string big(100, 'n');
    EXPECT_THROW(WriteFileSafely(path.string(), big.data(), big.size()), std::runtime_error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, savedHandler);
  }
  EXPECT_EQ(ReadFile(path), "old content");

  // A target that cannot be replaced (a folder with content) fails cleanly.
  fs::create_directories(folder_ / "static.dat" / "inside");
  EXPECT_THROW(WriteFileSafely((folder_ / "static.dat").string(), "x", 1), std::runtime_error);
  EXPECT_TRUE(fs::is_directory(folder_ / "static.dat"));

  // SaveBase goes on past the failing file.
  cGameSave::impl save(folder_.string());
  save.SaveBase();
  EXPECT_NE(ReadFile(path), "old content");
  EXPECT_TRUE(fs::is_regular_file(folder_ / "readed.dat"));
  // No temporary file is left behind.
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"config.dat", "readed.dat", "static.dat"}));
}

TEST_F(GameSaveTest, SnapshotHoldsOnlyTheLatestRecords) {
  cGameSave::impl save(folder_.string());
  std::string script = "a long interpreter record";
  cServiceLinks::Instance().saveScript = [&](sdk::stream::stream_out& out) {
    out.Write(script.data(), static_cast<unsigned>(script.size()));
  };
  cServiceLinks::Instance().saveImage = nullptr;
  save.Snapshot();
  script = "short";
  save.Snapshot();
  EXPECT_EQ(std::string(save.ScriptSnapshot().bytes.begin(), save.ScriptSnapshot().bytes.end()),
            "short");
  EXPECT_EQ(save.ImageSnapshot().GetSize(), 0);
  EXPECT_FALSE(fs::exists(folder_));
}

}  // namespace
