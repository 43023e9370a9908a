// The sample game's title, map and galleries played in a child program
// (SampleChild.h) with the scripted main window and the manual clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "../screens/SoundLog.h"
#include "ChildPlay.h"
#include "SampleChild.h"
#include "TitlePlay.h"
#include "core/Entry.h"
#include "data/Config.h"
#include "data/GameData.h"
#include "data/GameParam.h"
#include "mode/ScreenImage.h"
#include "sound/SoundAction.h"

namespace {

using namespace sample_play;

int Result() { return cGameParam::Instance()->Evaluate("RESULT"); }

// The sample's galleries (tools/samplegen/TitleArt.h): thumbnail slot i
// 160 x 120 at (40 + 180 (i % 4), 80 + 150 (i / 4)), its locked look filled
// 0x283040, the badge a gold disc of radius 11 centred at (144, 16) inside
// it; page buttons 32 x 32, page 1 at (720, 544) and page 0 40 to the left;
// RETURN 140 x 40 at (480, 540). Music rows r 240 x 36 at
// (30 + 250 (r % 2), 80 + 44 (r / 2)); the knob 20 x 40 at x 530 on a track
// 436 long from y 80; RETURN 120 x 40 at (660, 540). The title's percentage
// digits are gold, 16 wide, the last one at (560, 20).
constexpr std::uint32_t kLocked = 0x283040, kGold = 0xFFD870;
std::pair<int, int> Slot(int i) { return {40 + 180 * (i % 4), 80 + 150 * (i / 4)}; }
std::pair<int, int> SlotCentre(int i) { return {Slot(i).first + 80, Slot(i).second + 60}; }
std::pair<int, int> Row(int r) { return {30 + 250 * (r % 2), 80 + 44 * (r / 2)}; }
std::pair<int, int> RowCentre(int r) { return {Row(r).first + 120, Row(r).second + 18}; }

std::uint32_t Pixel(const Image& frame, int x, int y) {
  const unsigned char* p = frame.Data() + y * frame.Stride() + x * frame.Depth();
  return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}
// Each channel within 2 of the reference (the drawn shapes' edges are soft).
bool Near(std::uint32_t c, std::uint32_t ref) {
  for (int shift : {0, 8, 16})
    if (std::abs(int((c >> shift) & 0xFF) - int((ref >> shift) & 0xFF)) > 2) return false;
  return true;
}
bool Reddish(std::uint32_t c) { return (c >> 16) > 0xA0 && ((c >> 8) & 0xFF) < 0x80; }
// Gold pixels in the rectangle.
int GoldIn(const Image& frame, int x0, int y0, int w, int h) {
  int n = 0;
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) n += Near(Pixel(frame, x, y), kGold);
  return n;
}
// The top row of the gold knob in column 540, or -1.
int KnobY(const Image& frame) {
  for (int y = 0; y < frame.Height(); ++y)
    if (Near(Pixel(frame, 540, y), kGold)) return y;
  return -1;
}

// A picture of the sample, as the viewer shows it full screen.
std::uint64_t PictureHash(const char* folder, const char* name) {
  Image picture;
  cGameData::Instance()->LoadImage(picture, folder, name);
  return HashOf(picture);
}

void PlayTheTitle() {
  ChildPlay play;
  SoundLog& sound = play.sound;
  Player player;
  EnsureScreenImage();
  LinkShellServices();
  auto& plan = player.plan;
  auto idle = [&] { plan.push_back(Idle(2)); };

  // The title: the percentage of backgrounds seen is "0"; the music starts.
  plan.push_back(ReadUntil(InSystemScreen));
  idle();
  plan.push_back(Do([&] {
    EXPECT_EQ(Result(), -1);
    EXPECT_GT(GoldIn(player.last, 560, 20, 16, 24), 0);
    EXPECT_EQ(GoldIn(player.last, 520, 20, 40, 24), 0);
    // The logo's sound on the way.
    EXPECT_TRUE(std::regex_match(sound.Take(), std::regex("4:logo_[01][0-9]\\.ogg 0:BGM102")));
  }));

  // Pictures before any play: every entry locked, a click on one does nothing;
  // RETURN leaves with the music stopped, and the title starts it again.
  plan.push_back(Click(TitleButton(2)));
  idle();
  plan.push_back(Do([&] {
    for (int i : {0, 1, 3}) EXPECT_TRUE(Near(Pixel(player.last, Slot(i).first + 10, Slot(i).second + 10), kLocked)) << i;
    sound.Take();
  }));
  plan.push_back(Click(SlotCentre(3)));
  idle();
  plan.push_back(Do([&] {
    EXPECT_TRUE(InSystemScreen());
    EXPECT_EQ(sound.Take(), "");
  }));
  plan.push_back(Click({480 + 70, 540 + 20}));
  idle();
  plan.push_back(Do([&] {
    EXPECT_EQ(Result(), -1);
    EXPECT_EQ(sound.Take(), "4:sys_se04.ogg 0:BGM102");
  }));

  // Music: it opens on BGM102 (row 1 marked), a row plays its track; Page
  // Down scrolls by four of 22 entries, past the range of 2, so the knob
  // ends its travel (80 + 436 - 40); the first row is then BGM105.
  plan.push_back(Click(TitleButton(3)));
  idle();
  plan.push_back(Do([&] {
    EXPECT_TRUE(Reddish(Pixel(player.last, Row(1).first + 20, Row(1).second + 18)));
    EXPECT_FALSE(Reddish(Pixel(player.last, Row(4).first + 20, Row(4).second + 18)));
    EXPECT_EQ(KnobY(player.last), 80);
    sound.Take();
  }));
  plan.push_back(Click(RowCentre(4)));
  idle();
  plan.push_back(Do([&] {
    EXPECT_EQ(sound.Take(), "0:BGM105");
    EXPECT_TRUE(Reddish(Pixel(player.last, Row(4).first + 20, Row(4).second + 18)));
    EXPECT_FALSE(Reddish(Pixel(player.last, Row(1).first + 20, Row(1).second + 18)));
  }));
  plan.push_back(Send({KEY_PAGE_DOWN}));
  idle();
  plan.push_back(Do([&] {
    EXPECT_EQ(sound.Take(), "4:sys_se05.ogg");
    EXPECT_EQ(KnobY(player.last), 476);
    EXPECT_TRUE(Reddish(Pixel(player.last, Row(0).first + 20, Row(0).second + 18)));  // BGM105
  }));
  plan.push_back(Click(RowCentre(17)));  // the last entry, BGM122
  idle();
  plan.push_back(Do([&] { EXPECT_EQ(sound.Take(), "0:BGM122"); }));
  plan.push_back(Click({660 + 60, 540 + 20}));
  idle();

  // NEW GAME; on the map TITLE cancels: "_title" starts again.
  auto toTheMap = [&] {
    plan.push_back(Click(TitleButton(0)));
    plan.push_back(ReadUntil(InChoice));
    idle();
    plan.push_back(Click({400, 200 + 44 + 15}));  // the second choice: no walk
    plan.push_back(ReadUntil(InMap));
    idle();
  };
  toTheMap();
  plan.push_back(Do([&] { sound.Take(); }));
  plan.push_back(Click(MapCancel()));
  idle();
  plan.push_back(Do([&] {
    EXPECT_TRUE(InSystemScreen());
    EXPECT_EQ(Result(), -1);
    EXPECT_EQ(sound.Take(), "4:sys_se10.ogg 0:BGM102");
  }));

  // Again, with the park chosen: walks stays 0, so the lake has no spot and
  // the two places shown take the places of two; a click where the lake
  // stands among three does nothing, and the second place shown, the hill,
  // gives "RESULT" 3.
  toTheMap();
  plan.push_back(Do([&] {
    EXPECT_EQ(cGameParam::Instance()->Evaluate("walks"), 0);
    const std::uint32_t lake = Pixel(player.last, MapPlace(1, 3).first, MapPlace(1, 3).second);
    EXPECT_NE(lake, 0x4070C0u);
    const std::uint32_t park = Pixel(player.last, MapPlace(0, 2).first, MapPlace(0, 2).second + 30);
    EXPECT_TRUE(Near(park, 0x40A060u) || Near(park, kGold)) << std::hex << park;
    const std::uint32_t hill = Pixel(player.last, MapPlace(1, 2).first, MapPlace(1, 2).second + 30);
    EXPECT_TRUE(Near(hill, 0xA07040u) || Near(hill, kGold)) << std::hex << hill;
  }));
  plan.push_back(Click(MapPlace(1, 3)));
  idle();
  plan.push_back(Do([&] {
    EXPECT_TRUE(InMap());
    EXPECT_EQ(Result(), 0);
  }));
  plan.push_back(Click(MapPlace(1, 2)));
  plan.push_back(Do([&] { EXPECT_EQ(Result(), 3); }));

  // The story ends with one replay from the memories list (mem_stars), and
  // then the title, now at 100 per cent.
  plan.push_back(ReadPastTheEnding([] { return Reading() && Begins(Newest(), "最后，选一段回忆"); }));
  plan.push_back(ReadUntil([] { return Reading() && Begins(Newest(), "（回忆）以后也一起"); }, MemoryCentre(1)));
  plan.push_back(ReadUntil(InSystemScreen));
  idle();
  plan.push_back(Do([&] {
    EXPECT_GT(GoldIn(player.last, 528, 20, 16, 24), 0);
    EXPECT_EQ(cGameParam::Instance()->Evaluate("@ev03"), 2);
  }));

  // The hill's picture is open now, with the badge "2"; the viewer shows
  // ev03a, then ev03b, then returns. The backgrounds, cleared, show badge 3.
  plan.push_back(Click(TitleButton(2)));
  idle();
  plan.push_back(Do([&] {
    EXPECT_FALSE(Near(Pixel(player.last, Slot(3).first + 10, Slot(3).second + 10), kLocked));
    EXPECT_TRUE(Near(Pixel(player.last, Slot(3).first + 144, Slot(3).second + 8), kGold));
    EXPECT_TRUE(Near(Pixel(player.last, Slot(0).first + 144, Slot(0).second + 8), kGold));
    EXPECT_TRUE(Near(Pixel(player.last, Slot(1).first + 10, Slot(1).second + 10), kLocked));
    sound.Take();
  }));
  plan.push_back(Click(SlotCentre(3)));
  idle();
  plan.push_back(IdleFor(2000));
  plan.push_back(Do([&] { EXPECT_EQ(HashOf(player.last), PictureHash("image/visual", "ev03a")); }));
  plan.push_back(Send({KEY_ENTER}));
  plan.push_back(IdleFor(2000));
  plan.push_back(Do([&] { EXPECT_EQ(HashOf(player.last), PictureHash("image/visual", "ev03b")); }));
  plan.push_back(Send({KEY_ENTER}));
  idle();
  plan.push_back(Do([&] {
    EXPECT_TRUE(Near(Pixel(player.last, Slot(1).first + 10, Slot(1).second + 10), kLocked));
    EXPECT_EQ(sound.Take(), "4:sys_se02.ogg 4:sys_se02.ogg 4:sys_se02.ogg");
  }));
  bool finished = false;
  plan.push_back(Do([&] { finished = true; }));

  cGameCore::Instance()->Run();
  EXPECT_TRUE(finished) << "the plan stopped after " << player.PumpCount() << " frames";
}

TEST(SampleGame, TitleMapAndGalleries) {
  if (sample_child::InChild()) {
    PlayTheTitle();
    return;
  }
  const sample_child::run_t run = sample_child::Run("SampleGame.TitleMapAndGalleries");
  EXPECT_TRUE(run.passed) << run.output;
  EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;
}

}  // namespace
