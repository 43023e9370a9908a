// The sample game played whole in a child program (SampleChild.h) with the
// scripted main window and the manual clock, beside a virtual X server for
// the settings sheet: the logo and the opening movie, the title, the story
// with its choice, keywords and mini game, memory replays (by a key, from the
// map's menu and at the story's end), both pages of two places of the map,
// the ending roll cut short and watched whole, saves and loads, the backlog,
// the settings and the galleries, and back to the title. Frames drawn without
// the font renderer are pinned by hash.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "../../screens/SoundLog.h"
#include "../SampleChild.h"
#include "../ScriptedPlayer.h"
#include "../TitlePlay.h"
#include "core/Entry.h"
#include "core/Question.h"
#include "core/SystemCommand.h"
#include "data/Config.h"
#include "data/GameData.h"
#include "data/GameParam.h"
#include "directx/MovieState.h"
#include "gui/PropertySheet.h"
#include "mode/ScreenImage.h"
#include "scene/ImageScreen.h"

namespace {

using namespace sample_play;
namespace fs = std::filesystem;

// Frames of the sample whose bytes come from its pictures alone (hashes of
// the whole frame, as HashOf).
constexpr std::uint64_t kLogoAt300Ms = 14988175549384908621u;
constexpr std::uint64_t kTitle = 9321949656065292392u;
constexpr std::uint64_t kMapAfterTheWalk = 14657748730367608865u;
constexpr std::uint64_t kEndingRollAt20s = 12974078699740534918u;
constexpr std::uint64_t kPicturesCleared = 16244400717254345636u;
constexpr std::uint64_t kMusic = 14608622762990557444u;

// The sample's layouts (tools/samplegen; choices, menu buttons, memories and
// map places in TitlePlay.h): save box i at (320 + 236 (i / 5), 70 + 62
// (i mod 5)), 220 x 52; keyword icon j at (80 + 90 j, 120), 64 x 64; the
// picture gallery's RETURN 140 x 40 at (480, 540), the music gallery's
// 120 x 40 at (660, 540).
std::pair<int, int> SaveBoxCentre(int i) { return {320 + 236 * (i / 5) + 110, 70 + 62 * (i % 5) + 26}; }
std::pair<int, int> KeywordCentre(int j) { return {80 + 90 * j + 32, 120 + 32}; }
const std::pair<int, int> kPicturesReturn = {480 + 70, 540 + 20};
const std::pair<int, int> kMusicReturn = {660 + 60, 540 + 20};

int Value(const char* name) { return cGameParam::Instance()->Evaluate(name); }

std::uint32_t Pixel(const Image& frame, int x, int y) {
  const unsigned char* p = frame.Data() + y * frame.Stride() + x * frame.Depth();
  return std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}
// Each channel within 40 (a decoded movie frame is not exact).
bool Near(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 40) return false;
  return true;
}

// The upper half of a frame, above the message window and its blinking
// page mark.
std::uint64_t SceneHash(const Image& frame) {
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(frame.Data()), static_cast<size_t>(frame.Stride()) * 300));
}

// The whole frame but the page mark, whose blinking goes by the clock: 24 x
// 24 at (744, 536) (tools/samplegen/SystemArt.cpp).
std::uint64_t PageHash(const Image& frame) {
  Image page;
  sdk::graphic::Copy(page, frame);
  for (int y = 536; y < 536 + 24; ++y)
    std::memset(page.Data() + y * page.Stride() + 744 * page.Depth(), 0, 24 * page.Depth());
  return HashOf(page);
}

// What the reading screen shows of the story: scene, backlog length, newest
// message.
struct story_t {
  std::uint64_t scene = 0;
  int count = 0;
  std::string newest;
  bool operator==(const story_t& o) const { return scene == o.scene && count == o.count && newest == o.newest; }
};
story_t Story() { return {HashOf(cImageScreen::Instance()->GetCurrent()), cLogData::Instance()->Count(), Newest()}; }

// Every turn but a movie's takes 10 ms, as on a real screen: the logo, the
// mini game and the ending roll have no idle pause of their own. The movie
// plays in real time.
class PacedPlayer : public Player {
public:
  explicit PacedPlayer(cManualClock& clock) : clock_(clock) {}
  bool Pump() override {
    if (!sdk::directx::IsMoviePlaying()) clock_.Advance(10);
    return Player::Pump();
  }

private:
  cManualClock& clock_;
};

// Waits, sending nothing, until done().
Player::action_t Until(std::function<bool()> done) {
  return [=]() -> std::optional<cScriptedWindow::frame_t> {
    if (done()) return std::nullopt;
    return cScriptedWindow::frame_t{};
  };
}

// The sounds started, and whether the ending roll's music plays: from its
// start until the music channel is stopped (as the roll does at its end),
// with the clock at both.
class RollSound : public SoundLog {
public:
  void Play(eSoundChannel channel, const char* name, bool loop) override {
    SoundLog::Play(channel, name, loop);
    if (channel != 0) return;
    rolling = std::string_view(name) == "BGM222";
    if (rolling) started = GetTickMs();
  }
  void Stop(eSoundChannel channel) override {
    if (channel != 0 || !rolling) return;
    rolling = false;
    stopped = GetTickMs();
  }
  bool rolling = false;
  std::uint32_t started = 0, stopped = 0;
};

// The save screen (Insert), once it has opened, saves into box i; Esc
// closes it.
void SaveInBox(std::deque<Player::action_t>& plan, int i) {
  plan.push_back(Send({KEY_INSERT}));
  plan.push_back(IdleFor(400));
  plan.push_back(Click(SaveBoxCentre(i)));
  plan.push_back(Idle(2));
  plan.push_back(Send({KEY_ESCAPE}));
  plan.push_back(Idle(1));
}

// The load screen (Delete), once it has opened, loads box i, a save made on
// the map: once the map shows, place k of its three is picked.
void LoadBoxAndPickPlace(std::deque<Player::action_t>& plan, int i, int k) {
  plan.push_back(Send({KEY_DELETE}));
  plan.push_back(IdleFor(400));
  plan.push_back(Click(SaveBoxCentre(i)));
  plan.push_back(Until(InMap));
  plan.push_back(Idle(2));
  plan.push_back(Click(MapPlace(k, 3)));
}

// A page of the night walk: its first words, its picture in image/visual
// and its speaker.
struct walk_page_t {
  const char* begins;
  const char* picture;
  const char* speaker;
};

// The picture as the scene shows it full screen.
std::uint64_t PictureHash(const char* name) {
  Image picture;
  cGameData::Instance()->LoadImage(picture, "image/visual", name);
  return HashOf(picture);
}

// Reads on to the page `first`, then to `second`: each shows with its
// speaker over its own picture (the scene without the message window, free
// of the font), and the second follows the first in the backlog.
template <class Check>
void TwoPages(std::deque<Player::action_t>& plan, Check& check, int stage, walk_page_t first, walk_page_t second) {
  auto page = [&plan, &check](int at, walk_page_t p) {
    plan.push_back(ReadUntil([p] { return Reading() && Begins(Newest(), p.begins); }));
    check(at, [p] {
      EXPECT_EQ(HashOf(cImageScreen::Instance()->GetCurrent()), PictureHash(p.picture)) << p.picture;
      message_t m;
      cLogData::Instance()->Get(cLogData::Instance()->Count() - 1, m);
      EXPECT_EQ(m.name, p.speaker) << p.begins;
    });
  };
  page(stage, first);
  page(stage + 1, second);
  check(stage + 1, [first] {
    message_t m;
    cLogData::Instance()->Get(cLogData::Instance()->Count() - 2, m);
    EXPECT_TRUE(Begins(m.text, first.begins)) << m.text;
  });
}

void PlayTheWholeGame() {
  sample_child::EnterProgramFolder();
  fs::copy_file(fs::path(KESTRA_BINARY_DIR) / "game" / "data" / "opening.ogg", "data/opening.ogg");
  cManualClock clock(5000);
  cClock::Replace(&clock);
  Config.readSpeed = Config.unreadSpeed = Config.speedMax;
  Config.keyMap[5 + 10] = SystemCommand::MEMORY_REPLAY;  // F11: the replay form
  RollSound sound;
  cSoundAction::Install(&sound);
  SetYesNoHook([](const std::string&, const std::string&) { return true; });
  int sheets = 0;
  sdk::gui::PropertySheet::SetRunHook([&](sdk::gui::PropertySheet& sheet) {
    ++sheets;
    gtk_range_set_value(GTK_RANGE(sheet.Item(0, 1002)), 1);  // the read speed
    return true;
  });
  PacedPlayer player(clock);
  EnsureScreenImage();
  LinkShellServices();
  auto& plan = player.plan;
  int stage = 0;  // the last check reached, for the message of a plan cut short
  auto check = [&](int at, std::function<void()> body) {
    plan.push_back(Do([&stage, at, body] {
      stage = at;
      body();
    }));
  };
  auto heard = [&](const char* name) { return sound.Take().find(name) != std::string::npos; };

  // The logo over white, 300 ms in; then the opening movie's first block,
  // red, cancelled with Esc; then the title.
  plan.push_back(Idle(30));
  check(1, [&] { EXPECT_EQ(player.hashes.back(), kLogoAt300Ms); });
  plan.push_back(Until(sdk::directx::IsMoviePlaying));
  plan.push_back(Until([&] { return player.last.IsValid() && Near(Pixel(player.last, 400, 300), 0xC03030); }));
  plan.push_back(Send({KEY_ESCAPE}));
  plan.push_back(Until(InSystemScreen));
  plan.push_back(Idle(2));
  check(2, [&] {
    EXPECT_FALSE(sdk::directx::IsMoviePlaying());
    EXPECT_EQ(player.hashes.back(), kTitle);
  });

  // NEW GAME; the first choice leads to the lake, whose keyword it gives.
  plan.push_back(StartFromTitle());
  plan.push_back(ReadUntil(InChoice));
  plan.push_back(Idle(1));
  plan.push_back(Click(ChoiceCentre(1)));
  plan.push_back(ReadUntil([] { return Reading() && Begins(Newest(), "真的好美"); }));
  check(3, [&] {
    EXPECT_EQ(Value("RESULT"), 1);
    EXPECT_EQ(Value("kw_lake"), 1);
  });

  // The backlog (Backspace) covers the scene, once its change of face is
  // over; Esc gives it back.
  std::uint64_t scene = 0;
  plan.push_back(IdleFor(1000));
  check(4, [&] { scene = SceneHash(player.last); });
  plan.push_back(Send({KEY_BACKSPACE}));
  plan.push_back(Idle(2));
  check(5, [&] { EXPECT_NE(SceneHash(player.last), scene); });
  plan.push_back(Send({KEY_ESCAPE}));
  plan.push_back(Idle(2));
  check(6, [&] { EXPECT_EQ(SceneHash(player.last), scene); });

  // Saved into box 0, quick saved two pages on; two more pages on, the load
  // screen (Delete) brings the first back and the quick load (F10) the second.
  story_t saved, quick;
  check(7, [&] { saved = Story(); });
  SaveInBox(plan, 0);
  check(8, [&] { EXPECT_TRUE(fs::is_regular_file("save/data00.dat")); });
  plan.push_back(ReadUntil([&] { return Reading() && cLogData::Instance()->Count() >= saved.count + 2; }));
  plan.push_back(Idle(1));
  plan.push_back(Send({eKeyCode(KEY_F1 + 8)}));
  plan.push_back(Idle(1));
  check(9, [&] {
    EXPECT_TRUE(fs::is_regular_file("save/qdata0.dat"));
    quick = Story();
  });
  plan.push_back(ReadUntil([&] { return Reading() && cLogData::Instance()->Count() >= quick.count + 2; }));
  plan.push_back(Idle(1));
  plan.push_back(Send({KEY_DELETE}));
  plan.push_back(IdleFor(400));
  plan.push_back(Click(SaveBoxCentre(0)));
  plan.push_back(Idle(2));
  check(10, [&] { EXPECT_TRUE(Story() == saved) << Newest(); });
  // The quick-saved page's turn runs again from its start, its keyword and
  // memory notices first, as they came the first time.
  plan.push_back(Send({eKeyCode(KEY_F1 + 9)}));
  plan.push_back(Idle(2));
  plan.push_back(ReadUntil([&] { return Reading() && Newest() == quick.newest; }));
  check(11, [&] { EXPECT_TRUE(Story() == quick) << Newest(); });

  // The clues scene announces two keywords and a memory; in the mini game the
  // lake, presented against the first statement, breaks it: "RESULT" 1 and
  // the memory opens.
  plan.push_back(ReadUntil(InMiniGame));
  check(12, [&] {
    EXPECT_EQ(Value("kw_letter"), 1);
    EXPECT_EQ(Value("mem_letter"), 1);
  });
  plan.push_back(IdleFor(2500));  // the opening
  plan.push_back(Send({KEY_TAB}));
  plan.push_back(Idle(3));
  plan.push_back(Click(KeywordCentre(0)));
  plan.push_back(Until([] { return !InMiniGame(); }));
  check(13, [&] { EXPECT_EQ(Value("RESULT"), 1); });
  plan.push_back(ReadUntil([] { return Reading() && Begins(Newest(), "被我说中了吧"); }));
  check(13, [&] { EXPECT_EQ(Value("$mem_letter"), 2); });

  // The replay form (F11) plays the memory; the story goes on after it.
  plan.push_back(ReadUntil([] { return Reading() && Begins(Newest(), "好吧，我们继续走吧"); }));
  plan.push_back(Send({eKeyCode(KEY_F1 + 10)}));
  plan.push_back(Idle(3));
  plan.push_back(Click(MemoryCentre(2)));
  plan.push_back(ReadUntil([] { return Reading() && Begins(Newest(), "（回忆）这封信"); }));
  plan.push_back(ReadPastTheEnding([] { return Reading() && Begins(Newest(), "夜晚的公园很安静"); }));

  // The settings sheet (F2): its read speed, moved and taken with OK.
  plan.push_back(Send({eKeyCode(KEY_F1 + 1)}));
  plan.push_back(Idle(1));
  check(14, [&] {
    EXPECT_EQ(sheets, 1);
    EXPECT_EQ(Config.readSpeed, 1);
    Config.readSpeed = Config.speedMax;
  });

  // The map after the walk shows its three places; saved there into box 1.
  plan.push_back(ReadUntil(InMap));
  plan.push_back(Idle(2));
  check(15, [&] { EXPECT_EQ(player.hashes.back(), kMapAfterTheWalk); });
  SaveInBox(plan, 1);
  check(16, [&] {
    EXPECT_TRUE(InMap());
    EXPECT_TRUE(fs::is_regular_file("save/data01.dat"));
  });

  // The map's menu (Esc) replays a memory with MEMORY: the lake's; then the
  // map shows again.
  plan.push_back(Send({KEY_ESCAPE}));
  plan.push_back(IdleFor(400));
  plan.push_back(Click(MenuButtonCentre(4)));
  plan.push_back(Idle(3));
  plan.push_back(Click(MemoryCentre(0)));
  plan.push_back(ReadUntil([] { return Reading() && Begins(Newest(), "（回忆）你看，夕阳下"); }));
  plan.push_back(ReadUntil(InMap));
  plan.push_back(Idle(2));
  check(17, [&] { EXPECT_EQ(player.hashes.back(), kMapAfterTheWalk); });

  // The park's two pages, each over its own picture; the map saved in box 1
  // comes back, and the hill's two pages.
  plan.push_back(Click(MapPlace(0, 3)));
  TwoPages(plan, check, 18, {"公园的长椅上", "ev01a", "梅"}, {"我们在这里多坐一会儿吧", "ev01b", "健"});
  LoadBoxAndPickPlace(plan, 1, 2);
  TwoPages(plan, check, 20, {"山丘上风很大", "ev03a", "健"}, {"下次再一起来吧", "ev03b", "梅"});

  // The ending roll, 20 s in, over its first picture; then CANCEL ends it
  // and the character viewer. "The End." shows on black: the scene holds
  // nothing of the roll.
  plan.push_back(ReadUntil([&] { return heard("0:BGM222"); }));
  plan.push_back(IdleFor(20000));
  check(22, [&] { EXPECT_EQ(player.hashes.back(), kEndingRollAt20s); });
  const Image black(sdk::graphic::BGR, kScreenWidth, kScreenHeight);
  std::uint64_t theEnd = 0;
  plan.push_back(ReadPastTheEnding([] { return Reading() && Begins(Newest(), "The End."); }));
  plan.push_back(Idle(2));
  check(23, [&] {
    EXPECT_EQ(HashOf(cImageScreen::Instance()->GetCurrent()), HashOf(black));
    EXPECT_EQ(SceneHash(player.last), SceneHash(black));
    theEnd = PageHash(player.last);
  });

  // Box 1 brings the map back: the hill again, and this time the roll is
  // watched to its end (the clock a quarter second a turn). "The End." is
  // the same picture.
  LoadBoxAndPickPlace(plan, 1, 2);
  plan.push_back(ReadUntil([&] { return sound.rolling; }));
  plan.push_back([&]() -> std::optional<cScriptedWindow::frame_t> {
    if (!sound.rolling) return std::nullopt;
    clock.Advance(250);
    return cScriptedWindow::frame_t{};
  });
  plan.push_back(ReadPastTheEnding([] { return Reading() && Begins(Newest(), "The End."); }));
  plan.push_back(Idle(2));
  check(24, [&] {
    EXPECT_GE(sound.stopped - sound.started, 230000u) << "the roll was cut short";
    EXPECT_EQ(HashOf(cImageScreen::Instance()->GetCurrent()), HashOf(black));
    EXPECT_EQ(PageHash(player.last), theEnd);
  });

  // The end offers the memories list, which cannot be closed while the stars'
  // memory is new: that one replays, the line after the list shows, and the
  // story returns to the title.
  plan.push_back(ReadPastTheEnding([] { return Reading() && Begins(Newest(), "最后，选一段回忆"); }));
  plan.push_back(ReadUntil([] { return Reading() && Begins(Newest(), "（回忆）以后也一起来看星星吧"); }, MemoryCentre(1)));
  plan.push_back(ReadUntil([] { return Reading() && Begins(Newest(), "回忆就到这里"); }));
  plan.push_back(ReadUntil(InSystemScreen));
  plan.push_back(Idle(2));
  check(25, [&] {
    EXPECT_EQ(Value("$cleared"), 1);
    EXPECT_EQ(Value("@ev01"), 1);
    EXPECT_EQ(Value("@ev03"), 2);
  });

  // The picture gallery after the clear, the music gallery, and back to the
  // title.
  plan.push_back(Click(TitleButton(2)));
  plan.push_back(Idle(2));
  check(26, [&] { EXPECT_EQ(player.hashes.back(), kPicturesCleared); });
  plan.push_back(Click(kPicturesReturn));
  plan.push_back(Idle(2));
  plan.push_back(Click(TitleButton(3)));
  plan.push_back(Idle(2));
  check(27, [&] { EXPECT_EQ(player.hashes.back(), kMusic); });
  plan.push_back(Click(kMusicReturn));
  plan.push_back(Idle(2));
  bool finished = false;
  check(28, [&] {
    EXPECT_TRUE(InSystemScreen());
    finished = true;
  });

  cGameCore::Instance()->Run();
  sdk::gui::PropertySheet::SetRunHook(nullptr);
  SetYesNoHook(nullptr);
  cSoundAction::Install(nullptr);
  cClock::Replace(nullptr);
  EXPECT_TRUE(finished) << "the plan stopped after " << player.PumpCount() << " frames, at stage " << stage
                        << ", newest: " << Newest();
}

TEST(SampleGame, PlayedWholeFromTheLogoBackToTheTitle) {
  if (sample_child::InChild()) {
    PlayTheWholeGame();
    return;
  }
  const sample_child::run_t run = sample_child::Run("SampleGame.PlayedWholeFromTheLogoBackToTheTitle");
  EXPECT_TRUE(run.passed) << run.output;
  EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;
}

}  // namespace
