#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <pthread.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Question.h"
#include "core/SystemCommand.h"
#include "data/Config.h"
#include "data/GameParam.h"
#include "data/GameSaveImpl.h"
#include "data/LogData.h"
#include "data/SafeFile.h"
#include "data/SaveData.h"
#include "data/ServiceLinks.h"
#include "debug/LogStream.h"
#include "files/Files.h"
#include "graphic/ImageCodec.h"
#include "pack/PackStorage.h"
#include "scene/ImageView.h"
#include "script/ScriptCommand.h"
#include "script/ScriptLogger.h"
#include "sound/SilentSound.h"
#include "stream/StreamFile.h"
#include "stream/StreamMemory.h"
#include "../../support/log_dir.h"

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

  // A target that cannot be replaced (a folder with content) fails cleanly,
  // and its record names the file.
  fs::create_directories(folder_ / "static.dat" / "inside");
  sdk::debug::log_stream().flush();
  const size_t logged = kestra_test::ReadLogFile().size();
  EXPECT_THROW(WriteFileSafely((folder_ / "static.dat").string(), "x", 1), std::runtime_error);
  EXPECT_TRUE(fs::is_directory(folder_ / "static.dat"));
  if (!sdk::debug::IsDebuggerPresent()) {
    sdk::debug::log_stream().flush();
    EXPECT_EQ(kestra_test::ReadLogFile().substr(logged),
              "ERROR: std::runtime_error(WriteFileSafely(Is a directory))\n\tFILE_PATH: " +
                  (folder_ / "static.dat").string() + "\n\n");
  }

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

// ---- save files ----

namespace {

// The most memory held at once by this thread, above where it stood at the
// start, while a function runs; -1 where the allocator cannot be watched.
// Other threads (sound workers, media threads left by earlier tests in the
// same process) are not counted.
#if defined(__SANITIZE_ADDRESS__)
}  // namespace
// The address sanitizer's allocator hooks.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
extern "C" size_t __sanitizer_get_allocated_size(const volatile void* p);
namespace {

std::atomic<bool> g_watching{false};
std::atomic<pthread_t> g_watched{};
std::atomic<long long> g_live{0};
std::atomic<long long> g_peak{0};

bool Watched() { return g_watching && pthread_equal(pthread_self(), g_watched.load()); }

void OnMalloc(const volatile void*, size_t size) {
  if (!Watched()) return;
  const long long now = g_live += static_cast<long long>(size);
  long long peak = g_peak;
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}
void OnFree(const volatile void* p) {
  if (Watched()) g_live -= static_cast<long long>(__sanitizer_get_allocated_size(p));
}

template <typename F>
long long PeakAllocation(F run) {
  static const bool hooked = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  if (!hooked) return -1;
  g_live = 0;
  g_peak = 0;
  g_watched = pthread_self();
  g_watching = true;
  run();
  g_watching = false;
  return g_peak;
}
#else
template <typename F>
long long PeakAllocation(F run) {
  run();
  return -1;
}
#endif

// The sound manager of the tests: writes a known "SoundData" record and
// checks that a load hands it back whole, after stopping every channel.
class SoundRecorder : public cSilentSound {
public:
  static const std::string& Record() {
    static const std::string record = std::string("\x09SoundData\x08" "bgm_park") + std::string("\x64\0\0\0", 4) +
                                      std::string("\0\0\0\0\0", 5) + "\x07se_rain" + std::string("\x37\0\0\0", 4);
    return record;
  }
  SoundRecorder() { cSoundAction::Install(this); }
  ~SoundRecorder() { cSoundAction::Install(nullptr); }
  void StopAll() override { calls += "stop "; }
  void Save(sdk::stream::stream_out& out) override {
    out.Write(Record().data(), static_cast<unsigned>(Record().size()));
  }
  void Load(sdk::stream::stream_in& in) override {
    std::string bytes(static_cast<size_t>(in.GetRemain()), '\0');
    in.Read(bytes.data(), static_cast<unsigned>(bytes.size()));
    calls += bytes == Record() ? "load " : "other record ";
  }
  std::string calls;
};

std::string Bytes(const sdk::stream::buffer_io& io) { return std::string(io.bytes.begin(), io.bytes.end()); }

// The blocks of a save file, read apart from the code under test.
std::vector<std::string> BlocksOf(const std::string& file) {
  std::vector<std::string> blocks;
  size_t at = 22;
  for (int i = 0; i < 6 && at + 4 <= file.size(); ++i) {
    const size_t n = (size_t(uint8_t(file[at])) << 24) | (size_t(uint8_t(file[at + 1])) << 16) |
                     (size_t(uint8_t(file[at + 2])) << 8) | size_t(uint8_t(file[at + 3]));
    blocks.push_back(file.substr(at + 4, n));
    at += 4 + n;
  }
  return blocks;
}

// A save file of these blocks, written apart from the code under test.
std::string FileOf(const std::vector<std::string>& blocks) {
  std::string file = kTag;
  for (const std::string& block : blocks) {
    const uint32_t n = static_cast<uint32_t>(block.size());
    file += {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    file += block;
  }
  return file + kTag;
}

// A save folder and a data folder with the two tables; the variables, chapter,
// backlog, scene and links as they were are put back afterwards. The
// interpreter is a stand-in: its record is 300 bytes of the letter S, and a
// load hands the record to `loadedScript`.
class SaveFileTest : public GameSaveTest {
protected:
  void SetUp() override {
    GameSaveTest::SetUp();
    fs::create_directories(root_ / "data" / "system");
    fs::create_directories(root_ / "data" / "image" / "back");
    sdk::pack::PackStorage::SetDataFolder((root_ / "data").string());
    std::ofstream(root_ / "data" / "system" / "sys_memories.txt") << "sf_walks lake x\n";
    std::ofstream(root_ / "data" / "system" / "sys_keywords.txt") << "sf_walks k\n";
    sdk::graphic::Image room(sdk::graphic::BGR, 40, 30);
    sdk::stream::file_out png((root_ / "data" / "image" / "back" / "sf_room.png").string().c_str());
    sdk::graphic::Save(room, png);

    cGameParam::Instance()->Save(savedParam_);
    cImageView::Instance();  // links its records
    cServiceLinks& links = cServiceLinks::Instance();
    links.saveImage = [](sdk::stream::stream_out& out) { cImageView::Instance()->Save(out); };
    links.decodeImage = [](sdk::stream::stream_in& in) { return cImageView::Instance()->Decode(in); };
    links.saveScript = [](sdk::stream::stream_out& out) { out.Write(std::string(300, 'S').data(), 300); };
    links.loadScript = [this](sdk::stream::stream_in& in) {
      if (refuseScript_) throw std::runtime_error("script refused");
      loadedScript_.assign(static_cast<size_t>(in.GetRemain()), '\0');
      in.Read(loadedScript_.data(), static_cast<unsigned>(loadedScript_.size()));
    };
    try {
      Word("data", "L990 sf_walks");
    } catch (const std::exception&) {
    }
    cLogData::Instance()->Clear();
  }
  void TearDown() override {
    savedParam_.SetPos(0);
    cGameParam::Instance()->Load(savedParam_);
    cLogData::Instance()->Clear();
    cImageView::Instance()->Clear();
    sdk::pack::PackStorage::SetDataFolder("");
    GameSaveTest::TearDown();
  }

  // Puts the game into a state numbered n.
  static void Play(int n) {
    cGameParam::Instance()->Set("sf_walks", n);
    sdk::script::ScriptInvoker::Instance()->Invoke("chapter", ("chapter " + std::to_string(n)).c_str());
    cLogData::Instance()->Add(message_t{"mei", "", "", "page " + std::to_string(n)});
    cImageView::Instance()->Assign(0, n % 2 ? "sf_room" : "");
    cImageView::Instance()->MovePos(0, n, 0);
  }
  // The game's state as one text: variables, scene and every backlog entry.
  static std::string State() {
    sdk::stream::buffer_io io;
    cGameParam::Instance()->Save(io);
    cImageView::Instance()->Save(io);
    std::string text = Bytes(io);
    for (int i = 0; i < cLogData::Instance()->Count(); ++i) {
      message_t m;
      cLogData::Instance()->Get(i, m);
      text += "|" + m.text;
    }
    return text;
  }
  // The state without the newest backlog entry, which a save leaves out.
  static std::string StateAsSaved() {
    const std::string state = State();
    return state.substr(0, state.rfind('|'));
  }

  SoundRecorder sound_;
  sdk::stream::buffer_io savedParam_;
  std::string loadedScript_;
  bool refuseScript_ = false;
};

TEST_F(SaveFileTest, ExportedFileHoldsSixBlocksAndLoadsBack) {
  Play(1);
  Play(3);
  cSaveData created;
  created.Create();
  cGameSave::impl save(folder_.string());
  save.Snapshot();
  // The turn's page, which a load shows again.
  cLogData::Instance()->Add(message_t{"mei", "", "", "on screen"});
  fs::create_directories(root_ / "export");
  const fs::path path = root_ / "export" / "game.sav";
  save.SaveData(path.string().c_str());
  EXPECT_TRUE(fs::is_directory(folder_));  // the save folder is made too
  const std::string saved = StateAsSaved();

  const std::string file = ReadFile(path);
  const std::vector<std::string> blocks = BlocksOf(file);
  ASSERT_EQ(blocks.size(), 6u);
  size_t total = 68;
  for (const std::string& block : blocks) total += block.size();
  EXPECT_EQ(file.size(), total);
  EXPECT_EQ(file.substr(0, 22), kTag);
  EXPECT_EQ(file.substr(file.size() - 22), kTag);
  EXPECT_EQ(blocks[0].substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(blocks[1].substr(0, 10), "\x09ParamData");
  const size_t scriptAt = 22 + 4 + blocks[0].size() + 4 + blocks[1].size();
  EXPECT_EQ(file.substr(scriptAt, 4), std::string("\0\0\x01\x2c", 4));  // 300, most significant first
  EXPECT_EQ(blocks[2], std::string(300, 'S'));
  EXPECT_EQ(blocks[3], Bytes(save.ImageSnapshot()));
  EXPECT_EQ(blocks[4], SoundRecorder::Record());
  EXPECT_EQ(blocks[5].substr(0, 8), "\x07LogData");

  cSaveData info;
  ASSERT_TRUE(cGameSave::impl::GetSaveInfo(path.string().c_str(), info));
  EXPECT_EQ(info.chapter, "chapter 3");
  EXPECT_EQ(info.date, created.date);
  EXPECT_TRUE(info.memoriesSeen[0]);
  EXPECT_EQ(info.keywordCount, 1);
  EXPECT_EQ(info.thumbnail.Width(), 276);

  Play(4);
  save.Snapshot();
  ASSERT_TRUE(State() != saved);
  save.LoadData(path.string().c_str());
  EXPECT_TRUE(State() == saved);
  EXPECT_EQ(cGameParam::Instance()->Evaluate("sf_walks"), 3);
  EXPECT_EQ(loadedScript_, std::string(300, 'S'));
  EXPECT_EQ(sound_.calls, "stop load ");
  // The snapshot is now the loaded records, so a save straight away writes
  // them again.
  EXPECT_EQ(Bytes(save.ImageSnapshot()), blocks[3]);

  // Bytes after the closing tag are never read.
  WriteFile(path, file + "trailing");
  Play(5);
  save.LoadData(path.string().c_str());
  EXPECT_TRUE(State() == saved);
}

TEST_F(SaveFileTest, DamagedFileChangesNothing) {
  cGameSave::impl save(folder_.string());
  Play(1);
  save.Snapshot();
  save.Save(7);
  const fs::path path = folder_ / "data07.dat";
  const std::string good = ReadFile(path);
  const std::vector<std::string> blocks = BlocksOf(good);
  const size_t paramAt = 22 + 4 + blocks[0].size();

  auto replaced = [&](size_t at, const std::string& bytes) {
    std::string damaged = good;
    damaged.replace(at, bytes.size(), bytes);
    return damaged;
  };
  auto withBlock = [&](int index, const std::string& block) {
    std::vector<std::string> b = blocks;
    b[static_cast<size_t>(index)] = block;
    return FileOf(b);
  };
  std::string image;
  {
    sdk::stream::buffer_io io;
    sdk::stream::WriteString(io, "ImageData");
    sdk::stream::WriteString(io, "");
    for (int i = 0; i < 20; ++i) {
      sdk::stream::WriteString(io, i == 0 ? "sf_room" : i == 5 ? "../back/sf_room" : "");
      io.Write("\0\0\0\0\0\0\0\0", 8);
    }
    image = Bytes(io);
  }
  std::string sound = SoundRecorder::Record();
  sound.replace(1 + 9 + 1, 8, "../a/bgm");

  struct case_t {
    const char* what;
    std::string file;
    bool refuseScript;
  } cases[] = {
      {"another tag", "\x15SaveData:KestraKestrb" + good.substr(22), false},
      {"length 0xFFFFFFFF", replaced(paramAt, "\xff\xff\xff\xff"), false},
      {"closing tag", good.substr(0, good.size() - 1) + "b", false},
      {"a record of the wrong kind", withBlock(1, blocks[5]), false},
      {"the interpreter refuses its record", good, true},
      {"a picture outside its folder", withBlock(3, image), false},
      {"a sound outside its folder", withBlock(4, sound), false},
  };
  // Cut at every block's length, inside it, and at a stride between.
  std::vector<case_t> all(std::begin(cases), std::end(cases));
  std::set<size_t> cuts = {0, 1, 21, 22, 23, good.size() - 22, good.size() - 1};
  for (size_t size = 0; size < good.size(); size += 97) cuts.insert(size);
  for (size_t at = 22, i = 0; i < blocks.size(); at += 4 + blocks[i].size(), ++i)
    for (size_t size : {at, at + 2, at + 4, at + 5, at + 4 + blocks[i].size() / 2}) cuts.insert(size);
  for (size_t size : cuts) all.push_back({"cut", good.substr(0, size), false});

  Play(2);
  save.Snapshot();
  const std::string state = State();
  const std::string snapshot = Bytes(save.ImageSnapshot());
  const std::string paramSnapshot = Bytes(save.ParamSnapshot());
  for (const case_t& c : all) {
    SCOPED_TRACE(std::string(c.what) + " " + std::to_string(c.file.size()));
    WriteFile(path, c.file);
    refuseScript_ = c.refuseScript;
    loadedScript_.clear();
    try {
      save.Load(7);
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "读取失败  ");
    }
    EXPECT_TRUE(State() == state);
    EXPECT_EQ(Bytes(save.ImageSnapshot()), snapshot);
    EXPECT_EQ(Bytes(save.ParamSnapshot()), paramSnapshot);
    EXPECT_EQ(sound_.calls, "");
    EXPECT_EQ(loadedScript_, "");
  }

  // Cut at every offset, or with a length of 0xFFFFFFFF, reading fails
  // before it holds more than the file's size.
  std::vector<std::string> short_files = {replaced(paramAt, "\xff\xff\xff\xff")};
  for (size_t size = 0; size < good.size(); ++size) short_files.push_back(good.substr(0, size));
  for (const std::string& file : short_files) {
    const long long peak = PeakAllocation([&] {
      save_blocks_t read;
      sdk::stream::memory_in in(file.data(), static_cast<int>(file.size()));
      EXPECT_THROW(cGameSave::impl::ReadBlocks(in, read), std::runtime_error) << file.size();
    });
    EXPECT_LE(peak, static_cast<long long>(file.size()) + 512) << file.size();
  }

  // A slot with no file is a failure too, and changes nothing.
  fs::remove(path);
  EXPECT_THROW(save.Load(7), std::runtime_error);
  EXPECT_TRUE(State() == state);
}

TEST_F(SaveFileTest, QuickSavesRotateOnlyAfterTheNewOneIsComplete) {
  cGameSave::impl save(folder_.string());
  // Each save is made in a turn that began in its state.
  Play(1);
  save.Snapshot();
  save.QuickSave();
  EXPECT_EQ(Names(folder_), (std::set<std::string>{"qdata0.dat"}));
  for (int n = 2; n <= 4; ++n) {
    Play(n);
    save.Snapshot();
    save.QuickSave();
  }
  auto chapters = [&] {
    std::string all;
    for (int n = 0; n < 3; ++n) {
      cSaveData info;
      all += (save.GetQuickSaveInfo(n, info) ? info.chapter : "none") + ";";
    }
    return all;
  };
  EXPECT_EQ(chapters(), "chapter 4;chapter 3;chapter 2;");
  EXPECT_EQ(save.GetLatestSlot(), -1);  // quick saves are no slots

  // The disk refuses the new file part-way: all three stay as they were.
  std::map<std::string, std::string> before;
  for (const std::string& name : Names(folder_)) before[name] = ReadFile(folder_ / name);
  Play(5);
  {
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*savedHandler)(int) = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 100;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_THROW(save.QuickSave(), std::runtime_error);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, savedHandler);
  }
  std::map<std::string, std::string> after;
  for (const std::string& name : Names(folder_)) after[name] = ReadFile(folder_ / name);
  EXPECT_TRUE(after == before);
  EXPECT_EQ(chapters(), "chapter 4;chapter 3;chapter 2;");

  // The newest quick save loads.
  save.QuickLoad(0);
  EXPECT_EQ(cGameParam::Instance()->Evaluate("sf_walks"), 4);
}

// The quick saves (3, 2, 1) while a fourth is made, the process killed after
// each change to the folder in turn: after a restart every name holds a
// complete save, "qdata0.dat" the newest there is, and 3 and 2 are still
// found; the next quick save then rotates as if the killed one had finished
// or never begun.
TEST_F(SaveFileTest, QuickSavesSurviveAKillAfterEveryStep) {
  cGameSave::impl save(folder_.string());
  // Each save is made in a turn that began in its state.
  for (int n = 1; n <= 3; ++n) {
    Play(n);
    save.Snapshot();
    save.QuickSave();
  }
  const fs::path before = root_ / "before";
  fs::copy(folder_, before);
  auto chapters = [](cGameSave::impl& at) {
    std::string all;
    for (int n = 0; n < 3; ++n) {
      cSaveData info;
      all += (at.GetQuickSaveInfo(n, info) ? info.chapter.substr(8) : "-") + (n < 2 ? ";" : "");
    }
    return all;
  };
  const std::set<std::string> allowed = {"3;2;1", "3;2;2", "3;3;2", "4;3;2"};
  std::set<std::string> seen;
  for (int step = 1; step < 100; ++step) {
    SCOPED_TRACE("killed after step " + std::to_string(step));
    Play(4);
    save.Snapshot();
    fs::remove_all(folder_);
    fs::copy(before, folder_);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int steps = 0;
      SetFileStepHook([&] {
        if (++steps == step) ::raise(SIGKILL);
      });
      try {
        save.QuickSave();
      } catch (...) {
        ::_exit(2);
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    if (!killed) {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      EXPECT_EQ(chapters(save), "4;3;2");
      break;
    }
    cGameSave::impl restarted(folder_.string());
    restarted.LoadBase();
    const std::string found = chapters(restarted);
    EXPECT_TRUE(allowed.count(found)) << found;
    seen.insert(found);
    EXPECT_EQ(Names(folder_), (std::set<std::string>{"qdata0.dat", "qdata1.dat", "qdata2.dat"}));
    // F10 loads the newest found.
    Play(9);
    restarted.Snapshot();
    ASSERT_NO_THROW(restarted.QuickLoad(0));
    EXPECT_EQ(cGameParam::Instance()->Evaluate("sf_walks"), found[0] - '0');
    Play(5);
    restarted.QuickSave();
    EXPECT_EQ(chapters(restarted), found[0] == '4' ? "5;4;3" : "5;3;2");
  }
  EXPECT_EQ(seen, allowed);
}

// Temporary files that a killed save left beside the save folder's own files
// are removed at start and before every save; nothing else is touched.
TEST_F(SaveFileTest, LeftoverTemporaryFilesAreRemovedAndNothingElse) {
  const std::vector<std::string> leftovers = {"data01.dat.Ab3xY9", "data99.dat.zzzzzz", "qdata0.dat.ZZZZZZ",
                                              "qdata2.dat.a1b2c3", "static.dat.000000", "readed.dat.q8Rt5W",
                                              "config.dat.KkKkKk"};
  const std::vector<std::string> others = {
      "data01.dat",        "notes.txt",         "data01.dat.bak",     "x.dat.12345",       "x.dat.123456",
      "data01.dat.12345",  "data01.dat.1234567", "data01.dat.ab-cd_", "data1.dat.abcdef",  "data001.dat.abcdef",
      "dataAB.dat.abcdef", "data01.sav.abcdef", "DATA01.dat.abcdef",  "version.txt.abcdef", "qdata0.dat.",
      ".dat.abcdef"};
  const std::function<void(cGameSave::impl&)> triggers[] = {
      [](cGameSave::impl& s) { s.LoadBase(); },    [](cGameSave::impl& s) { s.Save(7); },
      [](cGameSave::impl& s) { s.QuickSave(); },   [](cGameSave::impl& s) { s.SaveBase(); },
      [](cGameSave::impl& s) { s.SaveData((s.Folder() + "/game.sav").c_str()); },
  };
  int trigger = 0;
  for (const auto& run : triggers) {
    SCOPED_TRACE("trigger " + std::to_string(trigger++));
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "data02.dat.abcdef");  // a folder of that shape stays
    WriteFile(folder_ / "data02.dat.abcdef" / "inside", "in");
    WriteFile(root_ / "target", "target");
    fs::create_symlink(root_ / "target", folder_ / "data03.dat.abcdef");  // so does a link
    for (const std::string& name : leftovers) WriteFile(folder_ / name, "left " + name);
    for (const std::string& name : others) WriteFile(folder_ / name, "mine " + name);
    cGameSave::impl save(folder_.string());
    save.Snapshot();
    run(save);
    for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(folder_ / name)) << name;
    for (const std::string& name : others) EXPECT_EQ(ReadFile(folder_ / name), "mine " + name) << name;
    EXPECT_EQ(ReadFile(folder_ / "data02.dat.abcdef" / "inside"), "in");
    EXPECT_TRUE(fs::is_symlink(folder_ / "data03.dat.abcdef"));
    EXPECT_EQ(ReadFile(root_ / "target"), "target");
  }
}

// The backlog of a save made while the reading mode shows its page leaves
// that page to the load, which shows it again; a save made after it (at a
// choice, on the map, on any other screen) keeps it, and so does a save made
// straight after loading one.
TEST_F(SaveFileTest, BacklogKeepsTheNewestPageUnlessTheLoadShowsItAgain) {
  cGameSave::impl save(folder_.string());
  save.Snapshot();
  Play(1);          // the turn shows page 1
  save.Save(1);     // while reading
  save.Snapshot();  // the next turn: a choice
  save.Save(2);
  const std::string none = std::string("\x07LogData", 8) + std::string(4, '\0');
  const std::string page1 = std::string("\x07LogData\x01\0\0\0", 12) + std::string("\x03mei\0\0\x06page 1", 13);
  EXPECT_EQ(BlocksOf(ReadFile(folder_ / "data01.dat")).at(5), none);
  EXPECT_EQ(BlocksOf(ReadFile(folder_ / "data02.dat")).at(5), page1);

  Play(2);
  save.Load(2);
  EXPECT_EQ(cLogData::Instance()->Count(), 1);
  save.Save(3);
  EXPECT_EQ(BlocksOf(ReadFile(folder_ / "data03.dat")).at(5), page1);
  save.Load(1);
  EXPECT_EQ(cLogData::Instance()->Count(), 0);
}

// The variables block of a save is the turn's snapshot: bank L (4000 bytes,
// sf_walks in slot 990 at 10 + 990 * 4) and the chapter as they stood when
// the turn began, not as its lines left them. Before any snapshot a save
// takes them as they are. A load makes the loaded record the snapshot.
TEST_F(SaveFileTest, VariablesBlockIsTheTurnsSnapshot) {
  auto expected = [](char walks, const std::string& chapter) {
    std::string block = "\x09ParamData" + std::string(4000, '\0') + char(chapter.size()) + chapter;
    block[10 + 990 * 4] = walks;
    return block;
  };
  auto paramBlock = [this](const char* name) {
    std::string block = BlocksOf(ReadFile(folder_ / name)).at(1);
    if (block.size() > 14) block.replace(10, 4, 4, '\0');  // RESULT: what earlier tests left
    return block;
  };
  cGameSave::impl save(folder_.string());
  Play(2);
  save.Save(1);  // no snapshot yet
  Play(3);
  save.Snapshot();
  Play(4);  // the turn's lines
  save.Save(2);
  EXPECT_TRUE(paramBlock("data01.dat") == expected(2, "chapter 2"));
  EXPECT_TRUE(paramBlock("data02.dat") == expected(3, "chapter 3"));
  cSaveData info;
  ASSERT_TRUE(save.GetSaveInfo(2, info));
  EXPECT_EQ(info.chapter, "chapter 4");  // the slot shows the game as it was saved

  Play(5);
  save.Snapshot();
  save.Load(2);
  EXPECT_EQ(Value("sf_walks"), 3);
  EXPECT_STREQ(cGameParam::Instance()->GetChapter(), "chapter 3");
  Play(6);  // the resumed turn's lines
  save.Save(3);
  EXPECT_TRUE(paramBlock("data03.dat") == expected(3, "chapter 3"));
}

// A file of the same layout written before the variables came from the
// snapshot, built here byte by byte, loads whole; its records are then the
// snapshot that a save straight after writes again.
TEST_F(SaveFileTest, AFileWrittenBeforeStillLoads) {
  std::string param = "\x09ParamData" + std::string(4000, '\0') + "\x0Bold chapter";
  param[10 + 990 * 4] = 7;
  std::string image = "\x09ImageData" + std::string(1, '\0');
  for (int layer = 0; layer < 20; ++layer)
    image += layer == 0 ? std::string("\x07sf_room\x05\0\0\0\0\0\0\0", 16) : std::string(9, '\0');
  const std::string log = std::string("\x07LogData\x01\0\0\0", 12) + std::string("\x03mei\0\0\x08old page", 15);
  cSaveData created;
  created.Create();
  sdk::stream::buffer_io infoBlock;
  created.Save(infoBlock);
  const std::vector<std::string> blocks = {Bytes(infoBlock), param, std::string(300, 'S'), image,
                                           SoundRecorder::Record(), log};
  fs::create_directories(folder_);
  WriteFile(folder_ / "data01.dat", FileOf(blocks));

  cGameSave::impl save(folder_.string());
  Play(2);
  save.Snapshot();
  ASSERT_NO_THROW(save.Load(1));
  EXPECT_EQ(Value("sf_walks"), 7);
  EXPECT_STREQ(cGameParam::Instance()->GetChapter(), "old chapter");
  EXPECT_EQ(loadedScript_, std::string(300, 'S'));
  EXPECT_EQ(sound_.calls, "stop load ");
  sdk::stream::buffer_io scene;
  cImageView::Instance()->Save(scene);
  EXPECT_EQ(Bytes(scene), image);
  ASSERT_EQ(cLogData::Instance()->Count(), 1);
  message_t entry;
  cLogData::Instance()->Get(0, entry);
  EXPECT_EQ(entry.text, "old page");

  save.Save(2);
  const std::vector<std::string> again = BlocksOf(ReadFile(folder_ / "data02.dat"));
  ASSERT_EQ(again.size(), 6u);
  for (size_t i = 1; i < 6; ++i) EXPECT_TRUE(again[i] == blocks[i]) << "block " << i + 1;
}

TEST_F(SaveFileTest, LatestSlotAndSlotInformation) {
  cGameSave::impl save(folder_.string());
  EXPECT_EQ(save.GetLatestSlot(), -1);
  save.Snapshot();
  Play(37);
  save.Save(37);
  Play(5);
  save.Save(5);
  const auto now = fs::file_time_type::clock::now();
  fs::last_write_time(folder_ / "data37.dat", now - std::chrono::seconds(20));
  fs::last_write_time(folder_ / "data05.dat", now - std::chrono::seconds(10));
  EXPECT_EQ(save.GetLatestSlot(), 5);
  // Newer files that are no slots do not count: a quick save, a temporary
  // file left by a crash.
  save.QuickSave();
  WriteFile(folder_ / "data37.dat.Ab12Cd", ReadFile(folder_ / "data37.dat"));
  EXPECT_EQ(save.GetLatestSlot(), 5);
  fs::last_write_time(folder_ / "data37.dat", now);
  EXPECT_EQ(save.GetLatestSlot(), 37);

  cSaveData info;
  info.chapter = "stale";
  info.keywordCount = 3;
  EXPECT_FALSE(save.GetSaveInfo(6, info));
  EXPECT_EQ(info.chapter, "");
  EXPECT_EQ(info.keywordCount, 0);
  // Only the opening tag and the first block are read.
  const std::string file = ReadFile(folder_ / "data05.dat");
  WriteFile(folder_ / "data06.dat", file.substr(0, file.size() - 3) + "xyz");
  ASSERT_TRUE(save.GetSaveInfo(6, info));
  EXPECT_EQ(info.chapter, "chapter 5");
  WriteFile(folder_ / "data06.dat", "\x04Save" + file.substr(5));
  EXPECT_FALSE(save.GetSaveInfo(6, info));
  EXPECT_EQ(info.chapter, "");
}


// A read-only save folder: every save fails, the player is told, and the old
// files stay as they were. Root writes anywhere, so the child that saves gives
// up root first.
TEST_F(SaveFileTest, ReadOnlyFolderKeepsOldFilesAndTellsThePlayer) {
  cGameSave::impl save(folder_.string());
  save.Snapshot();
  Play(1);
  save.Save(3);
  save.QuickSave();
  std::map<std::string, std::string> before;
  for (const std::string& name : Names(folder_)) before[name] = ReadFile(folder_ / name);
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  Play(2);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(10);
    int failures = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
      try {
        attempt == 0 ? save.Save(3) : save.QuickSave();
        ++failures;
      } catch (const std::runtime_error& e) {
        failures += std::string(e.what()) != "保存失败  ";
      }
    }
    // The quick save command tells the player and plays no sound.
    std::string told;
    SetYesNoHook([&](const std::string& text, const std::string&) {
      told += text;
      return true;
    });
    cGameSave::Install(&save);
    ExecuteSystemCommand(SystemCommand::QSAVE);
    failures += told != "保存失败  ";
    ::_exit(failures);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  fs::permissions(folder_, fs::perms::owner_all);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::map<std::string, std::string> after;
  for (const std::string& name : Names(folder_)) after[name] = ReadFile(folder_ / name);
  EXPECT_TRUE(after == before);
}

// A child saving slots in a loop is killed at random moments: every slot it
// reported saved still loads, holding that save or a later one of the slot,
// and nothing but complete slots is ever taken for one.
TEST_F(SaveFileTest, SlotsSurviveAKillAtAnyMoment) {
  const std::string program = std::string(KESTRA_BINARY_DIR) + "/tests/game/save_crash_child";
  ASSERT_TRUE(fs::is_regular_file(program)) << program << " missing";
  constexpr int kSlots = 3;
  int toChild[2], fromChild[2];
  ASSERT_EQ(::pipe(toChild), 0);
  ASSERT_EQ(::pipe(fromChild), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], 1);
  for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) posix_spawn_file_actions_addclose(&actions, fd);
  posix_spawn_file_actions_addchdir_np(&actions, root_.c_str());
  const std::string saveFolder = folder_.string(), dataFolder = (root_ / "data").string();
  const std::string slotCount = std::to_string(kSlots);
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(saveFolder.c_str()),
                  const_cast<char*>(dataFolder.c_str()), const_cast<char*>(slotCount.c_str()), nullptr};
  pid_t child = 0;
  ASSERT_EQ(::posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(toChild[0]);
  ::close(fromChild[1]);
  struct stop_t {
    int in;
    pid_t pid;
    ~stop_t() {
      ::close(in);  // the child ends at the end of its input
      ::waitpid(pid, nullptr, 0);
    }
  } stop{toChild[1], child};

  cGameSave::impl save(folder_.string());
  std::mt19937 random(17);
  int reported[kSlots] = {-1, -1, -1};
  int next = 0, saves = 0;
  auto take = [&](int n) {
    reported[n % kSlots] = n;
    next = n + 1;
    ++saves;
  };
  for (int kill = 0; kill < 200; ++kill) {
    ASSERT_EQ(::write(toChild[1], &next, sizeof next), static_cast<ssize_t>(sizeof next));
    // Reports of the saver killed before come first, then the new saver's id.
    int n = 0;
    pid_t saver = 0;
    while (saver == 0) {
      ASSERT_EQ(::read(fromChild[0], &n, sizeof n), static_cast<ssize_t>(sizeof n));
      if (n < 0) saver = -n; else take(n);
    }
    // Killed part-way through its first save, or during a later one.
    if (kill % 2) {
      ASSERT_EQ(::read(fromChild[0], &n, sizeof n), static_cast<ssize_t>(sizeof n));
      take(n);
    }
    ::usleep(std::uniform_int_distribution<int>(0, 8000)(random));
    ::kill(saver, SIGKILL);
    while (::kill(saver, 0) == 0) ::usleep(50);
    ++next;  // the save under way when the saver died may have completed
    // Saves it reported before it died are still in the pipe; they are taken
    // with the next answer, and all of them by now were complete.
    for (int slot = 0; slot < kSlots; ++slot) {
      if (reported[slot] < 0) continue;
      SCOPED_TRACE("kill " + std::to_string(kill) + " slot " + std::to_string(slot));
      ASSERT_NO_THROW(save.Load(slot));
      const int loaded = cGameParam::Instance()->Evaluate("RESULT");
      EXPECT_GE(loaded, reported[slot]);
      EXPECT_EQ(loaded % kSlots, slot);
    }
    const int latest = save.GetLatestSlot();
    if (latest >= 0) {
      cSaveData info;
      EXPECT_TRUE(save.GetSaveInfo(latest, info)) << latest;
    }
  }
  EXPECT_GE(saves, 100);  // every other saver is killed after its first save
  // Temporary files never pass for slots, and a restart removes those left.
  int slots = 0;
  for (const std::string& name : Names(folder_)) slots += sdk::files::MatchPattern(name, "data??.dat");
  EXPECT_LE(slots, kSlots);
  cGameSave::impl restarted(folder_.string());
  restarted.LoadBase();
  for (const std::string& name : Names(folder_)) EXPECT_TRUE(sdk::files::MatchPattern(name, "data0?.dat")) << name;
}

}  // namespace

