// Frames taken out of the movie sink: held by their stride without a copy,
// samples of the wrong shape or too short refused, and the volume scale.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <vector>

#include "BgrxSample.h"
#include "directx/DShow.h"
#include "directx/MovieFrame.h"

namespace {

using kestra_test::MakeBgrxSample;
using sdk::directx::MovieFrame;

// A BGR sample of the caps text whose buffer holds bytes.
GstSample* MakeSample(const char* caps, const std::vector<guint8>& bytes) {
  GstBuffer* buffer = gst_buffer_new_allocate(nullptr, bytes.size(), nullptr);
  gst_buffer_fill(buffer, 0, bytes.data(), bytes.size());
  GstCaps* parsed = gst_caps_from_string(caps);
  GstSample* sample = gst_sample_new(buffer, parsed, nullptr, nullptr);
  gst_caps_unref(parsed);
  gst_buffer_unref(buffer);
  return sample;
}

class MovieFrameTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(gst_init_check(nullptr, nullptr, nullptr)); }
};

TEST_F(MovieFrameTest, RowsAreHeldByTheirStrideAndReadBackWithoutThePadding) {
  // 3 x 2 pixels, 12 bytes a row, rows padded to 20.
  GstSample* sample = MakeBgrxSample(3, 2, 20, [](int x, int y) { return 0x102030u * (1 + x) + 0x050000u * y; });
  MovieFrame frame;
  ASSERT_TRUE(frame.Take(sample, 3, 2));
  gst_sample_unref(sample);  // the frame holds its own reference
  EXPECT_EQ(frame.Width(), 3);
  EXPECT_EQ(frame.Height(), 2);
  EXPECT_EQ(frame.Stride(), 20);
  // Row 1, pixel 2: 0x102030 * 3 + 0x050000 = 0x356090, bytes B, G, R, x.
  const guint8* p = frame.Data() + 20 + 8;
  EXPECT_EQ((std::vector<guint8>{p[0], p[1], p[2], p[3]}), (std::vector<guint8>{0x90, 0x60, 0x35, 0xEE}));

  const sdk::graphic::Image image = frame.ToImage();
  ASSERT_EQ(image.Depth(), 3);
  ASSERT_EQ(image.Width(), 3);
  const std::vector<guint8> expected = {0x30, 0x20, 0x10, 0x60, 0x40, 0x20, 0x90, 0x60, 0x30,   // row 0
                                        0x30, 0x20, 0x15, 0x60, 0x40, 0x25, 0x90, 0x60, 0x35};  // row 1
  EXPECT_EQ(std::vector<guint8>(image.Data(), image.Data() + image.Size()), expected);

  frame.Release();
  EXPECT_FALSE(frame.IsValid());
  EXPECT_FALSE(frame.ToImage().IsValid());
}

TEST_F(MovieFrameTest, SamplesOfAnotherShapeOrTooShortAreRefusedAndTheHeldFrameStays) {
  GstSample* held = MakeBgrxSample(6, 2, 24, [](int, int) { return 0x123456u; });
  MovieFrame frame;
  ASSERT_TRUE(frame.Take(held, 6, 2));
  const guint8* data = frame.Data();
  const struct {
    const char* caps;
    size_t size;
  } cases[] = {
      {"video/x-raw,format=BGRx,width=6,height=2,framerate=0/1", 47},  // one byte short
      {"video/x-raw,format=BGR,width=6,height=2,framerate=0/1", 48},
      {"video/x-raw,format=xBGR,width=6,height=2,framerate=0/1", 48},
      {"video/x-raw,format=BGRx,width=6,height=3,framerate=0/1", 72},
      {"audio/x-raw,format=S16LE,rate=44100,channels=2,layout=interleaved", 48},
  };
  for (const auto& c : cases) {
    GstSample* sample = MakeSample(c.caps, std::vector<guint8>(c.size, 1));
    EXPECT_FALSE(frame.Take(sample, 6, 2)) << c.caps;
    EXPECT_EQ(frame.Data(), data) << c.caps;
    EXPECT_EQ(frame.Width(), 6) << c.caps;
    gst_sample_unref(sample);
  }
  EXPECT_EQ(frame.Data()[0], 0x56);
  EXPECT_FALSE(frame.Take(nullptr, 6, 2));
  gst_sample_unref(held);
}

TEST_F(MovieFrameTest, VolumeIsALinearGainOfTheSettingsScale) {
  using sdk::directx::DShow;
  EXPECT_DOUBLE_EQ(DShow::VolumeToGain(100, 100), 1.0);
  EXPECT_DOUBLE_EQ(DShow::VolumeToGain(25, 100), 0.25);
  EXPECT_DOUBLE_EQ(DShow::VolumeToGain(0, 100), 0.0);
  EXPECT_DOUBLE_EQ(DShow::VolumeToGain(-5, 100), 0.0);
  EXPECT_DOUBLE_EQ(DShow::VolumeToGain(50, 0), 1.0);
  EXPECT_DOUBLE_EQ(DShow::VolumeToGain(150, 100), 1.0);
  // Nothing open: every operation does nothing.
  DShow::Play();
  DShow::SetVolume(10, 100);
  EXPECT_FALSE(DShow::IsPlaying());
  MovieFrame frame;
  EXPECT_FALSE(DShow::TakeFrame(frame));
}

}  // namespace
