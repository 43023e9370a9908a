#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "ProgramFolder.h"

namespace fs = std::filesystem;

namespace {

using kestra_run::GuardName;
using kestra_run::ProgramFolder;
using kestra_run::ReadFile;
using kestra_run::WriteFile;

// Bytes of no format GStreamer knows, the same on every run.
std::string JunkBytes(size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t x = 2463534242u;  // xorshift32
  for (char& byte : bytes) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    byte = static_cast<char>(x >> 24);
  }
  return bytes;
}

// The monotonic clock in milliseconds.
long NowMs() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

std::uintmax_t SizeOf(const fs::path& file) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(file, error);
  return error ? 0 : size;
}

// The log's end, for failure messages.
std::string Tail(const fs::path& log) {
  const std::string text = ReadFile(log);
  const size_t kShown = 3000;
  return text.size() <= kShown ? text : "...\n" + text.substr(text.size() - kShown);
}

// Whether one record of the log (its ERROR line and the detail lines under
// it) holds every part.
bool HasRecordWith(const std::string& log, const std::vector<std::string>& parts) {
  for (size_t at = log.find("ERROR: "); at != std::string::npos; at = log.find("ERROR: ", at + 1)) {
    if (at != 0 && log[at - 1] != '\n') continue;
    size_t end = log.find('\n', at);
    while (end != std::string::npos && end + 1 < log.size() && log[end + 1] == '\t') end = log.find('\n', end + 1);
    const std::string record = log.substr(at, end == std::string::npos ? end : end + 1 - at);
    bool all = true;
    for (const std::string& part : parts) all = all && record.find(part) != std::string::npos;
    if (all) return true;
  }
  return false;
}

// Scripts that loop without a page and fail on every turn, in ways that do
// not make one same record each turn: the log still grows only slowly, each
// failure is written, and SIGTERM ends the game within a second with its
// closing save. The three programs run at once.
TEST(LoopLog, FailingLoopsWithoutAPageDoNotFloodTheLog) {
  const int kLines = 300;  // more distinct failing lines than are remembered
  std::string lines = "#loop\n";
  std::vector<std::vector<std::string>> lineRecords;
  for (int n = 1; n <= kLines; ++n) {
    lines += ".bogus" + std::to_string(n) + "\n";
    lineRecords.push_back({"\tSCRIPT_CODE: .bogus" + std::to_string(n) + "\n"});
  }
  lines += ".goto #loop\n";
  const struct {
    const char* name;
    std::string script;
    std::string running;                            // in the log once the loop runs
    std::vector<std::vector<std::string>> records;  // the parts of each record written at least once
    std::uintmax_t bound;                           // the log grows by less from second 5 to 15
  } loops[] = {
      {"movie-outside", "#loop\n.movie ../evil.ogg\n.goto #loop\n", "movie name leaves the data folder: ../evil.ogg",
       {{"movie name leaves the data folder: ../evil.ogg"}}, 16 * 1024},
      {"movie-damaged", "#loop\n.movie movie/broken.ogg\n.goto #loop\n", "VFW_E_CANNOT_RENDER",
       {{"\tERROR_TYPE : VFW_E_CANNOT_RENDER\n", "\tSCRIPT_LINE: _init [2]\n"}}, 16 * 1024},
      {"many-lines", lines, "\tSCRIPT_CODE: .bogus" + std::to_string(kLines) + "\n", lineRecords, 128 * 1024},
  };
  constexpr size_t kLoops = std::size(loops);

  enum phase_t { kStarting, kRunning, kSampled, kSignalled, kDone };
  struct run_t {
    pid_t child = -1;
    phase_t phase = kStarting;
    bool running = false;
    long seen = 0, signalled = 0;  // NowMs()
    std::uintmax_t at5 = 0, at15 = 0;
    long answerMs = -1;  // from SIGTERM to the closing save; -1: none within a second
  };
  ProgramFolder folders[kLoops];
  run_t runs[kLoops];
  for (size_t i = 0; i < kLoops; ++i) {
    ASSERT_NO_FATAL_FAILURE(folders[i].AddReadingFrames());
    WriteFile(folders[i].Root() / "data" / "system" / "_init.txt", loops[i].script);
    WriteFile(folders[i].Root() / "data" / "movie" / "broken.ogg", JunkBytes(4096));
  }
  for (size_t i = 0; i < kLoops; ++i) {
    runs[i].child = folders[i].Start(GuardName() + "-" + loops[i].name);
    ASSERT_GT(runs[i].child, 0);
  }

  const long started = NowMs();
  for (bool busy = true; busy;) {
    busy = false;
    for (size_t i = 0; i < kLoops; ++i) {
      run_t& run = runs[i];
      const fs::path log = folders[i].Root() / "debug.txt";
      const long now = NowMs();
      switch (run.phase) {
        case kStarting:
          if (ReadFile(log).find(loops[i].running) != std::string::npos) {
            run.running = true;
            run.seen = now;
            run.phase = kRunning;
          } else if (now - started > 60000) {
            kill(run.child, SIGTERM);
            run.phase = kDone;
          }
          break;
        case kRunning:
          if (now - run.seen < 5000) break;
          run.at5 = SizeOf(log);
          run.phase = kSampled;
          break;
        case kSampled:
          if (now - run.seen < 15000) break;
          run.at15 = SizeOf(log);
          kill(run.child, SIGTERM);
          run.signalled = NowMs();
          run.phase = kSignalled;
          break;
        case kSignalled:
          // The loop ends and the closing save begins (it makes the save
          // folder); the sanitizers' teardown after it is not measured.
          if (fs::exists(folders[i].Root() / "save")) {
            run.answerMs = now - run.signalled;
            run.phase = kDone;
          } else if (now - run.signalled > 1000) {
            run.phase = kDone;
          }
          break;
        case kDone:
          break;
      }
      busy = busy || run.phase != kDone;
    }
    usleep(10000);
  }

  for (size_t i = 0; i < kLoops; ++i) {
    SCOPED_TRACE(loops[i].name);
    const run_t& run = runs[i];
    const fs::path log = folders[i].Root() / "debug.txt";
    EXPECT_EQ(ProgramFolder::WaitUpTo(run.child, 60000), 0) << ReadFile(folders[i].Root() / "stderr.txt");
    if (!run.running) {
      ADD_FAILURE() << "the loop was not seen running:\n" << Tail(log);
      continue;
    }
    EXPECT_LT(run.at15 - run.at5, loops[i].bound)
        << "the log grew from " << run.at5 << " to " << run.at15 << " bytes:\n"
        << Tail(log);
    EXPECT_GE(run.answerMs, 0) << "no closing save within a second of SIGTERM:\n" << Tail(log);
    for (const char* name : {"static.dat", "readed.dat", "config.dat"})
      EXPECT_TRUE(fs::is_regular_file(folders[i].Root() / "save" / name)) << name;
    const std::string text = ReadFile(log);
    std::string missing;
    for (const std::vector<std::string>& parts : loops[i].records)
      if (!HasRecordWith(text, parts)) missing += parts.front();
    EXPECT_EQ(missing, "") << "no record written of these\n" << Tail(log);
  }
}

}  // namespace
