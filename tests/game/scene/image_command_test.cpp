/*
 * Runs the image words through the fixture's line helper on a blank scene, then completes every
 * queued action with Finish and reads one layer's stored record. Placement words act only after an
 * image is named, and "out" before a direction puts the image past the screen edge. Animation
 * tokens queue moves of 50 pixels, one step per space-separated token, eased unless "sharp"
 * precedes them, with the step length set by "anime". Words match without case while placement
 * keywords are compared byte for byte.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "SceneFixture.h"
#include "scene/ImageAction.h"
#include "scene/ImageView.h"

namespace {

class ImageCommandTest : public SceneTest {
protected:
  void SetUp() override {
    SceneTest::SetUp();
    // girla is 100 by 200 and bg 1000 by 700; the expected positions below differ from the
    // defaults by half or all of these sizes.
    WritePng("image/actor", "girla", SolidImage(4, 100, 200, 0xFF808080));
    WritePng("image/actor", "Lefa", SolidImage(4, 10, 10, 0xFF808080));
    WritePng("image/back", "bg", SolidImage(3, 1000, 700, 0x202020));
  }
  // Runs the lines on an empty scene, then completes the queued actions.
  static LayerRecord After(int layer, std::initializer_list<const char*> lines) {
    // The scene is blanked before each case so the layer starts with no image or position left by
    // the case before.
    BlankScene();
    for (const char* l : lines) {
      std::string line = l;
      // Only the first space splits the word from its parameters, so a tab stays inside the
      // parameter text, as in "girla\tmiddle".
      const auto blank = line.find(' ');
      Line(line.substr(0, blank).c_str(), blank == std::string::npos ? "" : line.c_str() + blank + 1);
    }
    // Finish completes the queued moves, so the record holds final positions, not mid-step ones.
    cImageAction::Instance()->Finish();
    return ReadRecord().layers[layer];
  }
};

TEST_F(ImageCommandTest, AlignmentWords) {
  // Worked examples: "left" and "right" put girla at 200 and 600; "out right" gives 850, 50 past
  // the 800 edge, half its width; "out top" and "out bottom" shift y by its height of 200, to 0
  // and 800; bg, 1000 wide, goes to 500 for left and 300 for right, and "top" gives 350, half its
  // 700 height.
  struct Case {
    std::initializer_list<const char*> lines;
    int layer, x, y;
  } cases[] = {
      {{"img1 girla"}, 1, 400, 600},
      {{"img1 girla left"}, 1, 200, 600},
      {{"img1 left girla"}, 1, 400, 600},  // left came before any image
      {{"img2 girla right"}, 2, 600, 600},
      {{"img3 girla out right"}, 3, 850, 600},
      {{"img3 girla right out"}, 3, 600, 600},  // out comes too late
      {{"img3 girla out left"}, 3, -50, 600},
      {{"img1 girla top"}, 1, 400, 200},
      {{"img1 girla out top"}, 1, 400, 0},
      {{"img1 girla out bottom"}, 1, 400, 800},
      {{"img1 girla middle", "img1 bottom"}, 1, 400, 600},
      {{"img1 girla\tmiddle"}, 1, 400, 300},
      {{"img0 bg left"}, 0, 500, 300},
      {{"img0 bg right"}, 0, 300, 300},
      {{"img0 bg", "img0 left", "img0 bg"}, 0, 400, 300},  // Assign centres layer 0
      {{"img0 bg top"}, 0, 400, 350},
      {{"img1 girla", "img1 right", "img1 girla"}, 1, 600, 600},  // an actor keeps its place
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(*c.lines.begin());
    const LayerRecord l = After(c.layer, c.lines);
    EXPECT_EQ(l.x, c.x);
    EXPECT_EQ(l.y, c.y);
  }
  // Keywords are compared byte for byte: "Left" and "LEFT" are image names.
  EXPECT_EQ(After(1, {"img1 Left"}).name, "Left");
  EXPECT_EQ(After(1, {"img1 LEFT"}).name, "LEFT");
}

TEST_F(ImageCommandTest, AnimationTokens) {
  // ">" moves 50 right, "<" 50 left, "-" 50 down and "+" 50 up; a digit repeats the arrow before
  // it, so ">3" is 150, ">>3" is 200 and ">1 <10" is 50 - 500 = -450, while "$", "]", "^" and "_"
  // move nothing.
  struct Case {
    const char* line;
    int dx, dy;
  } cases[] = {
      {"img1 girla >>>", 150, 0}, {"img1 girla >3", 150, 0}, {"img1 girla >>3", 200, 0},
      {"img1 girla -2", 0, 100},  {"img1 girla +", 0, -50},  {"img1 girla $$", 0, 0},
      {"img1 girla >0", 0, 0},    {"img1 girla <>", 0, 0},   {"img1 girla > >", 100, 0},
      {"img1 girla >1 <10", -450, 0}, {"img1 girla ]]^_", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const LayerRecord l = After(1, {c.line});
    EXPECT_EQ(l.x, 400 + c.dx);
    EXPECT_EQ(l.y, 600 + c.dy);
  }
  // A count too large for any position saturates.
  EXPECT_EQ(After(1, {"img1 girla >99999999999999"}).x, 2147483647);
  // The count is held at 2147483647 / 50 = 42949672, a move of 2147483600 pixels: added to 400 it
  // passes the int range and the stored x saturates, while subtracted from 400 it still fits.
  EXPECT_EQ(After(1, {"img1 girla <99999999999999"}).x, 400 - 50 * (2147483647 / 50));
}

TEST_F(ImageCommandTest, EasingTimingAndQueuedOrder) {
  // sharp runs linearly, soft (the default) eases: 62 ms into a step of 250
  // a move of 100 has gone 24 or 14 pixels. x at 62 ms, and 62 ms into the
  // second step.
  struct Case {
    const char* line;
    int first, second;
  } cases[] = {
      {"img1 girla sharp >>", 424, 500}, {"img1 girla soft >>", 414, 500},
      {"img1 girla >>", 414, 500},       {"img1 girla >> sharp >>", 414, 524},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    BlankScene();
    const std::string line = c.line;
    // Skipping the five characters of "img1 " passes the word and its parameters apart, as After
    // does.
    Line("img1", line.c_str() + 5);
    cImageAction* actions = cImageAction::Instance();
    ASSERT_TRUE(actions->Start());
    clock_.Advance(62);
    actions->Update();
    int x = ReadRecord().layers[1].x, y = 0;
    actions->Apply(1, x, y);
    EXPECT_EQ(x, c.first);
    // 188 more ms close the first step at 250; the next 62 ms fall in a second step only in the
    // last case, so the others rest at 500.
    clock_.Advance(188);
    actions->Update();
    clock_.Advance(62);
    actions->Update();
    x = ReadRecord().layers[1].x;
    actions->Apply(1, x, y);
    EXPECT_EQ(x, c.second);
  }

  struct Step {
    const char* params;
    int ms;  // step length afterwards
  } steps[] = {{"400 500", 400}, {"", 250}, {"0", 250}, {"x", 250}, {"-5", 250}, {"  77", 77}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.params);
    BlankScene();
    Line("anime", s.params);
    Line("img1", "girla >");
    cImageAction::Instance()->Start();
    // Still moving one ms before the step's end and finished exactly at it.
    clock_.Advance(s.ms - 1);
    EXPECT_TRUE(cImageAction::Instance()->Update());
    clock_.Advance(1);
    EXPECT_FALSE(cImageAction::Instance()->Update());
  }
}

TEST_F(ImageCommandTest, ClearVisualAndErrors) {
  // Declares the colour name so "img" can take it as the scene's visual.
  Line("color", "scenegrey 8421504");
  Line("img1", "girla");
  // "img" with no layer and no parameters clears both layer 1's image and the visual.
  Line("img", "");
  EXPECT_EQ(ReadRecord().layers[1].name, "");
  EXPECT_EQ(ReadRecord().visual, "");
  Line("img", "scenegrey");
  EXPECT_EQ(ReadRecord().visual, "scenegrey");

  try {
    // The visual is set before the extra parameter is rejected, so the failed line still leaves it
    // changed.
    Line("img", "scenegrey b");
    FAIL() << "two parameters accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "無効なパラメータ");
  }
  EXPECT_EQ(ReadRecord().visual, "scenegrey");  // set before the error

  Line("img1", "girla");
  try {
    // Tokens are queued in order until "2x" is rejected, so the first ">" stays queued and the
    // last never is: Finish moves girla from 400 to 450.
    Line("img1", "> >2x >");
    FAIL() << "bad animation token accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "动画指定文字不正确          ");
  }
  cImageAction::Instance()->Finish();
  EXPECT_EQ(ReadRecord().layers[1].x, 450);  // the first token stays queued

  Line("img1", "");
  EXPECT_EQ(ReadRecord().layers[1].name, "");
  // The word itself matches without case, unlike the placement keywords above.
  Line("IMG2", "girla");  // words match without case
  EXPECT_EQ(ReadRecord().layers[2].name, "girla");
}

}  // namespace
