/*
 * Renders a test-card movie through a GStreamer pipeline parsed from a text description. An appsrc
 * fed with solid RGB frames runs through videoconvert and theoraenc, a sine from audiotestsrc runs
 * through vorbisenc, and both meet in oggmux writing to a filesink. WriteMovie checks the shape
 * and starts GStreamer. Encode pushes every frame, signals end of stream and waits on the bus for
 * EOS or an error before tearing the pipeline down. On failure the output file is removed.
 */
#include "MovieWriter.h"

#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <cstdio>

namespace moviegen {
namespace {

constexpr int kAudioRate = 44100;
constexpr int kSamplesPerBuffer = 4410;  // 0.1 s

std::string TakeError(GstMessage* message) {
  GError* error = nullptr;
  gst_message_parse_error(message, &error, nullptr);
  std::string text = error ? error->message : "unknown GStreamer error";
  g_clear_error(&error);
  return text;
}

bool Encode(const std::string& path, const movie_spec& spec, std::string& error) {
  // One block of frames per colour, e.g. 4 colours × 5 frames = 20.
  const int frames = static_cast<int>(spec.colours.size()) * spec.framesPerBlock;
  // Rounds up so the sound covers the video: 20 frames at 10 fps is 88200 samples, giving (88200 +
  // 4409) / 4410 = 20 buffers.
  const long long audioBuffers =
      (static_cast<long long>(frames) * kAudioRate / spec.fps + kSamplesPerBuffer - 1) / kSamplesPerBuffer;
  const std::string description =
      "appsrc name=video format=time block=true caps=video/x-raw,format=RGB,width=" + std::to_string(spec.width) +
      ",height=" + std::to_string(spec.height) + ",framerate=" + std::to_string(spec.fps) +
      "/1 ! videoconvert ! theoraenc ! queue ! oggmux name=mux ! filesink name=out "
      "audiotestsrc wave=sine volume=0.3 freq=" + std::to_string(spec.toneHz) +
      " samplesperbuffer=" + std::to_string(kSamplesPerBuffer) + " num-buffers=" + std::to_string(audioBuffers) +
      " ! audio/x-raw,rate=" + std::to_string(kAudioRate) + ",channels=2 ! audioconvert ! vorbisenc ! queue ! mux.";
  GError* parseError = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &parseError);
  // A pipeline may come back together with a parse error, so both are released.
  if (parseError || !pipeline) {
    error = parseError ? parseError->message : "cannot build the encoder";
    g_clear_error(&parseError);
    if (pipeline) gst_object_unref(pipeline);
    return false;
  }
  GstElement* out = gst_bin_get_by_name(GST_BIN(pipeline), "out");
  // The path is set as a property rather than inside the description, so its characters are never
  // parsed.
  g_object_set(out, "location", path.c_str(), nullptr);
  gst_object_unref(out);
  GstElement* video = gst_bin_get_by_name(GST_BIN(pipeline), "video");

  bool ok = gst_element_set_state(pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
  // Three bytes per pixel, e.g. 320 × 240 gives 230400 bytes.
  const gsize frameBytes = gsize(spec.width) * spec.height * 3;
  for (int i = 0; ok && i < frames; ++i) {
    // Frame 7 with 5 frames per block shows colours[1].
    const std::uint32_t colour = spec.colours[i / spec.framesPerBlock];
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, frameBytes, nullptr);
    GstMapInfo map;
    gst_buffer_map(buffer, &map, GST_MAP_WRITE);
    for (gsize p = 0; p < frameBytes; p += 3) {
      // Splits 0xRRGGBB into its red, green and blue bytes.
      map.data[p] = static_cast<guint8>(colour >> 16);
      map.data[p + 1] = static_cast<guint8>(colour >> 8);
      map.data[p + 2] = static_cast<guint8>(colour);
    }
    gst_buffer_unmap(buffer, &map);
    // Frame i starts at i/fps seconds, e.g. frame 7 at 10 fps starts at 0.7 s.
    GST_BUFFER_PTS(buffer) = gst_util_uint64_scale(i, GST_SECOND, spec.fps);
    GST_BUFFER_DURATION(buffer) = gst_util_uint64_scale(1, GST_SECOND, spec.fps);
    // The appsrc takes ownership of the buffer; the loop stops at the first refused push.
    ok = gst_app_src_push_buffer(GST_APP_SRC(video), buffer) == GST_FLOW_OK;
  }
  // Sent even after a refused frame, so the pipeline can finish or report an error on the bus.
  gst_app_src_end_of_stream(GST_APP_SRC(video));
  gst_object_unref(video);

  GstBus* bus = gst_element_get_bus(pipeline);
  // Blocks with no timeout until EOS or an error.
  GstMessage* message = gst_bus_timed_pop_filtered(
      bus, GST_CLOCK_TIME_NONE, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  if (message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    error = TakeError(message);
    ok = false;
  } else if (!ok) {
    error = "the encoder refused a frame";
  }
  if (message) gst_message_unref(message);
  gst_object_unref(bus);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return ok;
}

}  // namespace

bool WriteMovie(const std::string& path, const movie_spec& spec, std::string& error) {
  // Rejected before GStreamer starts; sizes must be even and at least 2.
  if (spec.colours.empty() || spec.width < 2 || spec.height < 2 || spec.width % 2 || spec.height % 2 ||
      spec.fps < 1 || spec.framesPerBlock < 1) {
    error = "bad movie shape";
    return false;
  }
  GError* initError = nullptr;
  // Unlike gst_init, this reports failure instead of ending the process.
  if (!gst_init_check(nullptr, nullptr, &initError)) {
    error = initError ? initError->message : "GStreamer cannot start";
    g_clear_error(&initError);
    return false;
  }
  const bool ok = Encode(path, spec, error);
  // Removes any partial output so a failed write leaves no file.
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace moviegen
