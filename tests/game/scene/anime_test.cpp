#include <gtest/gtest.h>

#include <stdexcept>

#include "SceneFixture.h"
#include "scene/Anime.h"

using sdk::graphic::Image;
using sdk::graphic::ImageSet;

namespace {

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

ImageSet Frame(std::uint32_t colour, const char* title) {
  ImageSet f;
  f.image = SolidImage(3, 10, 10, colour);
  f.info.x = 10;
  f.info.y = 20;
  f.info.title = title;
  return f;
}

class AnimeTest : public SceneTest {
protected:
  // Draws once after `ms` and returns the colour at the frames' place.
  std::uint32_t DrawAfter(cAnime& anime, int ms) {
    clock_.Advance(ms);
    sdk::graphic::Image target(sdk::graphic::BGR, 200, 100);
    const unsigned char* data = target.Data();
    anime.Draw(target);
    EXPECT_EQ(target.Data(), data);
    return PixelAt(target, 110, 70);
  }
};

TEST_F(AnimeTest, FramesFollowTheirTitles) {
  WriteMng("anim", {Frame(kRed, "1"), Frame(kGreen, "2"), Frame(kBlue, "10"), Frame(kWhite, "-5")});
  cAnime anime("anim", 100, 50);  // frames stored at (10, 20) are drawn at (110, 70)
  struct Step {
    int ms;
    std::uint32_t colour;
  } steps[] = {
      {0, kRed},   {40, kRed},   {1, kRed},     // 40 ms are not yet past
      {0, kGreen}, {80, kGreen}, {1, kGreen},   // 2 -> 80 ms
      {0, kBlue},  {400, kBlue}, {1, kBlue},    // 10 -> 400 ms
      {0, kWhite}, {41, kWhite},                // -5 counts as 1 -> 40 ms
      {0, kRed},                                // and round again
      {1000, kRed}, {0, kGreen}, {0, kGreen},   // a long pause passes one frame only
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(i++);
    EXPECT_EQ(DrawAfter(anime, s.ms), s.colour);
  }
  cAnime copy = anime;  // copies carry the frame and its time
  EXPECT_EQ(DrawAfter(copy, 81), kGreen);
  EXPECT_EQ(DrawAfter(copy, 0), kBlue);
}

TEST_F(AnimeTest, OddFrameSets) {
  cAnime none;
  EXPECT_EQ(DrawAfter(none, 100), 0u);

  WritePng("system", "still", SolidImage(3, 10, 10, kRed));  // no layers
  cAnime noFrames("still.png", 0, 0);
  EXPECT_EQ(DrawAfter(noFrames, 100), 0u);

  WriteMng("one", {Frame(kBlue, "word"), Frame(kGreen, "99999999999")});
  cAnime titled("one", 100, 50);
  EXPECT_EQ(DrawAfter(titled, 41), kBlue);  // a word lasts 40 ms
  EXPECT_EQ(DrawAfter(titled, 0), kGreen);  // a huge title saturates
  EXPECT_EQ(DrawAfter(titled, 2000000000), kGreen);

  EXPECT_THROW(cAnime("missing", 0, 0), std::runtime_error);
}

}  // namespace
