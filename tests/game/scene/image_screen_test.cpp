/*
 * Tests the three buffers of the shared cImageScreen. Current and previous swap roles on Flip,
 * Clear blackens those two in place, and the work buffer is left alone by both. Before each case
 * the fixture notes which buffer is current and copies the work bytes. Afterwards it flips back if
 * the roles differ, clears, and copies the work bytes back, so cases can run in any order against
 * the one instance.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "scene/ImageScreen.h"

using sdk::graphic::Image;

namespace {

// Fills every byte, so all channels of every pixel get the same value; Size is taken as the byte
// count.
void Paint(Image& image, unsigned char value) { std::memset(image.Data(), value, image.Size()); }

bool FilledWith(const Image& image, unsigned char value) {
  // True for an image with no bytes too, since all_of over an empty range is true.
  return std::all_of(image.Data(), image.Data() + image.Size(), [value](unsigned char b) { return b == value; });
}

// The buffers live for the whole test binary: each case gets back the roles
// it started with, black screens and the work screen's former pixels.
class ImageScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    current_ = Screen()->GetCurrent().Data();
    const Image& work = Screen()->GetWork();
    savedWork_.assign(work.Data(), work.Data() + work.Size());
  }
  void TearDown() override {
    // One Flip is enough to undo any number of flips, because Flip only swaps the two roles, as
    // the Flip test shows.
    if (Screen()->GetCurrent().Data() != current_) Screen()->Flip();
    Screen()->Clear();
    std::memcpy(Screen()->GetWork().Data(), savedWork_.data(), savedWork_.size());
  }
  static cImageScreen* Screen() { return cImageScreen::Instance(); }

  const unsigned char* current_ = nullptr;
  std::vector<unsigned char> savedWork_;
};

// Distinct buffers matter: painting one role must never show through another.
TEST_F(ImageScreenTest, ThreeSeparateScreensOfTheScreenSize) {
  Image* screens[] = {&Screen()->GetCurrent(), &Screen()->GetPrevious(), &Screen()->GetWork()};
  for (Image* s : screens) {
    EXPECT_EQ(s->Depth(), 3);
    EXPECT_EQ(s->Width(), 800);
    EXPECT_EQ(s->Height(), 600);
  }
  EXPECT_NE(screens[0]->Data(), screens[1]->Data());
  EXPECT_NE(screens[0]->Data(), screens[2]->Data());
  EXPECT_NE(screens[1]->Data(), screens[2]->Data());
}

TEST_F(ImageScreenTest, FlipSwapsTheRolesAndASecondFlipRestoresThem) {
  Image& current = Screen()->GetCurrent();
  Image& previous = Screen()->GetPrevious();
  Paint(current, 0x11);
  Paint(previous, 0x22);

  // Addresses are compared, not only pixels: Flip hands back the other Image object, and the 0x11
  // and 0x22 fills move with it.
  Screen()->Flip();
  EXPECT_EQ(&Screen()->GetCurrent(), &previous);
  EXPECT_EQ(&Screen()->GetPrevious(), &current);
  EXPECT_TRUE(FilledWith(Screen()->GetCurrent(), 0x22));
  EXPECT_TRUE(FilledWith(Screen()->GetPrevious(), 0x11));

  Screen()->Flip();
  EXPECT_EQ(&Screen()->GetCurrent(), &current);
  EXPECT_EQ(&Screen()->GetPrevious(), &previous);
  EXPECT_TRUE(FilledWith(current, 0x11));
  EXPECT_TRUE(FilledWith(previous, 0x22));
}

TEST_F(ImageScreenTest, ClearBlackensBothScreensWhateverTheirRoles) {
  // The case runs with zero and with one flip, so Clear is checked whichever physical buffer is
  // current at the time.
  for (int flips : {0, 1}) {
    SCOPED_TRACE(flips);
    for (int i = 0; i < flips; ++i) Screen()->Flip();
    Paint(Screen()->GetCurrent(), 0x33);
    Paint(Screen()->GetPrevious(), 0x44);
    const unsigned char* data[] = {Screen()->GetCurrent().Data(), Screen()->GetPrevious().Data()};

    Screen()->Clear();
    EXPECT_TRUE(FilledWith(Screen()->GetCurrent(), 0));
    EXPECT_TRUE(FilledWith(Screen()->GetPrevious(), 0));
    // After this Flip, current holds what was previous at the Clear, which is why the checks below
    // pair data[1] with current and data[0] with previous.
    Screen()->Flip();  // nothing visible changes
    EXPECT_TRUE(FilledWith(Screen()->GetCurrent(), 0));
    EXPECT_TRUE(FilledWith(Screen()->GetPrevious(), 0));
    // Cleared in place: the buffers are the same ones.
    EXPECT_EQ(Screen()->GetCurrent().Data(), data[1]);
    EXPECT_EQ(Screen()->GetPrevious().Data(), data[0]);
  }
}

// Clear and Flip both run here, and the work buffer must keep its object, its bytes pointer and
// its 0x5A fill through them.
TEST_F(ImageScreenTest, WorkScreenSurvivesClearAndFlip) {
  Image& work = Screen()->GetWork();
  const unsigned char* data = work.Data();
  Paint(work, 0x5A);
  Paint(Screen()->GetCurrent(), 0x66);

  Screen()->Clear();
  Screen()->Flip();
  EXPECT_EQ(&Screen()->GetWork(), &work);
  EXPECT_EQ(work.Data(), data);
  EXPECT_TRUE(FilledWith(work, 0x5A));
  EXPECT_TRUE(FilledWith(Screen()->GetCurrent(), 0));
  EXPECT_TRUE(FilledWith(Screen()->GetPrevious(), 0));
}

}  // namespace
