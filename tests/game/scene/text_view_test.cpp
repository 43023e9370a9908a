/*
 * Tests the message view of the text fixture. Show lays a message out into glyph sprites. Render
 * draws the sprites the manual clock has made due, plus the box, name plate and page indicator,
 * onto a frame. Finish, Clear, Relayout and SetFontSize change that state between frames. Most
 * tests loop over a case table under SCOPED_TRACE, set Config first, and end each case with Clear
 * so the next Show starts from a hidden view.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "TextFixture.h"
#include "debug/LogStream.h"
#include "graphic/blend/Blend.h"

using namespace text_fixture;
using sdk::graphic::Image;

namespace {

// Thirty one-byte characters, so the view holds 30 sprites and typing ends when shownGlyphs
// reaches 30.
constexpr const char* kThirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd";  // 30 sprites

// A colour as the normal blend of an opaque four-byte picture leaves it on a
// black frame.
std::uint32_t Drawn(std::uint32_t rgb) {
  // A single black three-byte pixel serves as the backdrop; blending onto it gives the value a
  // frame pixel holds where that colour was drawn, so the tests compare against drawn values
  // rather than raw constants.
  Image dot(3, 1, 1);
  sdk::graphic::BlendBlt(dot, SolidImage(4, 1, 1, 0xFF000000 | rgb), 0, 0);
  return PixelAt(dot, 0, 0);
}

// Largest glyph height in the list, or 0 for an empty list; used to compare font sizes.
int Tallest(const sdk::graphic::GlyphList& glyphs) {
  int h = 0;
  for (const auto& s : glyphs) h = std::max(h, s.glyph.Height());
  return h;
}

// Columns of the name image (inside the name_box line) whose pixels differ
// from the plate: where the name is printed.
std::pair<int, int> InkColumns(const Image& name) {
  int first = -1, last = -1;
  // The scan goes column by column, and a column counts as soon as any pixel differs, so the inner
  // loop breaks to the next column; both results stay -1 when nothing is printed.
  for (int x = 0; x < name.Width(); ++x)
    for (int y = 0; y < name.Height(); ++y)
      if (PixelAt(name, x, y) != (kPlate & 0xFFFFFF)) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  return {first, last};
}

// One typing case: alreadyRead makes the page use the read speed instead of the unread one, and
// after ms the view should have drawn shown sprites. At speed 2, 100 ms shows 4 and 24 ms shows 0
// but 25 ms shows 1; 760 ms would give 30.4, so the count is capped at 30. Speed 4 shows all 30 at
// 0 ms.
struct typing_case_t {
  int unread, read;  // speeds
  bool alreadyRead;
  int ms;            // after Show
  int shown;         // sprites drawn
};

TEST_F(TextTest, TypesAtTheSpeedOfThePage) {
  const typing_case_t cases[] = {
      {2, 0, false, 24, 0},  {2, 0, false, 25, 1},   {2, 0, false, 100, 4}, {0, 2, false, 100, 2},
      {3, 0, false, 100, 5}, {2, 0, false, 760, 30}, {4, 0, false, 0, 30},  {2, 0, true, 100, 2},
      {0, 4, true, 0, 30},
  };
  for (const typing_case_t& c : cases) {
    SCOPED_TRACE(testing::Message() << "speeds " << c.unread << "/" << c.read << " read " << c.alreadyRead
                                    << " at " << c.ms << " ms");
    Config.unreadSpeed = c.unread;
    Config.readSpeed = c.read;
    Image frame = Frame();
    ASSERT_TRUE(View().Show(Message("", kThirty), false, c.alreadyRead));
    ASSERT_EQ(View().glyphs.size(), 30u);
    clock_.Advance(c.ms);
    // Render returns true only while sprites remain to type, so it is false exactly in the rows
    // where all 30 are shown.
    EXPECT_EQ(View().Render(frame, true, false, false), c.shown < 30);
    EXPECT_EQ(View().shownGlyphs, c.shown);
    View().Clear();
  }
}

TEST_F(TextTest, LateFrameDrawsEverySpriteDueAndFinishShowsTheRest) {
  Config.unreadSpeed = 2;
  Image frame = Frame();
  View().Show(Message("", kThirty), false, false);
  clock_.Advance(100);
  View().Render(frame, true, false, false);
  const Image early = Image(View().textImage);
  Image copy;
  // A separate copy of the text image after the first frame, so the hash comparison below can tell
  // whether the late frame drew into it.
  sdk::graphic::Copy(copy, early);
  // 250 ms at speed 2 makes 10 sprites due; 4 were already drawn, so this single frame must draw
  // the other 6.
  clock_.Advance(150);  // 6 more due at once
  EXPECT_TRUE(View().Render(frame, true, false, false));
  EXPECT_EQ(View().shownGlyphs, 10);
  EXPECT_NE(HashOf(View().textImage), HashOf(copy));

  View().Finish();
  EXPECT_EQ(View().shownGlyphs, 30);
  // With every sprite shown by Finish, Render reports nothing left to type.
  EXPECT_FALSE(View().Render(frame, true, false, false));
  // The box with the text is blended at its place; the source stays clean.
  EXPECT_EQ(PixelAt(View().baseSource, kTextX - kBaseX + 2, kTextY - kBaseY + 8), kBox & 0xFFFFFF);
  EXPECT_EQ(PixelAt(frame, kBaseX + 2, kBaseY + 2), Drawn(kBox));
}

struct indicator_case_t {
  bool draw, skipping, autoMode;
  int speed;             // 4: complete at once, 0: still typing at the first frame
  std::uint32_t colour;  // at the indicator's place; kBox: none
};

TEST_F(TextTest, IndicatorShowsThePageState) {
  // The box colour as drawn is what the indicator's place shows when no indicator is drawn.
  const std::uint32_t none = Drawn(kBox);
  // Skip outranks auto, and both show even while the page is still typing; the wait colour needs a
  // finished page; draw false suppresses every indicator.
  const indicator_case_t cases[] = {
      {true, false, false, 4, kWaitColour}, {true, false, false, 0, none},       {true, true, false, 4, kSkipColour},
      {true, true, true, 0, kSkipColour},   {true, false, true, 0, kAutoColour}, {true, false, true, 4, kAutoColour},
      {false, true, true, 4, none},         {false, false, false, 4, none},
  };
  for (const indicator_case_t& c : cases) {
    SCOPED_TRACE(testing::Message() << "draw " << c.draw << " skip " << c.skipping << " auto " << c.autoMode
                                    << " speed " << c.speed);
    Config.unreadSpeed = c.speed;
    Image frame = Frame();
    View().Show(Message("", "x"), false, false);
    View().Render(frame, c.draw, c.skipping, c.autoMode);
    // none is already a drawn value, so it is compared as is; the other colours go through Drawn.
    EXPECT_EQ(PixelAt(frame, kWaitX + 1, kWaitY + 1), c.colour == none ? none : Drawn(c.colour));
    View().Clear();
  }
}

TEST_F(TextTest, NamePlateAndBoxFollowTheMessage) {
  Config.unreadSpeed = 4;
  struct {
    const char* name;
    const char* text;
    bool plate, box, shown;
  } cases[] = {
      {"ABCDEFGHIJ", "text", true, true, true},
      {"", "text", false, true, true},
      {"ABCDEFGHIJ", "", true, false, false},
      {"", "", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "name '" << c.name << "' text '" << c.text << "'");
    Image frame = Frame();
    // Show returns false for empty text, yet a non-empty name still gets its plate; 0 means the
    // black frame stayed untouched at that place.
    EXPECT_EQ(View().Show(Message(c.name, c.text), false, false), c.shown);
    EXPECT_FALSE(View().Render(frame, true, false, false));
    EXPECT_EQ(PixelAt(frame, kNameX + 1, kNameY + 1), c.plate ? Drawn(kPlate) : 0u);
    EXPECT_EQ(PixelAt(frame, kBaseX + 1, kBaseY + 1), c.box ? Drawn(kBox) : 0u);
    EXPECT_EQ(PixelAt(frame, kWaitX + 1, kWaitY + 1), c.box ? Drawn(kWaitColour) : 0u);
    View().Clear();
  }
  // Hidden after Clear, and still after a layout with new settings: nothing
  // is drawn.
  View().Show(Message("ABCDEFGHIJ", "text"), false, false);
  View().Clear();
  for (const bool relayout : {false, true}) {
    SCOPED_TRACE(relayout ? "after Relayout" : "after Clear");
    if (relayout) View().Relayout();
    Image frame = Frame();
    EXPECT_FALSE(View().Render(frame, true, false, false));
    // A fresh Frame() is the untouched reference, so equal hashes mean Render drew nothing.
    EXPECT_EQ(HashOf(frame), HashOf(Frame()));
  }
}

TEST_F(TextTest, NameIsCentredElevenPixelsPerByte) {
  View().Show(Message("ABCDEFGHIJ", ""), false, false);
  const auto [first, last] = InkColumns(View().nameImage);
  // Centre 70 inside the plate, 10 bytes: from x = 70 - 55 (one pixel of
  // outline before it).
  EXPECT_GE(first, 14);
  // Ten bytes at 11 pixels make the name 110 wide; centred on 70, it starts at 15, with the
  // outline at 14. The bound leaves room up to 20.
  EXPECT_LE(first, 20);
  EXPECT_GT(last, first);
  // The plate's own image is untouched.
  EXPECT_EQ(InkColumns(View().nameSource).first, -1);
}

TEST_F(TextTest, RelayoutRedrawsWhatIsDueAndTypingGoesOn) {
  Config.unreadSpeed = 2;
  Image frame = Frame();
  View().Show(Message("", kThirty), false, false);
  clock_.Advance(100);
  View().Render(frame, true, false, false);
  Config.fontShadow = 1;
  Config.fontOutline = 0;
  // Relayout with a shadow instead of an outline rebuilds the sprites and resets shownGlyphs to 0,
  // but timing still counts from Show. The next frame redraws the 4 due at 100 ms, and 150 ms in
  // all gives 6.
  View().Relayout();
  EXPECT_EQ(View().shownGlyphs, 0);
  EXPECT_TRUE(View().glyphs.front().shadow);
  View().Render(frame, true, false, false);
  EXPECT_EQ(View().shownGlyphs, 4);
  clock_.Advance(50);
  View().Render(frame, true, false, false);
  EXPECT_EQ(View().shownGlyphs, 6);
}

TEST_F(TextTest, FontSizeLastsUntilClear) {
  View().Show(Message("", kThirty), false, false);
  const int normal = Tallest(View().glyphs);
  // The size holds for later Shows until Clear restores the default.
  View().SetFontSize(44);
  View().Show(Message("", kThirty), false, false);
  EXPECT_GT(Tallest(View().glyphs), normal * 3 / 2);
  View().Clear();
  View().Show(Message("", kThirty), false, false);
  EXPECT_EQ(Tallest(View().glyphs), normal);
}

TEST_F(TextTest, HeightBeyondTheFontsReachIsCappedNotAFailure) {
  View().Show(Message("", "AB"), false, false);
  const int normal = Tallest(View().glyphs);
  View().SetFontSize(1266);  // "big" ten times
  ASSERT_NO_THROW(View().Show(Message("", "AB"), false, false));
  const int capped = Tallest(View().glyphs);
  EXPECT_GT(capped, normal * 20);
  // The largest int must neither throw nor grow the glyphs past the cap already reached at 1266.
  View().SetFontSize(2147483647);
  ASSERT_NO_THROW(View().Show(Message("", "AB"), false, false));
  EXPECT_EQ(Tallest(View().glyphs), capped);
  View().Clear();
  View().Show(Message("", "AB"), false, false);
  EXPECT_EQ(Tallest(View().glyphs), normal);
}

TEST_F(TextTest, LongTextWrapsAtTheTextBoxWidth) {
  Config.unreadSpeed = 4;
  View().Show(Message("", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"), false, false);
  // lastY starts far above the box so the first sprite opens line one; a jump of more than 5
  // pixels in y counts as a new line.
  int lines = 0, lastY = -1000;
  for (const auto& s : View().glyphs) {
    // Each sprite's right edge stays within the text width plus 2 pixels.
    EXPECT_LE(s.x + s.glyph.Width(), kTextW + 2);
    if (s.y > lastY + 5) ++lines, lastY = s.y;
  }
  EXPECT_GE(lines, 2);
}

TEST_F(TextTest, MissingPartsOfTheFrameSet) {
  WriteFrames(false, false);
  cTextView::impl view;  // no "wait": the indicators draw nothing
  // The view constructs with this frame set, but Show on it throws.
  EXPECT_THROW(view.Show(Message("", "text"), false, false), std::exception);

  // Without the box file, construction itself fails.
  std::filesystem::remove(dir_ / "system" / "msg_box.mng");
  EXPECT_THROW(cTextView::impl(), std::runtime_error);
}

TEST_F(TextTest, VoicePlaysOnShowWhenAllowedAndStopsOnClear) {
  // A disabled mask with prefix "mei" refuses "MEI_001", so the match ignores case. Clear stops
  // channel 3 unless keepVoiceOnPage is set.
  cConfig::voice_mask_t mei;
  mei.prefixes = {"mei"};
  mei.enabled = false;
  Config.voiceMasks = {mei};
  const struct {
    const char* voice;
    bool playVoice;
    std::uint8_t keepVoice;
    const char* calls;
  } cases[] = {
      {"ken_001", true, 0, "Play(3,ken_001,once) Stop(3)"},
      {"ken_001", false, 0, "Stop(3)"},
      {"MEI_001", true, 0, "Stop(3)"},  // refused by the settings
      {"", true, 0, "Stop(3)"},
      {"ken_001", true, 1, "Play(3,ken_001,once)"},  // kept into the next page
  };
  VoiceRecorder sound;
  cSoundAction::Install(&sound);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "voice '" << c.voice << "' play " << c.playVoice << " keep " << int(c.keepVoice));
    Config.keepVoiceOnPage = c.keepVoice;
    sound.calls.clear();
    message_t m = Message("Ken", "text");
    m.voice = c.voice;
    View().Show(m, c.playVoice, false);
    View().Clear();
    EXPECT_EQ(sound.calls, c.calls);
  }
  // Removes the pointer to the local recorder before the recorder is destroyed.
  cSoundAction::Install(nullptr);
}

// A voice that cannot play does not keep its message from the screen: the
// message types as without a voice, and the voice's error is logged.
TEST_F(TextTest, MessageWhoseVoiceFailsShowsSilently) {
  class FailingVoice : public VoiceRecorder {
  public:
    void Play(eSoundChannel c, const char* name, bool loop) override {
      // Only the voice channel 3 fails; every other channel still records.
      if (c == 3) throw std::runtime_error(std::string("no voice ") + name);
      VoiceRecorder::Play(c, name, loop);
    }
  } sound;
  cSoundAction::Install(&sound);
  Config.unreadSpeed = 2;
  message_t m = Message("Ken", kThirty);
  m.voice = "ken_404";
  bool shown = false;
  EXPECT_NO_THROW(shown = View().Show(m, true, false));
  EXPECT_TRUE(shown);
  Image frame = Frame();
  clock_.Advance(100);
  View().Render(frame, true, false, false);
  EXPECT_EQ(View().shownGlyphs, 4);  // typing from Show on: (2 + 2) * 100 / 100
  View().Clear();
  cSoundAction::Install(nullptr);
  // Flushed so that debug.txt holds the error before it is read; the log check is skipped when a
  // debugger is attached.
  sdk::debug::log_stream().flush();
  std::ifstream in("debug.txt", std::ios::binary);
  const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!sdk::debug::IsDebuggerPresent()) {
    EXPECT_NE(log.find("ERROR: std::runtime_error(no voice ken_404)\n"), std::string::npos);
  }
}

TEST_F(TextTest, WithoutWaitLayerNoIndicatorIsDrawn) {
  WriteFrames(true, false);
  Config.unreadSpeed = 4;
  Image frame = Frame();
  View().Show(Message("", "x"), false, false);
  View().Render(frame, true, false, false);
  // Without the wait layer, the indicator's place keeps the drawn box colour even on a finished
  // page.
  EXPECT_EQ(PixelAt(frame, kWaitX + 1, kWaitY + 1), Drawn(kBox));
}

}  // namespace
