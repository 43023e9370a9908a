// The choices, the hidden message window, the system menu and the backlog
// played on the sample game in a child program (SampleChild.h) with the
// scripted main window and the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../screens/SoundLog.h"
#include "ChildPlay.h"
#include "SampleChild.h"
#include "ScriptedPlayer.h"
#include "TitlePlay.h"
#include "core/Clock.h"
#include "core/Entry.h"
#include "core/GameCoreImpl.h"
#include "core/Question.h"
#include "core/ScriptedWindow.h"
#include "data/Config.h"
#include "data/GameData.h"
#include "data/GameParam.h"
#include "data/LogData.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Blend.h"
#include "mode/MainMode.h"
#include "mode/ScreenImage.h"
#include "mode/SelectMode.h"
#include "scene/ImageScreen.h"

using sdk::graphic::Image;

namespace {

using namespace sample_play;

// The sample's layouts (tools/samplegen/ScreenArt.h; choices and menu
// buttons in TitlePlay.h): the backlog's thumb 20 x 40 at x 752 on a track 400 long from
// y 100, box k at (40, 40 + 134 k), 680 x 126.
std::pair<int, int> LogBoxPoint(int k) { return {440, 40 + 134 * k + 60}; }
constexpr int kThumbX = 762;

// The top row of the backlog's gold thumb in the frame's column kThumbX.
int ThumbY(const Image& frame) {
  for (int y = 0; y < frame.Height(); ++y) {
    const unsigned char* p = frame.Data() + y * frame.Stride() + kThumbX * 3;
    if (p[2] >= 0xF0 && p[1] >= 0xC0 && p[0] < 0x90) return y;
  }
  return -1;
}

int Result() { return cGameParam::Instance()->Evaluate("RESULT"); }

// The menu's slide-in as composed here: the screen beneath with "BASE"
// over it, and button i at its place + max(500 - 2 e - 50 i, 0).
class MenuSlide {
public:
  explicit MenuSlide(const Image& beneath) {
    std::vector<sdk::graphic::ImageSet> layers;
    cGameData::Instance()->Load(layers, "system", "sys_menu.mng");
    auto find = [&](const std::string& title) -> const sdk::graphic::ImageSet& {
      for (const auto& layer : layers)
        if (layer.info.title == title) return layer;
      ADD_FAILURE() << "no layer " << title;
      return layers.front();
    };
    sdk::graphic::Copy(backdrop_, beneath);
    sdk::graphic::BlendBlt(backdrop_, find("BASE").image, 0, 0);
    for (const char* name : {"SAVE", "LOAD", "CONFIG", "KEYWORD", "MEMORY", "TITLE", "QUIT"})
      buttons_.push_back(find(std::string(name) + "#normal"));
  }
  std::uint64_t Expected(int elapsed) const {
    Image frame;
    sdk::graphic::Copy(frame, backdrop_);
    const int t = 500 - 2 * elapsed;
    for (int i = 0; i < static_cast<int>(buttons_.size()); ++i)
      sdk::graphic::BlendBlt(frame, buttons_[i].image, buttons_[i].info.x + std::max(t - 50 * i, 0), buttons_[i].info.y);
    return HashOf(frame);
  }

private:
  Image backdrop_;
  std::vector<sdk::graphic::ImageSet> buttons_;
};

void PlayTheScreens() {
  ChildPlay play;
  SoundLog& sound = play.sound;
  std::vector<std::string> questions;
  SetYesNoHook([&](const std::string& text, const std::string&) {
    questions.push_back(text);
    return true;
  });
  Player player;
  EnsureScreenImage();
  LinkShellServices();

  std::uint64_t choices = 0;  // the choice screen, nothing focused
  Image beneath;
  size_t mark = 0;
  auto& plan = player.plan;
  auto markFrames = [&] { mark = player.hashes.size(); };

  // The title first: NEW GAME starts the story.
  plan.push_back(StartFromTitle());

  // The choices; Esc opens the menu, which slides in over 250 ms, and Esc
  // closes it again over the same choices.
  plan.push_back(ReadUntil(InChoice));
  plan.push_back(Idle(1));
  plan.push_back(Do([&] {
    EXPECT_EQ(Result(), 0);
    choices = player.hashes.back();
    sdk::graphic::Copy(beneath, player.last);
    markFrames();
    sound.Take();
  }));
  plan.push_back(Send({KEY_ESCAPE}));
  plan.push_back(IdleFor(400));
  plan.push_back(Do([&] {
    ASSERT_LT(mark + 2, player.hashes.size());
    EXPECT_EQ(player.hashes[mark], choices);  // the turn of Esc, still the choices
    const MenuSlide slide(beneath);
    size_t end = mark + 1;
    // Every eighth frame of the slide-in and its last two.
    auto slideEnds = [&](size_t i) { return 500 - 2 * static_cast<int>(player.ticks[i] - player.ticks[mark]) < 0; };
    while (end < player.hashes.size() && !slideEnds(end)) ++end;
    ASSERT_LT(end, player.hashes.size());
    for (size_t i = mark + 1; i <= end; ++i) {
      if ((i - mark) % 8 != 1 && i + 1 < end) continue;
      const int e = static_cast<int>(player.ticks[i] - player.ticks[mark]);
      EXPECT_EQ(player.hashes[i], slide.Expected(e)) << "slide frame at " << e << " ms";
    }
    EXPECT_GT(player.ticks[end] - player.ticks[mark], 250u);
    EXPECT_LE(player.ticks[end - 1] - player.ticks[mark], 250u);
  }));
  plan.push_back(Send({KEY_ESCAPE}));
  plan.push_back(Idle(1));
  plan.push_back(Do([&] {
    EXPECT_EQ(player.hashes.back(), choices);
    EXPECT_EQ(sound.Take(), "4:sys_se14.ogg 4:sys_se04.ogg");
  }));

  // Tab hides the message window: the scene alone until a key.
  plan.push_back(Do(markFrames));
  plan.push_back(Send({KEY_TAB}));
  plan.push_back(Idle(3));
  plan.push_back(Do([&] {
    const std::uint64_t scene = HashOf(cImageScreen::Instance()->GetCurrent());
    ASSERT_EQ(player.hashes.size(), mark + 4);
    for (size_t i = mark + 1; i < player.hashes.size(); ++i) EXPECT_EQ(player.hashes[i], scene);
  }));
  plan.push_back(Send({KEY_SPACE}));
  plan.push_back(Idle(1));
  plan.push_back(Do([&] {
    EXPECT_EQ(player.hashes.back(), choices);
    EXPECT_EQ(sound.Take(), "4:sys_se14.ogg 4:sys_se14.ogg");
  }));

  // The right button hides it in the form whose right button opens the menu.
  plan.push_back(Send({KEY_RBUTTON_UP}));
  plan.push_back(Idle(2));
  plan.push_back(Do([&] { EXPECT_EQ(player.hashes.back(), HashOf(cImageScreen::Instance()->GetCurrent())); }));
  plan.push_back(Send({KEY_RBUTTON_UP}));
  plan.push_back(IdleFor(300));
  plan.push_back(Send({KEY_ESCAPE}));
  plan.push_back(Idle(1));
  plan.push_back(Do([&] {
    EXPECT_EQ(player.hashes.back(), choices);
    EXPECT_EQ(sound.Take(), "4:sys_se14.ogg 4:sys_se14.ogg 4:sys_se04.ogg");
  }));

  // The second choice, clicked: "RESULT" 2 and the story's second branch.
  plan.push_back(Click(ChoiceCentre(2)));
  plan.push_back(Do([&] {
    EXPECT_EQ(Result(), 2);
    EXPECT_EQ(sound.Take(), "4:sys_se02.ogg");
  }));
  plan.push_back(ReadUntil([] { return Reading() && Begins(Newest(), "今天有点累了"); }));

  // The backlog of fourteen messages opens at the newest four (the thumb at
  // the end of the track, 100 + (400 - 40) * 10 / 10 = 460); the wheel and
  // Page Up scroll back (424, 388); a box replays its message's voice.
  plan.push_back(ReadUntil([] { return Reading() && Begins(Newest(), "以后也一起来看星星吧"); }));
  plan.push_back(Do([&] {
    EXPECT_EQ(cLogData::Instance()->Count(), 14);
    sound.Take();
  }));
  plan.push_back(Send({KEY_BACKSPACE}));
  plan.push_back(Idle(2));
  plan.push_back(Do([&] { EXPECT_EQ(ThumbY(player.last), 460); }));
  plan.push_back(Click(LogBoxPoint(3)));  // message 9
  plan.push_back(Send({KEY_WHEEL_UP}));
  plan.push_back(Idle(2));
  plan.push_back(Do([&] { EXPECT_EQ(ThumbY(player.last), 424); }));
  plan.push_back(Send({KEY_PAGE_UP}));
  plan.push_back(Idle(2));
  plan.push_back(Do([&] { EXPECT_EQ(ThumbY(player.last), 388); }));
  plan.push_back(Click(LogBoxPoint(3)));  // message 7
  plan.push_back(Send({KEY_ESCAPE}));
  plan.push_back(Do([&] {
    EXPECT_EQ(sound.Take(), "4:sys_se14.ogg 3:ken003 4:sys_se14.ogg 4:sys_se14.ogg 3:ken002 4:sys_se04.ogg");
  }));

  // TITLE answered yes: "_title" runs, and the next frame already belongs to
  // the title menu: the menu and the reading mode beneath ended in that turn.
  plan.push_back(ReadUntil(InMap));
  plan.push_back(Idle(1));
  plan.push_back(Click(MapPlace(1, 2)));  // the hill: no walk, so two places
  plan.push_back(ReadPastTheEnding([] { return Reading() && Begins(Newest(), "The End."); }));
  plan.push_back(Send({KEY_ESCAPE}));
  plan.push_back(IdleFor(300));
  plan.push_back(Do([&] { sound.Take(); }));
  plan.push_back(Click(MenuButtonCentre(5)));
  plan.push_back(Do([&] {
    EXPECT_TRUE(InSystemScreen());
    EXPECT_EQ(sound.Take(), "4:sys_se13.ogg 0:BGM102");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "回到主画面吗？            ");
  }));

  // From the title the story starts again; Down, Down and Enter pick the
  // second choice.
  plan.push_back(Idle(1));
  plan.push_back(Click(TitleButton(0)));
  plan.push_back(ReadUntil(InChoice));
  plan.push_back(Idle(1));
  for (eKeyCode key : {KEY_DOWN, KEY_DOWN, KEY_ENTER}) plan.push_back(Send({key}));
  plan.push_back(Do([&] { EXPECT_EQ(Result(), 2); }));
  plan.push_back(ReadUntil([] { return Reading() && Begins(Newest(), "今天有点累了"); }));
  bool finished = false;
  plan.push_back(Do([&] { finished = true; }));

  cGameCore::Instance()->Run();
  SetYesNoHook(nullptr);
  EXPECT_TRUE(finished) << "the plan stopped after " << player.PumpCount() << " frames";
}

TEST(SampleGame, ChoicesMenuHiddenWindowAndBacklog) {
  if (sample_child::InChild()) {
    PlayTheScreens();
    return;
  }
  const sample_child::run_t run = sample_child::Run("SampleGame.ChoicesMenuHiddenWindowAndBacklog");
  EXPECT_TRUE(run.passed) << run.output;
  EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;
}

}  // namespace
