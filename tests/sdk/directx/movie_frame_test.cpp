// Frames taken out of the movie sink: rows copied by their stride, samples of
// the wrong shape or too short refused, and the volume scale.
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "directx/DShow.h"
#include "directx/MovieFrame.h"

namespace {

using sdk::directx::CopySampleFrame;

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

TEST_F(MovieFrameTest, RowsAreCopiedByTheirStrideWithoutThePadding) {
  // 6 BGR pixels make 18 bytes a row; GStreamer pads rows to 20.
  std::vector<guint8> bytes(40, 0xEE);
  for (int i = 0; i < 18; ++i) bytes[i] = static_cast<guint8>(i), bytes[20 + i] = static_cast<guint8>(100 + i);
  GstSample* sample = MakeSample("video/x-raw,format=BGR,width=6,height=2,framerate=0/1", bytes);
  sdk::graphic::Image frame;
  ASSERT_TRUE(CopySampleFrame(sample, 6, 2, frame));
  ASSERT_EQ(frame.Depth(), 3);
  for (int i = 0; i < 18; ++i) {
    EXPECT_EQ(frame.Data()[i], i);
    EXPECT_EQ(frame.Data()[18 + i], 100 + i);
  }
  gst_sample_unref(sample);
}

TEST_F(MovieFrameTest, SamplesOfAnotherShapeOrTooShortAreRefused) {
  const struct {
    const char* caps;
    size_t size;
  } cases[] = {
      {"video/x-raw,format=BGR,width=6,height=2,framerate=0/1", 39},  // one byte short
      {"video/x-raw,format=RGB,width=6,height=2,framerate=0/1", 40},
      {"video/x-raw,format=BGR,width=6,height=3,framerate=0/1", 60},
      {"audio/x-raw,format=S16LE,rate=44100,channels=2,layout=interleaved", 40},
  };
  for (const auto& c : cases) {
    GstSample* sample = MakeSample(c.caps, std::vector<guint8>(c.size, 1));
    sdk::graphic::Image frame;
    EXPECT_FALSE(CopySampleFrame(sample, 6, 2, frame)) << c.caps;
    EXPECT_FALSE(frame.IsValid()) << c.caps;
    gst_sample_unref(sample);
  }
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
  sdk::graphic::Image frame;
  EXPECT_FALSE(DShow::TakeFrame(frame));
}

}  // namespace
