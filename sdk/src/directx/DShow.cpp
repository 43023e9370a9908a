#include "directx/DShow.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <sys/stat.h>

#include "debug/DirectxError.h"
#include "debug/LogStream.h"
#include "device/ComPtr.h"
#include "directx/MovieFrame.h"
#include "directx/MovieState.h"
#include "strings/CodePage.h"

namespace sdk {
template <>
struct com_release<GstElement> {
  static void Release(GstElement* element) { gst_object_unref(element); }
};
}  // namespace sdk

namespace sdk::directx {
namespace {

constexpr const char* kOpenLocation = "DShow::impl::Open:76";
constexpr std::int32_t kNotFound = static_cast<std::int32_t>(0x80040216);      // VFW_E_NOT_FOUND
constexpr std::int32_t kNoClass = static_cast<std::int32_t>(0x80040154);       // REGDB_E_CLASSNOTREG
constexpr std::int32_t kCannotRender = static_cast<std::int32_t>(0x80040218);  // VFW_E_CANNOT_RENDER
// Longest wait for a movie to show its first frame.
constexpr GstClockTime kPrerollTimeout = 10 * GST_SECOND;

// A failed open with GStreamer's own words as a detail line, and its debug
// text, which names elements by a number new for each movie, as an
// incidental one.
class movie_error : public debug::directx_error {
 public:
  movie_error(std::int32_t result, std::string detail, std::string debug = "")
      : directx_error(kOpenLocation, result), detail_(std::move(detail)), debug_(std::move(debug)) {}
  void Dump(std::ostream& os) const override {
    directx_error::Dump(os);
    if (!detail_.empty()) os << "\tDETAIL : " << detail_ << std::endl;
  }
  void DumpIncidental(std::ostream& os) const override {
    if (!debug_.empty()) os << "\tGST_DEBUG : " << debug_ << std::endl;
  }

 private:
  std::string detail_;
  std::string debug_;
};

bool SilentAudio() {
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0);
}

// The first error on the bus: GStreamer's message and its debug text, both
// empty when there is none.
struct bus_error_t {
  std::string message;
  std::string debug;
};

bus_error_t TakeBusError(GstElement* pipeline) {
  bus_error_t taken;
  GstBus* bus = gst_element_get_bus(pipeline);
  if (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
    GError* error = nullptr;
    gchar* debug = nullptr;
    gst_message_parse_error(message, &error, &debug);
    if (error) taken.message = error->message;
    if (debug) taken.debug = debug;
    g_clear_error(&error);
    g_free(debug);
    gst_message_unref(message);
  }
  gst_object_unref(bus);
  return taken;
}

// Logs a failure of a movie that plays; repeats are counted as any record's.
void LogPlayback(const std::string& what) {
  using debug::operator<<;
  debug::log_stream() << std::runtime_error("movie playback: " + what) << std::endl;
}

}  // namespace

struct DShow::impl {
  com_ptr<GstElement> graph;  // the playbin, empty while no movie is open
  GstElement* sink = nullptr;  // the video appsink inside graph
  bool playing = false;
  bool ended = false;
  Pacing pacing = Pacing::Clock;  // of the movies opened next
  bool everyFrame = false;        // the open movie's pacing is EveryFrame

  static impl& Get() {
    static impl instance;
    return instance;
  }

  impl() { SetMoviePlayingQuery(&DShow::IsPlaying); }
  ~impl() {
    SetMoviePlayingQuery(nullptr);
    Close();
  }

  void Close() {
    Stop();
    if (sink) gst_object_unref(sink);
    sink = nullptr;
    graph.Reset();
    ended = false;
    everyFrame = false;
  }

  void Stop() {
    if (!graph.Get()) return;
    gst_element_set_state(graph.Get(), GST_STATE_NULL);
    playing = false;
  }

  bool Open(const char* file) {
    Close();
    try {
      Build(file ? file : "");
      return true;
    } catch (const std::exception& e) {
      using sdk::debug::operator<<;
      debug::log_stream() << e << std::endl;
      Close();
      return false;
    }
  }

  // file is CP936, as every path of the SDK; the file system and GStreamer
  // take its UTF-8 form.
  void Build(const std::string& file) {
    const std::string native = strings::ToFileSystemPath(file);
    struct stat info {};
    if (native.empty() || ::stat(native.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
      throw movie_error(kNotFound, "no movie file " + file);
    GError* error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
      std::string text = error ? error->message : "";
      g_clear_error(&error);
      throw movie_error(kNoClass, "GStreamer cannot start: " + text);
    }
    *graph.Receive() = gst_element_factory_make("playbin", nullptr);
    if (!graph.Get()) throw movie_error(kNoClass, "no GStreamer element playbin");
    gst_object_ref_sink(graph.Get());

    // Paced by the clock, a frame not taken in time gives way to the next;
    // every frame, the decoder waits until the one before was taken.
    everyFrame = pacing == Pacing::EveryFrame;
    const std::string video = std::string("videoconvert ! videoscale add-borders=true ! video/x-raw,format=BGRx,width=") +
                              std::to_string(kMovieWidth) + ",height=" + std::to_string(kMovieHeight) +
                              ",pixel-aspect-ratio=1/1 ! appsink name=frames max-buffers=1 " +
                              (everyFrame ? "drop=false sync=false" : "drop=true sync=true");
    GstElement* videoBin = gst_parse_bin_from_description(video.c_str(), TRUE, &error);
    if (!videoBin) {
      std::string text = error ? error->message : "";
      g_clear_error(&error);
      throw movie_error(kNoClass, "no video output: " + text);
    }
    g_clear_error(&error);
    sink = gst_bin_get_by_name(GST_BIN(videoBin), "frames");
    g_object_set(graph.Get(), "video-sink", videoBin, nullptr);
    GstElement* audio = AudioSink(!everyFrame);
    if (!audio) throw movie_error(kNoClass, "no GStreamer element fakesink");
    g_object_set(graph.Get(), "audio-sink", audio, nullptr);
    gst_object_unref(audio);

    gchar* uri = gst_filename_to_uri(native.c_str(), &error);
    if (!uri) {
      std::string text = error ? error->message : "";
      g_clear_error(&error);
      throw movie_error(kNotFound, "bad movie path " + file + ": " + text);
    }
    g_object_set(graph.Get(), "uri", uri, nullptr);
    g_free(uri);

    // Paused on the first frame: every decoder is found and the stream read.
    if (gst_element_set_state(graph.Get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE ||
        gst_element_get_state(graph.Get(), nullptr, nullptr, kPrerollTimeout) != GST_STATE_CHANGE_SUCCESS) {
      bus_error_t error = TakeBusError(graph.Get());
      if (error.message.empty()) error.message = "the movie cannot be played: " + file;
      throw movie_error(kCannotRender, error.message, error.debug);
    }
  }

  // The system's audio output, or a sink that only keeps time (or, with
  // timed false, takes the sound as fast as it comes); a reference of the
  // caller's.
  static GstElement* AudioSink(bool timed) {
    if (timed && !SilentAudio()) {
      if (GstElement* output = gst_element_factory_make("autoaudiosink", nullptr)) {
        gst_object_ref_sink(output);
        if (gst_element_set_state(output, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
          gst_element_set_state(output, GST_STATE_NULL);
          return output;
        }
        gst_element_set_state(output, GST_STATE_NULL);
        gst_object_unref(output);
      }
    }
    GstElement* quiet = gst_element_factory_make("fakesink", nullptr);
    if (!quiet) return nullptr;
    gst_object_ref_sink(quiet);
    g_object_set(quiet, "sync", timed ? TRUE : FALSE, nullptr);
    return quiet;
  }

  bool IsPlaying() {
    if (!graph.Get() || !playing || ended) return false;
    GstBus* bus = gst_element_get_bus(graph.Get());
    while (GstMessage* message =
               gst_bus_pop_filtered(bus, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))) {
      if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        LogPlayback(error ? error->message : "");
        g_clear_error(&error);
      }
      ended = true;
      gst_message_unref(message);
    }
    gst_object_unref(bus);
    return !ended;
  }

  bool TakeFrame(MovieFrame& frame) {
    if (!sink) return false;
    const bool wait = everyFrame && playing && !ended;
    GstSample* sample =
        gst_app_sink_try_pull_sample(GST_APP_SINK(sink), wait ? kFrameWaitSeconds * GST_SECOND : 0);
    if (!sample) {
      if (wait && !gst_app_sink_is_eos(GST_APP_SINK(sink))) {
        LogPlayback("no frame decoded within " + std::to_string(kFrameWaitSeconds) + " s");
        ended = true;
      }
      return false;
    }
    const bool taken = frame.Take(sample, kMovieWidth, kMovieHeight);
    gst_sample_unref(sample);
    return taken;
  }
};

bool DShow::Open(gui::WindowHandle, const char* file) { return impl::Get().Open(file); }

void DShow::Close() { impl::Get().Close(); }

void DShow::Play() {
  impl& self = impl::Get();
  if (!self.graph.Get()) return;
  self.ended = false;
  self.playing = gst_element_set_state(self.graph.Get(), GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

void DShow::Stop() { impl::Get().Stop(); }

void DShow::SetVolume(std::int32_t volume, std::int32_t maximum) {
  impl& self = impl::Get();
  if (!self.graph.Get()) return;
  g_object_set(self.graph.Get(), "volume", VolumeToGain(volume, maximum), nullptr);
}

void DShow::SetPacing(Pacing pacing) { impl::Get().pacing = pacing; }

DShow::Pacing DShow::GetPacing() { return impl::Get().pacing; }

bool DShow::IsPlaying() { return impl::Get().IsPlaying(); }

bool DShow::TakeFrame(MovieFrame& frame) { return impl::Get().TakeFrame(frame); }

double DShow::VolumeToGain(std::int32_t volume, std::int32_t maximum) {
  if (maximum <= 0) return 1.0;
  if (volume <= 0) return 0.0;
  if (volume >= maximum) return 1.0;
  return static_cast<double>(volume) / maximum;
}

}  // namespace sdk::directx
