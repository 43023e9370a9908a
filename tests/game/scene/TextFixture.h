#pragma once
// A message window over a small frame set "msg_box" of known geometry, with
// one-colour indicators, in the scene tests' temporary data folder.
#include <memory>

#include "SceneFixture.h"
#include "graphic/ImageUtil.h"
#include "data/Config.h"
#include "mode/ScreenImage.h"
#include "scene/TextViewImpl.h"
#include "sound/SoundAction.h"
#include "strings/Strings.h"
#include "sound/SilentSound.h"

namespace text_fixture {

// Layer placement of the test frame set.
constexpr int kNameX = 10, kNameY = 300, kNameW = 160, kNameH = 30;
constexpr int kBaseX = 0, kBaseY = 400, kBaseW = 400, kBaseH = 100;
constexpr int kTextX = 20, kTextY = 420, kTextW = 300;
constexpr int kNameBoxX = 10, kNameBoxY = 305, kNameBoxW = 140;  // centre 80, 70 inside the plate
constexpr int kWaitX = 380, kWaitY = 480;

constexpr std::uint32_t kPlate = 0xFF3060A0, kBox = 0xFF102030;
constexpr std::uint32_t kWaitColour = 0xFF0000, kSkipColour = 0x00FF00, kAutoColour = 0x0000FF;

using sdk::graphic::MakeLayer;

// A sound manager that notes the voice channel's calls and plays the voice
// until the test stops it.
class VoiceRecorder : public cSilentSound {
public:
  void Play(eSoundChannel c, const char* name, bool loop) override {
    Add(sdk::strings::Format("Play(%d,%s,%s)", c, name, loop ? "loop" : "once"));
    if (c == 3) voicePlaying = true;
  }
  void Stop(eSoundChannel c) override {
    Add(sdk::strings::Format("Stop(%d)", c));
    if (c == 3) voicePlaying = false;
  }
  bool IsPlaying(eSoundChannel c) override {
    return c == 3 && voicePlaying && (voiceEnds == 0 || GetTickMs() < voiceEnds);
  }

  std::string calls;
  bool voicePlaying = false;
  std::uint32_t voiceEnds = 0;  // clock time the voice ends at; 0: never

private:
  void Add(const std::string& call) { calls += (calls.empty() ? "" : " ") + call; }
};

}  // namespace text_fixture

class TextTest : public SceneTest {
protected:
  void SetUp() override {
    SceneTest::SetUp();
    savedConfig_ = Config;
    WriteFrames(true, true);
  }
  void TearDown() override {
    view_.reset();
    Config = savedConfig_;
    SceneTest::TearDown();
  }

  // Writes "msg_box" (with or without "base" and "wait") and the indicators.
  void WriteFrames(bool withBase, bool withWait) {
    using namespace text_fixture;
    std::vector<sdk::graphic::ImageSet> box;
    box.push_back(MakeLayer(SolidImage(4, kNameW, kNameH, kPlate), kNameX, kNameY, "name"));
    if (withBase) box.push_back(MakeLayer(SolidImage(4, kBaseW, kBaseH, kBox), kBaseX, kBaseY, "base"));
    box.push_back(MakeLayer(sdk::graphic::Image(1, kTextW, 60), kTextX, kTextY, "text_box"));
    box.push_back(MakeLayer(sdk::graphic::Image(1, kNameBoxW, 20), kNameBoxX, kNameBoxY, "name_box"));
    if (withWait) box.push_back(MakeLayer(sdk::graphic::Image(1, 8, 8), kWaitX, kWaitY, "wait"));
    box.push_back(MakeLayer(sdk::graphic::Image(1, 8, 8), 0, 0, "other"));
    WriteMng("msg_box", box);
    const std::pair<const char*, std::uint32_t> anims[] = {
        {"sys_msg_wait", kWaitColour}, {"sys_msg_skip", kSkipColour}, {"sys_msg_auto", kAutoColour}};
    for (const auto& [name, colour] : anims)
      WriteMng(name, {MakeLayer(SolidImage(4, 4, 4, 0xFF000000 | colour), 0, 0, "1")});
  }

  cTextView::impl& View() {
    if (!view_) view_ = std::make_unique<cTextView::impl>();
    return *view_;
  }

  // A black 800x600 frame.
  static sdk::graphic::Image Frame() { return sdk::graphic::Image(3, kScreenWidth, kScreenHeight); }

  static message_t Message(const char* name, const char* text) {
    message_t m;
    m.name = name;
    m.text = text;
    return m;
  }

  std::unique_ptr<cTextView::impl> view_;
  cConfig savedConfig_{std::string()};
};
