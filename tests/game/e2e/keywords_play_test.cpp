// The keywords, the memories and the mini game played on the sample game in a
// child program (SampleChild.h) with the scripted main window and the manual
// clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../screens/SoundLog.h"
#include "ChildPlay.h"
#include "SampleChild.h"
#include "ScriptedPlayer.h"
#include "TitlePlay.h"
#include "core/Entry.h"
#include "core/SystemCommand.h"
#include "data/Config.h"
#include "data/GameData.h"
#include "data/GameParam.h"
#include "mode/ScreenImage.h"

using namespace sample_play;

namespace {

// The sample's layouts (tools/samplegen/KeywordArt.h): keyword icon j at
// (80 + 90 j, 120), 64 x 64; memory icons, choices and menu buttons in
// TitlePlay.h.
int Value(const char* name) { return cGameParam::Instance()->Evaluate(name); }
int Result() { return Value("RESULT"); }

std::pair<int, int> KeywordCentre(int j) { return {80 + 90 * j + 32, 120 + 32}; }

// Each channel within one (an opaque 4-byte picture lands one short on the
// screen, see graphic/blend/Blend.h).
bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 1) return false;
  return true;
}

std::uint32_t Pixel(const Image& image, int x, int y) {
  const unsigned char* p = image.Data() + y * image.Stride() + x * image.Depth() + (image.Depth() == 4 ? 1 : 0);
  return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

// Presents the keyword of list cell j to the mini game: Tab opens the list,
// a click picks.
void Present(Player& player, int cell) {
  player.plan.push_back(Send({KEY_TAB}));
  player.plan.push_back(Idle(3));
  player.plan.push_back(Click(KeywordCentre(cell)));
}

// In the mini game, whose animations have no idle pause, each turn takes
// 10 ms as on a real screen.
class PacedPlayer : public Player {
public:
  explicit PacedPlayer(cManualClock& clock) : clock_(clock) {}
  bool Pump() override {
    if (InMiniGame()) clock_.Advance(8);
    return Player::Pump();
  }

private:
  cManualClock& clock_;
};

// Waits until the gauge shows at least `filled` columns: the sample's
// gauge (200, 24), 400 x 18, filled in reds, under a 2-pixel frame.
Player::action_t UntilGauge(Player& player, int filled) {
  return [&player, filled]() -> std::optional<cScriptedWindow::frame_t> {
    if (player.last.IsValid()) {
      const std::uint32_t p = Pixel(player.last, 200 + filled - 1, 24 + 9);
      if ((p >> 16) >= 0xA0 && ((p >> 8) & 0xFF) < 0x90 && (p & 0xFF) < 0x80) return std::nullopt;
    }
    return cScriptedWindow::frame_t{};
  };
}

void PlayKeywordsAndMemories() {
  ChildPlay play;
  cManualClock& clock = play.clock;
  SoundLog& sound = play.sound;
  Config.keyMap[5 + 10] = SystemCommand::MEMORY_REPLAY;  // F11: the replay form
  PacedPlayer player(clock);
  EnsureScreenImage();
  LinkShellServices();
  auto& plan = player.plan;
  int stage = 0;  // the last check reached, for the message of a plan cut short

  // The first choice leads by the lake (kw_lake); the clues scene announces
  // two keywords and a memory, read past with clicks, up to its page before
  // the mini game.
  plan.push_back(StartFromTitle());
  plan.push_back(ReadUntil(InChoice));
  plan.push_back(Idle(1));
  plan.push_back(Click(ChoiceCentre(1)));
  plan.push_back(ReadUntil([] { return Reading() && Begins(Newest(), "这封信是我写的"); }));
  plan.push_back(Do([&] {
    stage = 1;
    for (const char* name : {"kw_lake", "kw_letter", "kw_bench", "mem_letter", "mem_lake"})
      EXPECT_EQ(Value(name), 1) << name;
    EXPECT_EQ(Value("$mem_letter"), 0);
    const std::string heard = sound.Take();
    EXPECT_NE(heard.find("4:SE_340 4:SE_340 4:SE_040"), std::string::npos) << heard;
  }));

  // The menu's KEYWORD opens the list: the three held keywords and no more.
  plan.push_back(Send({KEY_ESCAPE}));
  plan.push_back(IdleFor(400));
  plan.push_back(Click(MenuButtonCentre(3)));
  plan.push_back(Idle(2));
  plan.push_back(Do([&] {
    stage = 2;
    std::vector<sdk::graphic::ImageSet> icons;
    cGameData::Instance()->Load(icons, "system", "sys_keyword_icon.mng");
    auto centre = [&](const std::string& title) {
      for (const auto& layer : icons)
        if (layer.info.title == title) return Pixel(layer.image, 32, 32);
      ADD_FAILURE() << title;
      return 0u;
    };
    const char* held[] = {"kw_lake", "kw_letter", "kw_bench"};
    for (int j = 0; j < 3; ++j) {
      const auto [x, y] = KeywordCentre(j);
      EXPECT_PRED2(Near, Pixel(player.last, x, y), centre(std::string(held[j]) + "#normal")) << held[j];
    }
    const auto [x, y] = KeywordCentre(3);
    EXPECT_FALSE(Near(Pixel(player.last, x, y), centre("kw_stars#normal")));
  }));
  plan.push_back(Send({KEY_ESCAPE}));
  plan.push_back(Idle(2));
  plan.push_back(Send({KEY_ESCAPE}));
  plan.push_back(IdleFor(400));

  // Five wrong keywords (kw_bench against a statement broken by kw_lake) fill
  // the 400-pixel gauge in steps of 81: "_gameover" runs, "KESTRA" stays.
  plan.push_back(ReadUntil(InMiniGame));
  plan.push_back(IdleFor(2500));  // the opening
  for (int i = 1; i <= 5; ++i) {
    Present(player, 2);
    if (i < 5) plan.push_back(UntilGauge(player, 81 * i));
  }
  plan.push_back([]() -> std::optional<cScriptedWindow::frame_t> {  // no key until the game ends
    if (!InMiniGame()) return std::nullopt;
    return cScriptedWindow::frame_t{};
  });
  plan.push_back(ReadUntil([] { return Reading() && Begins(Newest(), "GAME OVER"); }));
  plan.push_back(Do([&] {
    stage = 3;
    EXPECT_EQ(Value("KESTRA"), 0);
    EXPECT_EQ(Result(), 0);
    const std::string heard = sound.Take();
    EXPECT_NE(heard.find("4:sys_se14.ogg 4:kestra_cut 4:SE_202 4:SE_307"), std::string::npos) << heard;
  }));

  // A new game from the title, past the mini game (left with Esc) to the
  // scene's last page. F11 opens the replay form: the locked mem_stars
  // (cell 1) cannot be picked, the new mem_letter (cell 2) replays its
  // script, after which the story goes on after the line it stood on.
  plan.push_back(ReadUntil(InSystemScreen));
  plan.push_back(StartFromTitle());
  plan.push_back(ReadUntil(InChoice));
  plan.push_back(Idle(1));
  plan.push_back(Click(ChoiceCentre(1)));
  plan.push_back(ReadUntil([] { return Reading() && Begins(Newest(), "好吧，我们继续走吧"); }));
  plan.push_back(Do([&] { stage = 4; sound.Take(); }));
  plan.push_back(Send({static_cast<eKeyCode>(KEY_F1 + 10)}));
  plan.push_back(Idle(3));
  plan.push_back(Click(MemoryCentre(1)));
  plan.push_back(Idle(2));
  plan.push_back(Click(MemoryCentre(2)));
  plan.push_back(Do([&] {
    stage = 5;
    EXPECT_EQ(Result(), 0);
    EXPECT_EQ(sound.Take(), "4:sys_se14.ogg 4:sys_se11.ogg");
  }));
  plan.push_back(ReadUntil([] { return Reading() && Begins(Newest(), "（回忆）这封信"); }));
  plan.push_back(ReadUntil([] { return Reading() && !Begins(Newest(), "（回忆）这封信"); }));
  plan.push_back(Do([&] {
    stage = 6;
    EXPECT_TRUE(Begins(Newest(), "夜晚的公园很安静")) << Newest();
    EXPECT_EQ(Value("stars"), 3);
  }));

  // The night page counts the stars between its lines. Quick saved and
  // loaded there twice, it runs again from its start each time: the count
  // stays three, Ken sees three stars, and the page is in the backlog once.
  for (int i = 0; i < 2; ++i) {
    plan.push_back(Send({static_cast<eKeyCode>(KEY_F1 + 8)}));
    plan.push_back(Idle(2));
    plan.push_back(Send({static_cast<eKeyCode>(KEY_F1 + 9)}));
    plan.push_back(Idle(2));
    plan.push_back(ReadUntil([] { return Reading() && Begins(Newest(), "夜晚的公园很安静"); }));
  }
  plan.push_back(ReadUntil([] { return Reading() && Begins(Newest(), "（回忆）第一次来到这座城市"); }));
  bool finished = false;
  plan.push_back(Do([&] {
    stage = 7;
    EXPECT_EQ(Value("stars"), 3);
    int night = 0, three = 0;
    for (int i = 0; i < cLogData::Instance()->Count(); ++i) {
      message_t m;
      cLogData::Instance()->Get(i, m);
      night += Begins(m.text, "夜晚的公园很安静");
      three += Begins(m.text, "你看，那边有三颗特别亮的星星");
    }
    EXPECT_EQ(night, 1);
    EXPECT_EQ(three, 1);
    finished = true;
  }));

  cGameCore::Instance()->Run();
  EXPECT_TRUE(finished) << "the plan stopped after " << player.PumpCount() << " frames, at stage " << stage
                        << ", newest: " << Newest();
}

TEST(SampleGame, KeywordsMemoriesAndTheMiniGame) {
  if (sample_child::InChild()) {
    PlayKeywordsAndMemories();
    return;
  }
  const sample_child::run_t run = sample_child::Run("SampleGame.KeywordsMemoriesAndTheMiniGame");
  EXPECT_TRUE(run.passed) << run.output;
  EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;
}

}  // namespace
