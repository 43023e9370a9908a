// The soak: the sample game played in a child program (SampleChild.h) by
// random scripted input (SoakInput.h) for a set number of frames, on the
// manual clock.
// It must not crash or leave a sanitizer report, its heap must not grow past
// a bound once warmed up, and every save it wrote must load. When the story
// ends, or the player quits, a new round starts from "_title", as the menu's
// TITLE does.
//
//   game_soak [--frames=N] [--seed=N] [gtest flags]
//
// ctest runs 8000 frames (about a minute) with a fixed seed. The seed is
// printed; it draws the same actions in the same order, but voices play in
// real time, so the game may take them in other states.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "SampleChild.h"
#include "SoakInput.h"
#include "SoakWatch.h"
#include "core/Clock.h"
#include "core/Entry.h"
#include "core/GameCore.h"
#include "core/Question.h"
#include "data/GameSave.h"
#include "gui/MessageBox.h"
#include "mode/ModeBase.h"
#include "mode/ScreenImage.h"

namespace {

constexpr std::uint64_t kDefaultFrames = 8000;
constexpr std::uint64_t kDefaultSeed = 24;
// What the heap's low-water marks may gain from the stretch after the
// warm-up to the last one. A sound's stream holds 1 MiB and the scene up to
// two more screen images (800 x 600 x 3 bytes) for a while; the backlog of up
// to 100 messages holds some 700 blocks, and a quick load may bring back a
// shorter one. Runs of the sample rose by up to 3 MiB and 800 blocks. A leak
// of one block a frame lifts the low-water mark by half the run's frames
// (4000 of the default run), past the block bound.
constexpr std::int64_t kHeapBytesBound = 8 << 20;
constexpr std::int64_t kHeapBlocksBound = 1500;

std::uint64_t g_frames = kDefaultFrames;
std::uint64_t g_seed = kDefaultSeed;

constexpr const char* kFramesVariable = "KESTRA_SOAK_FRAMES";
constexpr const char* kSeedVariable = "KESTRA_SOAK_SEED";
// A child that asks for no input frame for this long hangs: it is killed.
constexpr unsigned kHangSeconds = 60;

// ---- the child: plays ----

class Player : public cScriptedWindow {
public:
  Player(std::uint64_t seed, std::uint64_t frames)
      : random_(seed), frames_(frames), heap_(frames), saves_("save", "soak_saves") {
    KeepFrames(false);
    QuitWhenDone(true);
    counts.assign(soak::Actions().size(), 0);
  }

  bool Done() const { return played_ >= frames_; }

  bool Pump() override {
    alarm(kHangSeconds);
    saves_.Poll();
    heap_.Sample(played_, soak::LiveHeap());
    // One frame at a time, so that the pointer is known here.
    if (next_ == pending_.size() && !Done()) {
      if (buttons_.empty()) buttons_ = soak::LoadButtons();
      pending_.clear();
      next_ = 0;
      soak::input_t in{random_, buttons_, pending_};
      while (pending_.empty()) ++counts[soak::Act(in)];
    }
    if (next_ < pending_.size()) {
      const frame_t& frame = pending_[next_++];
      if (frame.x >= 0) x_ = frame.x;
      if (frame.y >= 0) y_ = frame.y;
      Add(frame);
      ++played_;
    }
    return cScriptedWindow::Pump();
  }
  // The pointer is kept here: the base window records every move, which
  // would grow for as long as the soak runs.
  void SetMousePos(int x, int y) override {
    x_ = x;
    y_ = y;
  }
  int GetMouseX() override { return x_; }
  int GetMouseY() override { return y_; }

  const soak::HeapWatch& Heap() const { return heap_; }
  soak::SaveWatch& Saves() { return saves_; }
  std::vector<size_t> counts;  // actions drawn, by row of the table

private:
  soak::Random random_;
  std::uint64_t frames_, played_ = 0;  // frames to play, and sent
  std::vector<soak::rect_t> buttons_;
  std::vector<frame_t> pending_;  // the action being sent
  size_t next_ = 0;
  int x_ = 0, y_ = 0;
  soak::HeapWatch heap_;
  soak::SaveWatch saves_;
};

bool Begins(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

void Soak() {
  sample_child::EnterProgramFolder();
  // No display: the settings sheet answers Cancel at once.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  const std::uint64_t frames = std::strtoull(std::getenv(kFramesVariable), nullptr, 10);
  const std::uint64_t seed = std::strtoull(std::getenv(kSeedVariable), nullptr, 10);
  cManualClock clock(5000);
  cClock::Replace(&clock);
  const bool counted = soak::CountBlocks();
  Player player(seed, frames);

  // Questions: the quit question is mostly refused, the others answered at
  // random (by dice of their own, so that the input stays the seed's). A
  // failed save is a fault; so is a failed quick load while a quick save
  // exists.
  std::vector<std::string> faults;
  soak::Random answers(~seed);
  SetYesNoHook([&](const std::string& text, const std::string&) {
    if (Begins(text, "保存失败")) faults.push_back("a save failed");
    if (Begins(text, "读取失败") && std::filesystem::exists("save/qdata0.dat"))
      faults.push_back("a quick load failed over an existing quick save");
    if (text == kQuitQuestion) return answers.Chance(10);
    return answers.Chance(50);
  });
  // The save screen tells its failures in an error box.
  sdk::gui::SetMessageBoxHook([&](const std::string& text, const std::string&, sdk::gui::MessageBoxKind kind) {
    if (Begins(text, reinterpret_cast<const char*>(u8"保存失败"))) faults.push_back("a save failed");
    return kind == sdk::gui::MessageBoxKind::YesNo ? sdk::gui::MessageBoxAnswer::Yes : sdk::gui::MessageBoxAnswer::Ok;
  });
  EnsureScreenImage();
  LinkShellServices();

  int rounds = 0;
  while (!player.Done()) {
    cModeBase::ResetFlags();
    if (rounds > 0) cGameCore::Instance()->Start("_title");
    cGameCore::Instance()->Run();
    ++rounds;
  }
  alarm(0);

  // Every save the game wrote loads.
  player.Saves().Poll();
  size_t loaded = 0;
  for (size_t n = 0; n < player.Saves().KeptCount(); ++n) {
    try {
      cGameSave::Instance()->LoadData(player.Saves().Kept(n).c_str());
      ++loaded;
    } catch (const std::exception&) {
      faults.push_back("the save written " + std::to_string(n + 1) + ". does not load");
    }
  }
  SetYesNoHook(nullptr);
  sdk::gui::SetMessageBoxHook(nullptr);
  cClock::Replace(nullptr);

  std::ostringstream summary;
  summary << "soak: seed " << seed << ", " << frames << " frames played, " << rounds << " rounds, "
          << player.PumpCount() << " frames pumped, " << player.Saves().KeptCount() << " saves of which " << loaded << " load\n";
  summary << "soak: actions";
  for (size_t i = 0; i < player.counts.size(); ++i)
    summary << (i ? ", " : " ") << soak::Actions()[i].name << " " << player.counts[i];
  summary << "\n";
  const soak::HeapWatch& heap = player.Heap();
  if (heap.Measured())
    summary << "soak: live heap low-water " << heap.First().bytes / 1024 << " KiB in " << heap.First().blocks
            << " blocks after the warm-up, " << heap.Last().bytes / 1024 << " KiB in " << heap.Last().blocks
            << " blocks at the end; peak " << heap.Peak() / 1024 << " KiB\n";
  std::cout << summary.str() << std::flush;

  for (const std::string& fault : faults) ADD_FAILURE() << fault;
  if (heap.Measured()) {
    EXPECT_LE(heap.Growth().bytes, kHeapBytesBound) << "the live heap grew after the warm-up";
    if (counted) {
      EXPECT_LE(heap.Growth().blocks, kHeapBlocksBound) << "the live blocks grew after the warm-up";
    }
  }
}

TEST(SampleGame, Soak) {
  if (sample_child::InChild()) {
    Soak();
    return;
  }
  std::cout << "soak: seed " << g_seed << " for " << g_frames << " frames (again: --seed=" << g_seed
            << " --frames=" << g_frames << ")" << std::endl;
  SampleChild child;
  ASSERT_TRUE(child.Ready()) << child.Output();
  // The loose files beside the archive too (the movie).
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(fs::path(KESTRA_BINARY_DIR) / "game" / "data"))
    if (entry.is_regular_file() && entry.path().filename() != "sample.dat")
      fs::copy_file(entry.path(), child.Root() / "data" / entry.path().filename());
  const int status = child.Run(sample_child::kChildVariable, "SampleGame.Soak",
                               {{kFramesVariable, std::to_string(g_frames)}, {kSeedVariable, std::to_string(g_seed)}});
  const std::string output = child.Output();
  EXPECT_EQ(status, 0) << "(-1: it crashed, or hung " << kHangSeconds << " s without a frame)\n" << output;
  EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
  EXPECT_EQ(output.find("runtime error"), std::string::npos) << output;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    if (Begins(line, "soak:")) std::cout << line << "\n";
  // The errors the game logged, for the reader: hostile input may earn some.
  std::map<std::string, int> errors;
  std::istringstream log(child.Read("debug.txt"));
  for (std::string line; std::getline(log, line);)
    if (line.find("ERROR") != std::string::npos) ++errors[line];
  for (const auto& [line, count] : errors) std::cout << "soak: logged " << count << " x " << line << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    char* end = nullptr;
    if (Begins(arg, "--frames=")) {
      g_frames = std::strtoull(arg.c_str() + 9, &end, 10);
    } else if (Begins(arg, "--seed=")) {
      g_seed = std::strtoull(arg.c_str() + 7, &end, 10);
    }
    if (!end || *end != '\0' || g_frames == 0) {
      std::cerr << "bad argument " << arg << "\nusage: game_soak [--frames=N (1 or more)] [--seed=N] [gtest flags]\n";
      return 2;
    }
  }
  return RUN_ALL_TESTS();
}
