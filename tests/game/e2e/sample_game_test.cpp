// The sample game played end to end by the game library in a child program
// (SampleChild.h): the archive sample.dat of the build tree, the scripted main
// window and the manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "SampleChild.h"
#include "core/Clock.h"
#include "core/Entry.h"
#include "core/GameCoreImpl.h"
#include "core/SystemCommand.h"
#include "core/ScriptedWindow.h"
#include "data/Config.h"
#include "data/GameData.h"
#include "data/GameParam.h"
#include "graphic/ImageUtil.h"
#include "graphic/blend/Blend.h"
#include "mode/ScreenImage.h"
#include "mode/SelectMode.h"
#include "scene/TextViewImpl.h"
#include "screens/KestraMode.h"
#include "screens/MapMode.h"
#include "screens/SystemMode.h"

using sdk::graphic::Image;

namespace {

// ---- what the child observes ----

struct frame_rec {
  std::uint32_t t = 0;    // clock at Render
  bool typing = false;    // Render's result
  int shown = 0;          // sprites drawn so far
  std::uint64_t text = 0; // hash of the text area as presented
};

struct page_rec {
  message_t message;
  std::uint32_t t0 = 0;  // clock at Show
  int sprites = 0;
  int tallest = 0;       // highest glyph image of the page
  std::vector<frame_rec> frames;
};

// The message window, watched: every call goes to the real one.
class WatchedTextView : public cTextView {
public:
  bool Show(const message_t& message, bool playVoice, bool alreadyRead) override {
    const bool shown = real.Show(message, playVoice, alreadyRead);
    page_rec page;
    page.message = message;
    page.t0 = GetTickMs();
    page.sprites = static_cast<int>(real.glyphs.size());
    for (const auto& s : real.glyphs) page.tallest = std::max(page.tallest, s.glyph.Height());
    pages.push_back(page);
    return shown;
  }
  bool Render(Image& target, bool drawIndicator, bool skipping, bool autoMode) override {
    const bool typing = real.Render(target, drawIndicator, skipping, autoMode);
    if (!pages.empty()) pages.back().frames.push_back({GetTickMs(), typing, real.shownGlyphs, 0});
    return typing;
  }
  // Every turn draws, so that every frame is watched.
  bool SkipTurn(bool, bool, bool) override { return false; }
  void Finish() override { real.Finish(); }
  void Clear() override { real.Clear(); }
  void SetFontSize(int height) override { real.SetFontSize(height); }
  void Relayout() override { real.Relayout(); }

  page_rec* Page() { return pages.empty() ? nullptr : &pages.back(); }

  cTextView::impl real;
  std::vector<page_rec> pages;
};

bool Begins(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

std::uint64_t HashRect(const Image& image, int x0, int y0, int w, int h) {
  std::uint64_t hash = 1469598103934665603ull;
  const int depth = image.Depth(), stride = image.Stride();
  const unsigned char* data = image.Data();
  for (int y = y0; y < y0 + h; ++y) {
    const unsigned char* p = data + y * stride + x0 * depth;
    for (int i = 0; i < w * depth; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
  }
  return hash;
}

// The player: reads the message window's state before each frame and acts.
class Player : public cScriptedWindow {
public:
  explicit Player(WatchedTextView& view) : view_(view) {
    KeepFrames(false);
    QuitWhenDone(true);
  }

  bool Pump() override {
    if (!over_ && PumpCount() < kFrameLimit) Add(Decide());
    return cScriptedWindow::Pump();
  }

  void Present(const Image& frame) override {
    cScriptedWindow::Present(frame);
    page_rec* page = view_.Page();
    if (!page || page->frames.empty()) return;
    const auto& r = view_.real;
    page->frames.back().text = HashRect(frame, r.baseX + r.textX, r.baseY + r.textY, 600, 100);
    // The first page's scene once its cross-fade is over.
    if (Begins(page->message.text, kFirstPage) && !scene.IsValid() && GetTickMs() - page->t0 > 600)
      sdk::graphic::Copy(scene, frame);
  }

  static constexpr size_t kFrameLimit = 40000;
  static constexpr const char* kFirstPage = "你好！";
  Image scene;

private:
  frame_t Decide() {
    // The title: NEW GAME starts the story; back at the title after its end,
    // the player stops and the window closes.
    cStateBase* state = static_cast<cGameCore::impl*>(cGameCore::Instance())->GetState();
    if (dynamic_cast<cSystemMode*>(state)) {
      if (started_) {
        over_ = true;
        return {};
      }
      started_ = true;
      return {KEY_LBUTTON_DOWN, 400, 270};
    }
    // The map, which shows two places after the second choice: the second,
    // the hill (520, 280, 80 x 80).
    if (dynamic_cast<cMapMode*>(state)) return {KEY_LBUTTON_DOWN, 560, 320};
    // The mini game is left at once (Esc, each other frame).
    if (dynamic_cast<cKestraMode*>(state)) return {++leave_ % 2 == 0 ? KEY_ESCAPE : KEY_NONE};
    // The choice: Down focuses the first, Down again the second, Enter picks
    // it; auto mode, which the choice ended, goes on from the next page.
    if (dynamic_cast<cSelectMode*>(static_cast<cGameCore::impl*>(cGameCore::Instance())->GetState())) {
      chose_ = true;
      static const eKeyCode keys[] = {KEY_NONE, KEY_DOWN, KEY_DOWN, KEY_ENTER};
      return {keys[std::min<size_t>(choiceStep_++, 3)]};
    }
    page_rec* page = view_.Page();
    // Past the choice, a screen of its own (the date notice, the ending roll,
    // the memories list at the end) draws no page: after a long stall the
    // joystick's CANCEL button ends it, or, after a second stall, a click on
    // mem_stars (80 + 90, 110, 64 x 64), which the end unlocks, replays it.
    const size_t drawn = page ? page->frames.size() : 0;
    if (drawn != drawn_) {
      drawn_ = drawn;
      stall_ = 0;
    } else if (chose_ && ++stall_ == kStall) {
      stall_ = 0;
      if (stalls_++ % 2 != 0) return {KEY_LBUTTON_DOWN, 80 + 90 + 32, 110 + 32};
      return {static_cast<eKeyCode>(KEY_JOY_BUTTON1 + 1)};
    }
    if (view_.pages.size() != pageCount_) {
      pageCount_ = view_.pages.size();
      idle_ = 0;
      clicked_ = false;
    }
    if (!page || page->frames.empty()) return {};
    const std::string& text = page->message.text;
    const bool typing = view_.real.shownGlyphs < static_cast<int>(view_.real.glyphs.size());
    if (Begins(text, kFirstPage) || Begins(text, "这里是我的房间")) {
      // Typed out without help; clicked a little after it is complete.
      if (!typing && GetTickMs() - page->t0 > 700 && ++idle_ == 5) return Click();
      return {};
    }
    if (Begins(text, "哟，梅")) {
      // A click while typing completes the page, the next one ends it.
      if (typing && view_.real.shownGlyphs >= 3 && !clicked_) {
        clicked_ = true;
        return Click();
      }
      if (!typing && clicked_) return Click();
      return {};
    }
    if (Begins(text, "诶？") && page->frames.size() == 1) return {KEY_HOME};  // auto from here on
    if (Begins(text, "诶？")) return {};
    if (chose_ && !IsAutoMode()) return {KEY_HOME};
    // Past the pages watched closely, every page shows at once.
    Config.readSpeed = Config.unreadSpeed = Config.speedMax;
    return {};
  }
  // A left click away from the shortcut bar.
  static frame_t Click() { return {KEY_LBUTTON_DOWN, 400, 100}; }

  static constexpr int kStall = 1000;  // turns, longer than any transition
  bool started_ = false;
  bool over_ = false;
  int leave_ = 0;
  size_t pageCount_ = 0;
  size_t drawn_ = 0;
  int stall_ = 0;
  int stalls_ = 0;
  size_t choiceStep_ = 0;
  bool chose_ = false;
  bool clicked_ = false;
  WatchedTextView& view_;
  int idle_ = 0;
};

// The first statement of the sample's mini game.
constexpr const char* kStatement = "我从来没有去过湖边";

// ---- the child: plays the game ----

void PlayTheSampleGame() {
  sample_child::EnterProgramFolder();
  cManualClock clock(5000);
  cClock::Replace(&clock);
  Config.unreadSpeed = 3;      // 50 sprites per second
  Config.readSpeed = 3;
  Config.autoWaitPerPage = 5;  // 500 ms
  Config.autoWaitPerChar = 2;  // 20 ms a character
  Config.noOpeningMovie = 1;   // a movie plays in real time

  WatchedTextView view;
  cTextView::Install(&view);
  Player player(view);
  EnsureScreenImage();
  LinkShellServices();
  cGameCore::Instance()->Run();
  cTextView::Install(nullptr);
  cClock::Replace(nullptr);

  ASSERT_LT(player.PumpCount(), Player::kFrameLimit)
      << "the game did not end; last page: " << (view.Page() ? view.Page()->message.text : std::string());
  const auto& pages = view.pages;
  ASSERT_GE(pages.size(), 12u);
  // The step that leaves for the title shows an empty page.
  ASSERT_TRUE(pages.back().message.text.empty());
  EXPECT_EQ(cGameParam::Instance()->Evaluate("$cleared"), 1);

  auto find = [&](const char* prefix) -> const page_rec& {
    for (const page_rec& p : pages)
      if (Begins(p.message.text, prefix)) return p;
    ADD_FAILURE() << "no page " << prefix;
    return pages.front();
  };
  // The story's end, and after it a memory replayed from the list.
  const page_rec& last = find("The End.");
  find("（回忆）");

  // The room and Mei in the middle of the bottom edge, above the name plate.
  {
    Image bg, mei;
    cGameData::Instance()->LoadImage(bg, "image/back", "bg_room");
    cGameData::Instance()->LoadImage(mei, "image/actor", "mei1a");
    Image expected(sdk::graphic::BGR, kScreenWidth, kScreenHeight);
    sdk::graphic::BlendBlt(expected, bg, 400 - bg.Width() / 2, 300 - bg.Height() / 2);
    sdk::graphic::BlendBlt(expected, mei, 400 - mei.Width() / 2, 600 - mei.Height());
    ASSERT_TRUE(player.scene.IsValid());
    const int above = view.real.nameY;
    EXPECT_EQ(HashRect(player.scene, 0, 0, kScreenWidth, above), HashRect(expected, 0, 0, kScreenWidth, above));
    EXPECT_EQ(find(Player::kFirstPage).message.name, "梅");
  }

  // Typed sprite by sprite at 50 a second over a still scene; every sprite
  // shows on the screen when it is due and the page completes by itself.
  {
    const page_rec& p = find("这里是我的房间");
    EXPECT_EQ(p.sprites, 25);
    int changes = 0;
    for (size_t i = 0; i < p.frames.size(); ++i) {
      const frame_rec& f = p.frames[i];
      const int due = std::min<int>(p.sprites, (3 + 2) * static_cast<int>(f.t - p.t0) / 100);
      EXPECT_EQ(f.shown, due) << "frame " << i << " at " << f.t - p.t0 << " ms";
      EXPECT_EQ(f.typing, due < p.sprites);
      if (i > 0) {
        const bool drew = f.shown != p.frames[i - 1].shown;
        EXPECT_EQ(f.text != p.frames[i - 1].text, drew) << "frame " << i;
        changes += drew;
      }
    }
    EXPECT_EQ(changes, p.sprites);
    EXPECT_FALSE(p.frames.back().typing);
  }

  // A click while typing shows the rest at once; the next click ends the page.
  {
    const page_rec& p = find("哟，梅");
    size_t first = 0;
    while (first < p.frames.size() && p.frames[first].typing) ++first;
    ASSERT_LT(first, p.frames.size());
    ASSERT_GT(first, 0u);
    EXPECT_EQ(p.frames[first].shown, p.sprites);
    EXPECT_LT(5 * static_cast<int>(p.frames[first].t - p.t0) / 100, p.sprites / 2);
    EXPECT_LE(p.frames.size(), first + 3);
  }

  // Auto mode: each page ends at the first complete frame past its wait,
  // counted from the page start; a page with a voice waits for the voice
  // instead, which plays in real time.
  int autoPages = 0;
  bool autoOn = false;
  for (const page_rec& p : pages) {
    if (Begins(p.message.text, "诶？")) autoOn = true;
    // The mini game's statement is no page of the reading mode.
    if (!autoOn || p.message.text.empty() || Begins(p.message.text, kStatement)) continue;
    ++autoPages;
    if (!p.message.voice.empty()) {
      EXPECT_FALSE(p.frames.back().typing) << p.message.text.substr(0, 12);
      continue;
    }
    const int wait = 500 + 20 * static_cast<int>(p.message.text.size() / 2);
    for (size_t i = 0; i < p.frames.size(); ++i) {
      const frame_rec& f = p.frames[i];
      const bool over = !f.typing && static_cast<int>(f.t - p.t0) > wait;
      EXPECT_EQ(over, i + 1 == p.frames.size()) << p.message.text.substr(0, 12) << " frame " << i;
    }
  }
  EXPECT_GE(autoPages, 8);

  // The word "font": a bigger page after "big", a smaller one after "small".
  const int normal = find("这里是我的房间").tallest;
  EXPECT_GT(find("以后也一起来看星星吧").tallest, normal);
  EXPECT_LT(last.tallest, normal);
}

TEST(SampleGame, PlaysToTheEnd) {
  if (sample_child::InChild()) {
    PlayTheSampleGame();
    return;
  }
  const sample_child::run_t run = sample_child::Run("SampleGame.PlaysToTheEnd");
  EXPECT_TRUE(run.passed) << run.output;
  // The game ran clean from the title through the story back to the title,
  // and wrote its base files on the way out.
  EXPECT_EQ(run.log.find("ERROR"), std::string::npos) << run.log;
  EXPECT_TRUE(run.savedBase);
}

}  // namespace
