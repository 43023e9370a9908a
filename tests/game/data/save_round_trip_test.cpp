// A quick save and a quick load while the sample game is played: the test runs
// itself again as a child program beside a copy of sample.dat (the game reads
// "data" and writes "save" beside its program). The child saves by key in the
// called lakeside scene, plays on past a return, a scene change, a music
// volume and a variable, loads by key, and finds the saved page again with
// everything as it was.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "core/Entry.h"
#include "core/GameCore.h"
#include "core/GameCoreImpl.h"
#include "core/ScriptedWindow.h"
#include "data/Config.h"
#include "data/GameParam.h"
#include "data/GameSaveImpl.h"
#include "data/LogData.h"
#include "data/SaveData.h"
#include "mode/SelectMode.h"
#include "mode/ScreenImage.h"
#include "scene/ImageView.h"
#include "scene/TextViewImpl.h"
#include "screens/KestraMode.h"
#include "screens/MapMode.h"
#include "screens/SystemMode.h"
#include "sound/SilentSound.h"
#include "stream/StreamBuffer.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kChildVariable = "KESTRA_SAVE_ROUND_TRIP_CHILD";
constexpr const char* kSavedPage = "真的好美";      // lakeside, called from story01
constexpr const char* kLoadPage = "（回忆）第一次";  // story01, later
constexpr eKeyCode kQuickSaveKey = eKeyCode(30);    // F9: QSAVE in the default key map
constexpr eKeyCode kQuickLoadKey = eKeyCode(31);    // F10: QLOAD

// Sound channels 0 to 2 as the sound manager keeps them for a save, with its
// "SoundData" record; system sounds are listed.
class ChannelRecorder : public cSilentSound {
public:
  void Play(eSoundChannel channel, const char* name, bool loop) override {
    if (channel == 4) systemSounds += std::string(name) + " ";
    if (channel >= 0 && channel < 3) names[channel] = loop ? name : "";
  }
  void Stop(eSoundChannel channel) override {
    if (channel >= 0 && channel < 3) names[channel].clear();
  }
  void StopAll() override {
    for (std::string& name : names) name.clear();
  }
  void SetVolume(eSoundChannel channel, int volume) override {
    if (channel >= 0 && channel < 3) volumes[channel] = volume;
  }
  void Fade(eSoundChannel channel, int volume, int) override { SetVolume(channel, volume); }
  void Save(sdk::stream::stream_out& out) override {
    sdk::stream::WriteString(out, "SoundData");
    for (int i = 0; i < 3; ++i) {
      sdk::stream::WriteString(out, names[i]);
      out.Write(&volumes[i], 4);
    }
  }
  void Load(sdk::stream::stream_in& in) override {
    if (sdk::stream::ReadString(in) != "SoundData") throw std::runtime_error("not a sound record");
    for (int i = 0; i < 3; ++i) {
      const std::string name = sdk::stream::ReadString(in);
      std::int32_t volume = 0;
      in.Read(&volume, 4);
      SetVolume(static_cast<eSoundChannel>(i), volume);
      if (name.empty()) Stop(static_cast<eSoundChannel>(i));
      else Play(static_cast<eSoundChannel>(i), name.c_str(), true);
    }
  }

  std::string names[3];
  std::int32_t volumes[3] = {100, 100, 100};
  std::string systemSounds;
};

// What a load must bring back, each as its record.
struct state_t {
  std::string layers, variables, backlog, sound, stack;
  bool operator==(const state_t&) const = default;
};

std::string Record(void (*save)(sdk::stream::stream_out&)) {
  sdk::stream::buffer_io io;
  save(io);
  return std::string(io.bytes.begin(), io.bytes.end());
}

state_t Observe(const ChannelRecorder& sound) {
  state_t s;
  s.layers = Record([](sdk::stream::stream_out& out) { cImageView::Instance()->Save(out); });
  s.variables = Record([](sdk::stream::stream_out& out) { cGameParam::Instance()->Save(out); });
  s.backlog = Record([](sdk::stream::stream_out& out) { cLogData::Instance()->Save(out); });
  s.stack = Record([](sdk::stream::stream_out& out) { cGameCore::Instance()->Save(out); });
  for (int i = 0; i < 3; ++i) s.sound += sound.names[i] + "/" + std::to_string(sound.volumes[i]) + " ";
  return s;
}

bool Begins(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Advances every page once it is shown; saves, loads and observes on the way.
class Player : public cScriptedWindow {
public:
  Player(cTextView::impl& view, ChannelRecorder& sound) : view_(view), sound_(sound) {
    KeepFrames(false);
    QuitWhenDone(true);
  }
  bool Pump() override {
    if (!over_ && PumpCount() < 20000) Add(Decide());
    return cScriptedWindow::Pump();
  }

  std::vector<state_t> atSavedPage;  // each time the saved page shows
  state_t beforeLoad;
  int saves = 0, loads = 0;  // showings of the saved page and of the one that loads

private:
  frame_t Decide() {
    cStateBase* state = static_cast<cGameCore::impl*>(cGameCore::Instance())->GetState();
    // The title: NEW GAME (200 x 40 at 300, 250) starts the story; back at the
    // title after its end the player stops and the window closes.
    if (dynamic_cast<cSystemMode*>(state)) {
      over_ = started_;
      started_ = true;
      return over_ ? frame_t{} : frame_t{KEY_LBUTTON_DOWN, 400, 270};
    }
    // The map: the third place (80 x 80 at 600, 360).
    if (dynamic_cast<cMapMode*>(state)) return {KEY_LBUTTON_DOWN, 640, 400};
    // The choice: Down focuses the first, which takes the story to the lakeside.
    if (dynamic_cast<cSelectMode*>(static_cast<cGameCore::impl*>(cGameCore::Instance())->GetState())) {
      static const eKeyCode keys[] = {KEY_NONE, KEY_DOWN, KEY_ENTER};
      return {keys[std::min<size_t>(choiceStep_++, 2)]};
    }
    choiceStep_ = 0;
    // The mini game is left at once.
    if (dynamic_cast<cKestraMode*>(static_cast<cGameCore::impl*>(cGameCore::Instance())->GetState()))
      return {++leave_ % 2 == 0 ? KEY_ESCAPE : KEY_NONE};
    const std::string& text = view_.message.text;
    if (text != page_) {
      page_ = text;
      frames_ = 0;
    }
    // A screen of its own (the logo, the date notice, the ending roll, the
    // character viewer, the memories list at the end) shows no new page:
    // after a long stall the key map's CANCEL button, and a click on the
    // memory that the end unlocks (64 x 64 at 170, 110), which replays it.
    if (++frames_ > kStall && frames_ % 4 == 0) return {static_cast<eKeyCode>(KEY_JOY_BUTTON1 + 1)};
    if (frames_ > kStall && frames_ % 4 == 2) return {KEY_LBUTTON_DOWN, 170 + 32, 110 + 32};
    if (text.empty() || frames_ < 3) return {};
    if (frames_ == 3 && Begins(text, kSavedPage)) {
      atSavedPage.push_back(Observe(sound_));
      if (saves++ == 0) return {kQuickSaveKey};
    }
    if (frames_ == 3 && Begins(text, kLoadPage) && loads++ == 0) {
      beforeLoad = Observe(sound_);
      return {kQuickLoadKey};
    }
    return frames_ % 5 == 0 ? frame_t{KEY_LBUTTON_DOWN, 400, 100} : frame_t{};
  }

  static constexpr int kStall = 1000;  // turns, longer than any transition
  cTextView::impl& view_;
  ChannelRecorder& sound_;
  std::string page_;
  int frames_ = 0;
  int leave_ = 0;
  size_t choiceStep_ = 0;
  bool started_ = false, over_ = false;
};

void PlayAndReload() {
  fs::current_path(fs::read_symlink("/proc/self/exe").parent_path());
  cManualClock clock(5000);
  cClock::Replace(&clock);
  Config.readSpeed = Config.unreadSpeed = Config.speedMax;
  Config.noEffects = 1;
  Config.noOpeningMovie = 1;  // a movie plays in real time
  ChannelRecorder sound;
  cSoundAction::Install(&sound);
  cTextView::impl view;
  cTextView::Install(&view);
  Player player(view, sound);
  EnsureScreenImage();
  LinkShellServices();
  cGameCore::Instance()->Run();
  cTextView::Install(nullptr);
  cSoundAction::Install(nullptr);
  cClock::Replace(nullptr);

  ASSERT_LT(player.PumpCount(), 20000u) << "the game did not end";
  ASSERT_EQ(player.loads, 2);  // loaded there once, passed on the way to the end
  ASSERT_EQ(player.atSavedPage.size(), 2u) << "the saved page did not come back";
  const state_t& saved = player.atSavedPage[0];
  const state_t& loaded = player.atSavedPage[1];
  EXPECT_EQ(loaded.layers, saved.layers);
  EXPECT_EQ(loaded.variables, saved.variables);
  EXPECT_EQ(loaded.backlog, saved.backlog);
  EXPECT_EQ(loaded.sound, saved.sound);
  EXPECT_EQ(loaded.stack, saved.stack);
  // Each of them had changed by the time of the load.
  EXPECT_NE(player.beforeLoad.layers, saved.layers);
  EXPECT_NE(player.beforeLoad.variables, saved.variables);
  EXPECT_NE(player.beforeLoad.backlog, saved.backlog);
  EXPECT_NE(player.beforeLoad.sound, saved.sound);
  EXPECT_NE(player.beforeLoad.stack, saved.stack);
  EXPECT_EQ(saved.sound, "bgm_park/100 env_park/70 /100 ");
  // Both commands sounded once they were carried out.
  const size_t firstDone = sound.systemSounds.find("sys_se13.ogg");
  ASSERT_NE(firstDone, std::string::npos) << sound.systemSounds;
  EXPECT_NE(sound.systemSounds.find("sys_se13.ogg", firstDone + 1), std::string::npos) << sound.systemSounds;

  // The quick save: 68 bytes plus its six blocks, and its slot information.
  std::ifstream in("save/qdata0.dat", std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), {});
  ASSERT_GT(file.size(), 68u);
  size_t at = 22, blocks = 0;
  for (int i = 0; i < 6 && at + 4 <= file.size(); ++i) {
    const size_t n = (size_t(uint8_t(file[at])) << 24) | (size_t(uint8_t(file[at + 1])) << 16) |
                     (size_t(uint8_t(file[at + 2])) << 8) | size_t(uint8_t(file[at + 3]));
    blocks += n;
    at += 4 + n;
  }
  EXPECT_EQ(file.size(), 68 + blocks);
  cSaveData info;
  ASSERT_TRUE(cGameSave::Instance()->GetQuickSaveInfo(0, info));
  EXPECT_EQ(info.chapter, "第一章　星空下的约定");
  EXPECT_EQ(info.thumbnail.Width(), 276);
  EXPECT_TRUE(info.memoriesSeen[0]);   // the lakeside memory was reached
  EXPECT_FALSE(info.memoriesSeen[1]);  // the stars not yet
  EXPECT_EQ(info.keywordCount, 1);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SaveRoundTrip, QuickSaveAndLoadInTheSampleGame) {
  if (std::getenv(kChildVariable)) {
    PlayAndReload();
    return;
  }
  const fs::path archive = fs::path(KESTRA_BINARY_DIR) / "game" / "data" / "sample.dat";
  ASSERT_TRUE(fs::is_regular_file(archive)) << archive << " missing: build the target sample_data";
  std::string pattern = (fs::temp_directory_path() / "kestra_roundtrip_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  struct cleanup_t {
    fs::path root;
    ~cleanup_t() {
      std::error_code ignored;
      fs::remove_all(root, ignored);
    }
  } cleanup{root};
  const fs::path program = root / "game_tests";
  std::error_code linkError;
  fs::create_hard_link(fs::read_symlink("/proc/self/exe"), program, linkError);
  if (linkError) fs::copy_file(fs::read_symlink("/proc/self/exe"), program);
  fs::create_directories(root / "data");
  fs::copy_file(archive, root / "data" / "sample.dat");

  const fs::path output = root / "child.txt";
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(root.c_str()) != 0) _exit(120);
    if (!freopen(output.c_str(), "w", stdout) || !freopen(output.c_str(), "a", stderr)) _exit(121);
    setenv(kChildVariable, "1", 1);
    execl(program.c_str(), program.c_str(), "--gtest_filter=SaveRoundTrip.*", static_cast<char*>(nullptr));
    _exit(122);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(output) << ReadFile(root / "debug.txt");
}

}  // namespace
