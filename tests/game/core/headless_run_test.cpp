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
#include "ProgramFolder.h"
#include "core/InstanceGuard.h"
#include "graphic/ImageCodec.h"
#include "pack/PackCrypt.h"
#include "stream/StreamBuffer.h"

namespace fs = std::filesystem;

namespace {

using kestra_run::GuardName;
using kestra_run::ProgramFolder;
using kestra_run::ReadFile;
using kestra_run::WriteFile;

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
std::string Utf8(const char8_t* text) { return reinterpret_cast<const char*>(text); }

// The folders a player may keep the game in: names with no spelling in the
// game's code page, and a byte that is no UTF-8.
const std::string kPlaces[] = {Utf8(u8"jörg"), Utf8(u8"한국어"), Utf8(u8"🎮 games"), "old\xFFzip"};

// The game runs from any folder, its data in the one archive "sämple.dat":
// the story runs to its end, and the closing save and the log are written
// beside the program.
TEST(HeadlessRun, TheGameRunsFromAnyFolderWithAnArchiveOfAnyName) {
  for (const std::string& place : kPlaces) {
    SCOPED_TRACE(place);
    ProgramFolder folder(place);
    const fs::path data = folder.Root() / "data";
    WriteFile(data / "system" / "_init.txt", ".data G1 score\n?$score = 42\n");
    for (const fs::path& frames : ProgramFolder::ReadingFrames()) fs::copy_file(frames, data / "system" / frames.filename());
    const fs::path archive = folder.Root() / Utf8(u8"sämple.dat");
    packer::PackFolder(data, archive, 1);
    fs::remove_all(data);
    fs::create_directories(data);
    fs::rename(archive, data / archive.filename());

    ASSERT_EQ(folder.Run(GuardName()), 0) << ReadFile(folder.Root() / "stderr.txt");
    EXPECT_EQ(ReadFile(folder.Root() / "stderr.txt"), "");
    // Only the story's end, where it ended.
    const std::string log = ReadFile(folder.Root() / "debug.txt");
    EXPECT_EQ(CountOf(log, "ERROR"), 1u) << log;
    EXPECT_NE(log.find(Utf8(u8"／終端)\n\tSCRIPT_LINE: _init [")), std::string::npos) << log;
    for (const char* name : {"static.dat", "readed.dat", "config.dat"})
      EXPECT_TRUE(fs::is_regular_file(folder.Root() / "save" / name)) << name;
    EXPECT_EQ(ReadFile(folder.Root() / "save" / "static.dat").substr(36, 4), std::string("\x2A\0\0\0", 4));
  }
}

// Names with no spelling in the game's code page are told as the file
// system spells them: the program folder and the archive.
TEST(HeadlessRun, AFolderOrArchiveNameIsToldAsSpelled) {
  const std::string script = Utf8(u8"The start script \"_init\" cannot be run (脚本错误        ／读取失败).\n");
  const struct {
    const char* setup;
    std::string said;  // with <root> for the program folder
  } cases[] = {
      {"no data folder", "Kestra? Kestra! cannot start: the data folder <root>/data is missing.\n" + script},
      {"only a damaged archive",
       Utf8(u8"Kestra? Kestra! cannot start: the archive <root>/data/sämple.dat is not mounted: bad index: its "
            u8"counts run past its end (memory_in::Read:42).\n") + script},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setup);
    ProgramFolder folder(Utf8(u8"jörg"));
    fs::remove_all(folder.Root() / "data");
    if (c.said.find("archive") != std::string::npos) WriteDamagedArchive(folder.Root() / "data" / Utf8(u8"sämple.dat"));
    std::string expected = c.said + "The log is <root>/debug.txt.\n";
    for (size_t at; (at = expected.find("<root>")) != std::string::npos;) expected.replace(at, 6, folder.Root().string());
    const std::string spelled = Utf8(u8"/jörg/data");
    ASSERT_NE(expected.find(spelled), std::string::npos);
    ASSERT_EQ(folder.Run(GuardName()), 1);
    EXPECT_EQ(ReadFile(folder.Root() / "stderr.txt"), expected);
    const std::string log = ReadFile(folder.Root() / "debug.txt");
    EXPECT_NE(log.find(expected.substr(0, expected.size() - 1)), std::string::npos) << log;
  }
}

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

// A script that loops without showing a page still answers the system:
// SIGTERM ends it within a second, as it ends a page, with the closing save.
// A failing line in the loop is written once and then only counted. (A line
// that fails once tells the test that the loop runs.)
TEST(HeadlessRun, QuitSignalEndsALoopWithoutAPage) {
  const struct {
    const char* script;
    const char* running;  // in the log once the loop runs
    int seconds;          // how long it loops before the signal
  } cases[] = {
      {".loop_begins\n#loop\n.goto #loop\n", "loop_begins", 0},
      {"#loop\n.bogus\n.goto #loop\n", ".bogus", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ProgramFolder folder;
    ASSERT_NO_FATAL_FAILURE(folder.AddReadingFrames());
    WriteFile(folder.Root() / "data" / "system" / "_init.txt", c.script);
    const pid_t child = folder.Start(GuardName());
    ASSERT_GT(child, 0);
    const bool running = folder.LogShows(c.running, 60);
    if (running) sleep(c.seconds);
    kill(child, SIGTERM);
    ASSERT_TRUE(running) << ReadFile(folder.Root() / "debug.txt");
    // Within a second the loop ends and the closing save begins (it makes
    // the save folder); then the program ends. Its teardown under the
    // sanitizers on a loaded machine is not what is measured.
    EXPECT_TRUE(ProgramFolder::WaitUntil([&] { return fs::exists(folder.Root() / "save"); }, 1000));
    EXPECT_EQ(ProgramFolder::WaitUpTo(child, 30000), 0);
    for (const char* name : {"static.dat", "readed.dat", "config.dat"})
      EXPECT_TRUE(fs::is_regular_file(folder.Root() / "save" / name)) << name;
    if (c.seconds == 0) continue;

    const std::string log = ReadFile(folder.Root() / "debug.txt");
    EXPECT_LT(log.size(), 100u * 1024u);
    const std::string failed = reinterpret_cast<const char*>(
        u8"ERROR: sdk::script::script_error(脚本错误        ／运行中止)\n\tSCRIPT_LINE: _init [2]\n"
        u8"\tSCRIPT_CODE: .bogus\n\n");
    EXPECT_EQ(CountOf(log, failed), 1u) << log;
    // Its count, told at 10, 100, ... and at the end.
    const std::string told = reinterpret_cast<const char*>(
        u8" more times, not written: ERROR: sdk::script::script_error(脚本错误        ／运行中止) / "
        u8"SCRIPT_LINE: _init [2] / SCRIPT_CODE: .bogus\n");
    EXPECT_EQ(CountOf(log, "REPEATED: 10" + told), 1u) << log;
    unsigned long total = 0;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("REPEATED: ", 0) == 0 && (line + "\n").find(told) != std::string::npos)
        total = std::max(total, std::stoul(line.substr(10)));
    EXPECT_GE(total, 10u) << log;
  }
}

}  // namespace
