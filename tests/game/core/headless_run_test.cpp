#include <gtest/gtest.h>

#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "PackWriter.h"
#include "core/InstanceGuard.h"
#include "graphic/ImageCodec.h"
#include "pack/PackCrypt.h"
#include "stream/StreamBuffer.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A PNG picture of one colour.
std::string PngOf(int width, int height) {
  sdk::graphic::Image image(3, width, height);
  sdk::stream::buffer_io out;
  sdk::graphic::Save(image, out);
  return std::string(out.bytes.begin(), out.bytes.end());
}

size_t CountOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// An archive whose index is enciphered correctly but claims more directories
// than it holds, so that mounting it fails inside the index.
void WriteDamagedArchive(const fs::path& path) {
  std::string bytes(8, 'K');
  auto u32 = [](std::string& to, uint32_t v) {
    for (int i = 0; i < 4; ++i) to.push_back(static_cast<char>(v >> (8 * i)));
  };
  const uint32_t tableSeed = 12345, blockSeed = 0x5EED;
  u32(bytes, 1);  // version
  u32(bytes, tableSeed);
  std::string table(sdk::pack::kTableSize, '\0');
  for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<char>(i * 7 + 3);
  bytes += table;
  auto* mixed = reinterpret_cast<unsigned char*>(table.data());
  for (uint32_t i = 0; i < tableSeed % 7 + 3; ++i)
    sdk::pack::CryptCore(1, mixed, sdk::pack::kTableSize, tableSeed, mixed);
  // The index: 0xFFFFFFFF directories, then one directory "d" of one entry "a".
  std::string index;
  u32(index, 0xFFFFFFFFu);
  index += std::string("\x01" "d", 2);
  u32(index, 1);
  index += std::string("\x00\x01" "a", 3);
  u32(index, 0);
  std::string pair;  // the index size, twice; its content is padded to 4
  u32(pair, static_cast<uint32_t>(index.size()));
  u32(pair, static_cast<uint32_t>(index.size()));
  index.resize((index.size() + 3) & ~size_t(3));
  sdk::pack::CryptCore(0, reinterpret_cast<unsigned char*>(pair.data()), 8, blockSeed, mixed);
  sdk::pack::CryptCore(0, reinterpret_cast<unsigned char*>(index.data()), index.size(), blockSeed, mixed);
  u32(bytes, blockSeed);
  bytes += pair + index;
  WriteFile(path, bytes);
}

// A program folder in a temporary folder: a copy of the program (its folder
// is the program folder) and a "data" folder of loose files.
class ProgramFolder {
public:
  ProgramFolder() {
    std::string pattern = (fs::temp_directory_path() / "kestra_run_XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    root_ = pattern;
    fs::copy_file(fs::path(KESTRA_BINARY_DIR) / "game" / "kestra", root_ / "kestra");
    WriteFile(root_ / "data" / "system" / "sys_actors.txt", "all *\n");
  }
  ~ProgramFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  const fs::path& Root() const { return root_; }

  using environment_t = std::vector<std::pair<std::string, std::string>>;

  // Runs the program headless in its folder with the guard name given and
  // the environment variables set; returns its exit status (-1 when it did
  // not exit normally).
  int Run(const std::string& guard, const environment_t& environment = {}) {
    return Wait(Start(guard, environment));
  }

  // Starts the program as Run does; its stderr goes to the file "stderr.txt"
  // of the folder.
  pid_t Start(const std::string& guard, const environment_t& environment = {}) {
    const pid_t child = fork();
    if (child == 0) {
      if (chdir(root_.c_str()) != 0) _exit(120);
      if (!freopen("stderr.txt", "w", stderr)) _exit(122);
      setenv("SDL_VIDEODRIVER", "dummy", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      // No display: a message box must not wait for a person.
      unsetenv("DISPLAY");
      unsetenv("WAYLAND_DISPLAY");
      setenv("KESTRA_GUARD_NAME", guard.c_str(), 1);
      for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
      alarm(120);  // a program that does not end by itself fails the test
      const std::string program = (root_ / "kestra").string();
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(121);
    }
    return child;
  }

  static int Wait(pid_t child, int options = 0) {
    int status = 0;
    if (child < 0 || waitpid(child, &status, options) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Copies the reading mode's frame sets of the sample game: its shortcut
  // bar, the message box and the box's wait, skip and auto marks.
  void AddReadingFrames() {
    const fs::path frames = fs::path(KESTRA_BINARY_DIR) / "sample" / "tree" / "system";
    for (const char* name : {"sys_shortcut", "msg_box", "sys_msg_wait", "sys_msg_skip", "sys_msg_auto"}) {
      const fs::path source = frames / (std::string(name) + ".mng");
      ASSERT_TRUE(fs::is_regular_file(source)) << source << " missing: build the target sample_data";
      fs::copy_file(source, root_ / "data" / "system" / source.filename());
    }
  }

private:
  fs::path root_;
};

std::string GuardName() { return "kestra-test-" + std::to_string(getpid()); }

TEST(HeadlessRun, InitScriptEndsAndTheBaseFilesAreWritten) {
  ProgramFolder folder;
  ASSERT_NO_FATAL_FAILURE(folder.AddReadingFrames());
  WriteFile(folder.Root() / "data" / "system" / "_init.txt", ".data G1 score\n?$score = 42\n");
  ASSERT_EQ(folder.Run(GuardName()), 0);

  // Every turn built its reading mode: the only error logged is the init
  // script running past its end.
  const std::string log = ReadFile(folder.Root() / "debug.txt");
  EXPECT_EQ(CountOf(log, "ERROR"), 1u) << log;
  EXPECT_NE(log.find(reinterpret_cast<const char*>(u8"／終端)\n\tSCRIPT_LINE: _init [")), std::string::npos) << log;

  const fs::path save = folder.Root() / "save";
  for (const char* name : {"static.dat", "readed.dat", "config.dat"})
    EXPECT_TRUE(fs::is_regular_file(save / name)) << name;
  // static.dat: save tag, "ParamData", bank G (slot 1 = $score), bank F, tag.
  const std::string bank = ReadFile(save / "static.dat");
  ASSERT_EQ(bank.size(), 22u + 10u + 8000u + 22u);
  EXPECT_EQ(bank.substr(36, 4), std::string("\x2A\0\0\0", 4));
}

// A game that cannot start says what failed and where the log is, on stderr
// and in the log, and ends with status 1; it writes no save files. What keeps
// the data from the game comes first, then the start script that could not
// run, then the log's place.
TEST(HeadlessRun, GameThatCannotStartSaysWhyAndEndsWithStatusOne) {
  const std::string script = reinterpret_cast<const char*>(
      u8"The start script \"_init\" cannot be run (脚本错误        ／读取失败).\n");
  const struct {
    const char* setup;
    std::string said;  // the message, with <root> for the program folder
  } cases[] = {
      {"no data folder", "Kestra? Kestra! cannot start: the data folder <root>/data is missing.\n" + script},
      {"empty data folder",
       "Kestra? Kestra! cannot start: the data folder <root>/data holds no archive (*.dat) and no loose files.\n" +
           script},
      {"no start script", "Kestra? Kestra! cannot start: the start script \"_init\" cannot be run (" +
                              script.substr(script.find('(') + 1)},
      {"damaged archive",
       "Kestra? Kestra! cannot start: the archive <root>/data/bad.dat is not mounted: bad index: its counts run "
       "past its end (memory_in::Read:42).\n" + script},
      {"only a damaged archive",
       "Kestra? Kestra! cannot start: the archive <root>/data/bad.dat is not mounted: bad index: its counts run "
       "past its end (memory_in::Read:42).\n" + script},
      // The window comes first; the data folder's problems are in the log.
      {"window cannot open, no data folder",
       "Kestra? Kestra! cannot start: the main window cannot be opened (Window::Create:37).\n"},
      {"cut archive", "Kestra? Kestra! cannot start: the archive <root>/data/game.dat is not mounted: short: 2000 "
                      "bytes, its data runs to byte <end> (system/_init.txt).\n" + script},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setup);
    ProgramFolder folder;
    const std::string setup = c.setup;
    std::string expected = c.said + "The log is " + (folder.Root() / "debug.txt").string() + ".\n";
    ProgramFolder::environment_t environment;
    if (setup == "no data folder" || setup == "window cannot open, no data folder")
      fs::remove_all(folder.Root() / "data");
    if (setup == "window cannot open, no data folder") environment = {{"SDL_VIDEODRIVER", "nosuchdriver"}};
    if (setup == "empty data folder" || setup == "only a damaged archive")
      fs::remove_all(folder.Root() / "data" / "system");
    if (setup == "damaged archive" || setup == "only a damaged archive")
      WriteDamagedArchive(folder.Root() / "data" / "bad.dat");
    if (setup == "cut archive") {
      fs::remove_all(folder.Root() / "data" / "system");
      const fs::path archive = folder.Root() / "data" / "game.dat";
      packer::WriteArchive(archive, {{"system", {packer::MakeEntry("_init.txt", std::vector<unsigned char>(3000, '?'))}}}, 1);
      expected.replace(expected.find("<end>"), 5, std::to_string(fs::file_size(archive)));
      fs::resize_file(archive, 2000);
    }
    for (size_t at; (at = expected.find("<root>")) != std::string::npos;) expected.replace(at, 6, folder.Root().string());
    ASSERT_EQ(folder.Run(GuardName(), environment), 1);
    EXPECT_EQ(ReadFile(folder.Root() / "stderr.txt"), expected);
    const std::string log = ReadFile(folder.Root() / "debug.txt");
    EXPECT_NE(log.find(expected.substr(0, expected.size() - 1)), std::string::npos) << log;
    // Only what explains the failure: not the actor list that a damaged or
    // missing data folder keeps from being read.
    EXPECT_EQ(log.find("sys_actors"), std::string::npos) << log;
    if (!environment.empty()) {
      EXPECT_NE(log.find("(the data folder is missing)\n\tFILE_PATH: " + (folder.Root() / "data").string()),
                std::string::npos) << log;
    }
    if (setup == "damaged archive") {
      // The log names the archive and why it could not be mounted, before
      // the start script's error.
      EXPECT_EQ(CountOf(log, "\tFILE_PATH: " + (folder.Root() / "data" / "bad.dat").string() + "\n"), 1u) << log;
      EXPECT_LT(log.find("\tFILE_PATH: "), log.find("_init")) << log;
    }
    EXPECT_FALSE(fs::exists(folder.Root() / "save" / "static.dat"));
  }
}

// A running game that an error leaves with no script to run says why and
// ends with status 1: a story script that cannot be read, loaded from the
// start script, named with the line at fault. The story's natural end, by
// running out of the last script or by a return from it, ends with status 0,
// says nothing and logs no failed line.
TEST(HeadlessRun, GameThatCannotGoOnSaysWhyAndEndsWithStatusOne) {
  const std::string load = "The script line _init [2] (.load story01) cannot be run.\n";
  const struct {
    const char* story;  // nullptr: no such script
    int status;
    std::string said;   // the message without the log's place
  } cases[] = {
      {"first\n\n.if 1\n{\nA line.\n", 1,
       reinterpret_cast<const char*>(u8"Kestra? Kestra! cannot go on: the script \"story01\" cannot be read (区块未关闭 at "
                                     u8"story01 [4]).\n") + load},
      {"first\n}\n", 1,
       reinterpret_cast<const char*>(u8"Kestra? Kestra! cannot go on: the script \"story01\" cannot be read (区块阶层不正确 "
                                     u8"at story01 [2]).\n") + load},
      {"{ one\n}\n", 1,
       reinterpret_cast<const char*>(u8"Kestra? Kestra! cannot go on: the script \"story01\" cannot be read (不正确的区块描述 "
                                     u8"at story01 [1]).\n") + load},
      {nullptr, 1,
       reinterpret_cast<const char*>(u8"Kestra? Kestra! cannot go on: the script \"story01\" cannot be read (数据  : script "
                                     u8"story01.txt).\n") + load},
      {"?1\n", 0, ""},
      {".return\n", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.story ? c.story : "no story01");
    ProgramFolder folder;
    WriteFile(folder.Root() / "data" / "system" / "_init.txt", "?1\n.load story01\n");
    if (c.story) WriteFile(folder.Root() / "data" / "script" / "story01.txt", c.story);
    ASSERT_EQ(folder.Run(GuardName()), c.status);
    const std::string said = ReadFile(folder.Root() / "stderr.txt");
    const std::string log = ReadFile(folder.Root() / "debug.txt");
    if (c.said.empty()) {
      EXPECT_EQ(said, "");
      // The end is logged as the end, where the story ended, and not as a
      // failed line.
      EXPECT_NE(log.find(reinterpret_cast<const char*>(u8"／終端)\n\tSCRIPT_LINE: story01 [")), std::string::npos)
          << log;
      EXPECT_EQ(log.find("SCRIPT_CODE"), std::string::npos) << log;
      EXPECT_EQ(log.find(reinterpret_cast<const char*>(u8"运行中止")), std::string::npos) << log;
    } else {
      EXPECT_EQ(said, c.said + "The log is " + (folder.Root() / "debug.txt").string() + ".\n");
      EXPECT_NE(log.find(c.said), std::string::npos) << log;
    }
    EXPECT_TRUE(fs::is_regular_file(folder.Root() / "save" / "static.dat"));  // the closing save ran
  }
}

// An archive that cannot be mounted beside a game that runs: named once in
// the log with its reason, and the game plays on without it. The start-up
// errors held back while the data folder's problems are told (here the
// missing actor list) are logged once the game runs.
TEST(HeadlessRun, DamagedArchiveBesideAGoodGameIsNamedInTheLog) {
  ProgramFolder folder;
  ASSERT_NO_FATAL_FAILURE(folder.AddReadingFrames());
  fs::remove(folder.Root() / "data" / "system" / "sys_actors.txt");
  WriteFile(folder.Root() / "data" / "system" / "_init.txt", "?1\n");
  std::string junk(5120, '\0');
  for (size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>(i * 131 + i / 7);
  WriteFile(folder.Root() / "data" / "patch.dat", junk);
  ASSERT_EQ(folder.Run(GuardName()), 0);
  const std::string log = ReadFile(folder.Root() / "debug.txt");
  const std::string record =
      "ERROR: sdk::pack::mount_error(archive not mounted: bad header: its index does not decipher (not an archive "
      "of this engine, or a damaged table))\n\tFILE_PATH: " + (folder.Root() / "data" / "patch.dat").string() + "\n\n";
  EXPECT_EQ(CountOf(log, record), 1u) << log;
  EXPECT_EQ(CountOf(log, "mount_error"), 1u) << log;
  const std::string actors = reinterpret_cast<const char*>(u8"(数据  : system sys_actors.txt)");
  EXPECT_EQ(CountOf(log, actors), 1u) << log;
  EXPECT_LT(log.find("mount_error"), log.find(actors)) << log;
  EXPECT_EQ(ReadFile(folder.Root() / "stderr.txt"), "");
}

// The record of an error that a script line causes, from the line "ERROR: "
// that begins it up to the next record or empty line.
std::string RecordAbout(const std::string& log, const std::string& part) {
  const size_t at = log.find(part);
  if (at == std::string::npos) return "";
  const size_t begin = log.rfind("ERROR: ", at);
  size_t end = log.find("\nERROR: ", at);
  end = std::min(end, log.find("\n\n", at));
  return log.substr(begin, end == std::string::npos ? std::string::npos : end + 1 - begin);
}

// Every error a script line causes names the line, also those logged where
// they happen (a missing movie, a missing voice of a message), and a file
// that fails to decode is named.
TEST(HeadlessRun, ErrorsOfScriptLinesNameTheLineAndTheDataFile) {
  ProgramFolder folder;
  ASSERT_NO_FATAL_FAILURE(folder.AddReadingFrames());
  WriteFile(folder.Root() / "data" / "system" / "_init.txt",
            ".movie nothere.ogg\n.img0 broken\n.bgm broken\nAnn:nosuchvoice:AN\nA page.\n\n");
  std::string png = PngOf(32, 32);
  std::fill(png.begin() + 60, png.end(), '\0');
  WriteFile(folder.Root() / "data" / "image" / "back" / "broken.png", png);
  WriteFile(folder.Root() / "data" / "sound" / "bgm" / "broken.ogg", std::string(3000, '\0'));
  // The page waits for the player: once its voice's error is logged, the
  // game is ended as a desktop ends it.
  const pid_t child = folder.Start(GuardName());
  ASSERT_GT(child, 0);
  for (int i = 0; i < 6000 && ReadFile(folder.Root() / "debug.txt").find("nosuchvoice") == std::string::npos; ++i)
    usleep(10000);
  kill(child, SIGTERM);
  EXPECT_EQ(ProgramFolder::Wait(child), 0);
  const std::string log = ReadFile(folder.Root() / "debug.txt");
  const struct {
    const char* about;
    const char* line;
    std::string file;
  } cases[] = {
      {"nothere.ogg", "_init [1]", ""},
      {"broken.png", "_init [2]", (folder.Root() / "data" / "image" / "back" / "broken.png").string()},
      {"broken.ogg", "_init [3]", (folder.Root() / "data" / "sound" / "bgm" / "broken.ogg").string()},
      {"nosuchvoice", "_init [4]", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.about);
    const std::string record = RecordAbout(log, c.about);
    EXPECT_NE(record.find(std::string("\tSCRIPT_LINE: ") + c.line + "\n"), std::string::npos) << log;
    if (!c.file.empty()) {
      EXPECT_NE(record.find("\tDATA_FILE: " + c.file + "\n"), std::string::npos) << log;
    }
  }
}

// SIGTERM, as a desktop logging out sends it, ends a game that waits for the
// player: no question, the closing save, status 0. The log of an earlier run
// is gone from the start.
TEST(HeadlessRun, QuitSignalEndsAWaitingGameWithTheClosingSave) {
  ProgramFolder folder;
  ASSERT_NO_FATAL_FAILURE(folder.AddReadingFrames());
  WriteFile(folder.Root() / "data" / "system" / "_init.txt", "A page that waits for a click.\n");
  WriteFile(folder.Root() / "debug.txt", "stale error of an earlier run\n");
  const pid_t child = folder.Start(GuardName());
  ASSERT_GT(child, 0);
  // The log is emptied once the program holds its guard and its signal
  // handlers; it then reads its base files and shows the page.
  for (int i = 0; i < 6000 && ReadFile(folder.Root() / "debug.txt").find("stale") != std::string::npos; ++i)
    usleep(10000);
  usleep(200000);
  ASSERT_EQ(kill(child, SIGTERM), 0);
  int status = -2;
  for (int i = 0; i < 300 && status == -2; ++i) {
    usleep(10000);
    int raw = 0;
    const pid_t done = waitpid(child, &raw, WNOHANG);
    if (done == child) status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  if (status == -2) {
    kill(child, SIGKILL);
    ProgramFolder::Wait(child);
    FAIL() << "the game did not end within 3 s of SIGTERM";
  }
  EXPECT_EQ(status, 0);
  for (const char* name : {"static.dat", "readed.dat", "config.dat"})
    EXPECT_TRUE(fs::is_regular_file(folder.Root() / "save" / name)) << name;
  const std::string log = ReadFile(folder.Root() / "debug.txt");
  EXPECT_EQ(log.find("stale"), std::string::npos) << log;
}

TEST(HeadlessRun, SecondStartRaisesTheFirstAndEnds) {
  cInstanceGuard first(GuardName());
  ASSERT_TRUE(first.Acquire());
  EXPECT_FALSE(first.TakeRaiseRequests());

  ProgramFolder folder;
  WriteFile(folder.Root() / "data" / "system" / "_init.txt", "?1\n");
  // A second start writes no log, not even of an archive it could not mount:
  // it would cut the running copy's log short.
  WriteDamagedArchive(folder.Root() / "data" / "bad.dat");
  ASSERT_EQ(folder.Run(GuardName()), 0);
  EXPECT_TRUE(first.TakeRaiseRequests());
  EXPECT_FALSE(first.TakeRaiseRequests());
  EXPECT_FALSE(fs::exists(folder.Root() / "save"));  // it ran nothing
  EXPECT_FALSE(fs::exists(folder.Root() / "debug.txt"));

  // Released, the guard can be taken again; held, a second holder is refused.
  cInstanceGuard second(GuardName());
  EXPECT_FALSE(second.Acquire());
  first.Release();
  EXPECT_TRUE(second.Acquire());
}

}  // namespace
