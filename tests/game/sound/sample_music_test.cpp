// The sample game played headless with SDL's disk audio driver: what the
// game sends to the sound device is written to a file, and from the moment
// the music starts it is audible.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "../e2e/SampleChild.h"
#include "core/Entry.h"
#include "core/GameCore.h"
#include "core/ScriptedWindow.h"
#include "data/Config.h"
#include "directx/DSound.h"
#include "mode/ScreenImage.h"
#include "sound/SoundAction.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kChildVariable = "KESTRA_SAMPLE_MUSIC_CHILD";
constexpr const char* kAudioFile = "audio.raw";
constexpr int kBytesPerSecond = 44100 * 4;
constexpr double kListenSeconds = 2.5;  // played after the music starts

// Clicks through the pages until the music plays, notes how much audio the
// device had written then, and quits once it has played a while longer.
class Listener : public cScriptedWindow {
public:
  Listener() { KeepFrames(false); }

  bool Pump() override {
    using clock = std::chrono::steady_clock;
    if (musicAt < 0 && cSoundAction::Instance()->IsPlaying(0)) {
      std::error_code ignored;
      musicAt = static_cast<long>(fs::file_size(kAudioFile, ignored));
      started = clock::now();
    }
    const bool listening = musicAt < 0 || clock::now() - started < std::chrono::duration<double>(kListenSeconds);
    if (listening && ++pumps_ < 100000) Add(musicAt < 0 && pumps_ % 2 ? KEY_LBUTTON_DOWN : KEY_NONE, 400, 100);
    return cScriptedWindow::Pump();
  }

  long musicAt = -1;

private:
  std::chrono::steady_clock::time_point started;
  long pumps_ = 0;
};

void PlayUntilTheMusicIsHeard() {
  fs::current_path(fs::read_symlink("/proc/self/exe").parent_path());
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("kestra", 0, 0, 8, 8, SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  ASSERT_NE(sdk::directx::DSound::GetDevice(), nullptr) << "no disk audio device";
  sdk::directx::DSound::Bind(window);
  Config.noOpeningMovie = 1;  // the movie plays to its end: clicks do not cancel it
  {
    Listener listener;
    EnsureScreenImage();
    LinkShellServices();
    cGameCore::Instance()->Run();
    cSoundAction::Instance()->StopAll();
    std::printf("MUSIC_AT %ld\n", listener.musicAt);
  }
  sdk::directx::DSound::Unbind();
  SDL_DestroyWindow(window);
}

TEST(SampleGameSound, TheMusicIsAudibleOnceItStarts) {
  if (std::getenv(kChildVariable)) {
    PlayUntilTheMusicIsHeard();
    return;
  }
  SampleChild child;
  ASSERT_TRUE(child.Ready()) << child.Output();
  const int status = child.Run(kChildVariable, "SampleGameSound.TheMusicIsAudibleOnceItStarts",
                               {{"SDL_AUDIODRIVER", "disk"},
                                {"SDL_DISKAUDIOFILE", (child.Root() / kAudioFile).string()},
                                {"SDL_VIDEODRIVER", "dummy"}});
  const std::string said = child.Output();
  ASSERT_EQ(status, 0) << said;
  const std::string log = child.Read("debug.txt");
  EXPECT_EQ(log.find("ERROR"), std::string::npos) << log;

  const std::size_t at = said.find("MUSIC_AT ");
  ASSERT_NE(at, std::string::npos) << said;
  const long musicAt = std::atol(said.c_str() + at + 9);
  ASSERT_GE(musicAt, 0) << "the music never started";
  const std::string audio = child.Read(kAudioFile);
  const std::size_t from = static_cast<std::size_t>(musicAt) / 4 * 4 + kBytesPerSecond / 10;
  const std::size_t to = from + 2 * kBytesPerSecond;
  ASSERT_GE(audio.size(), to) << "the device wrote too little";
  // Every 50 ms of the two seconds after the music started is audible.
  const std::size_t window = kBytesPerSecond / 20;
  for (std::size_t w = from; w + window <= to; w += window) {
    double sum = 0;
    for (std::size_t i = w; i < w + window; i += 2) {
      const double s = static_cast<std::int16_t>(static_cast<unsigned char>(audio[i]) | static_cast<unsigned char>(audio[i + 1]) << 8);
      sum += s * s;
    }
    const double rms = std::sqrt(sum / (window / 2));
    EXPECT_GT(rms, 300.0) << "silence at " << static_cast<double>(w - from) / kBytesPerSecond << " s after the music";
  }
}

}  // namespace
