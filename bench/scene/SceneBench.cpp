/*
 * Builds the scene benchmark's shared ground: a temporary data folder of generated pictures and
 * message-window frames, a stopped clock and a still scene. BuildScene makes the folder once,
 * points PackStorage at it, installs the clock and lays out "bg" with three actors; StartMoving
 * then sets them moving. Rows call BuildScene before each measurement, advance Clock() themselves,
 * and pass their total seconds to Report, which divides by CopySeconds.
 */
#include "SceneBench.h"

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "MngWriter.h"
#include "graphic/Image.h"
#include "graphic/ImageCodec.h"
#include "graphic/ImageInfo.h"
#include "pack/PackStorage.h"
#include "scene/ImageAction.h"
#include "scene/ImageView.h"
#include "scene/ScreenView.h"
#include "stream/StreamFile.h"

namespace scene_bench {
namespace {

using sdk::graphic::Image;
using sdk::graphic::MakeLayer;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// Bytes of one 800x600 BGR screen at 3 bytes a pixel, the unit every row is measured in.
constexpr std::size_t kScreenBytes = std::size_t(kWidth) * kHeight * 3;

// Seconds of one plain copy of the screen image: the best of several runs.
double CopySeconds() {
  // Measured only once per process; every Report after the first reuses the same figure.
  static const double seconds = [] {
    std::vector<unsigned char> a(kScreenBytes, 1), b(kScreenBytes, 2);
    double best = 1e9;
    // Each of the 20 runs times 50 copies and keeps its average; the smallest average is taken,
    // which sets aside runs slowed by other load.
    for (int run = 0; run < 20; ++run) {
      const double t0 = Now();
      for (int i = 0; i < 50; ++i) {
        std::memcpy(b.data(), a.data(), kScreenBytes);
        // These two calls stop the compiler from dropping the copies, whose result is never read.
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
      }
      best = std::min(best, (Now() - t0) / 50);
    }
    return best;
  }();
  return seconds;
}

// A picture of one colour; argb as 0xAARRGGBB.
Image Solid(int depth, int w, int h, std::uint32_t argb) {
  Image image(depth, w, h);
  // Bytes are laid out A, B, G, R, so 0xEB8040A0 becomes EB A0 40 80; a 3-byte image skips the
  // alpha and gets A0 40 80.
  const unsigned char px[4] = {static_cast<unsigned char>(argb >> 24), static_cast<unsigned char>(argb),
                               static_cast<unsigned char>(argb >> 8), static_cast<unsigned char>(argb >> 16)};
  for (int i = 0; i < w * h; ++i) std::memcpy(image.Data() + i * depth, depth == 4 ? px : px + 1, depth);
  return image;
}


// Its constructor writes every picture the rows load and points PackStorage at the folder; its
// destructor clears that folder setting and removes the tree.
struct SceneData {
  std::filesystem::path dir;

  SceneData() {
    std::string templ = (std::filesystem::temp_directory_path() / "scene_bench_XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp");
    dir = templ;
    Image back(sdk::graphic::BGR, kWidth, kHeight);
    for (int i = 0; i < back.Size(); ++i) back.Data()[i] = static_cast<unsigned char>(i * 7);
    WritePng("image/back", "bg", back);
    WritePng("image/back", "bg2", Image(sdk::graphic::BGR, kWidth, kHeight));
    // Clear at the sides, a soft edge, opaque inside.
    Image actor(sdk::graphic::ABGR, 400, 600);
    for (int y = 0; y < 600; ++y) {
      for (int x = 0; x < 400; ++x) {
        unsigned char* p = actor.Data() + (y * 400 + x) * 4;
        const int edge = std::min(x, 399 - x);
        // Alpha is 0 up to 60 pixels from either side, then rises by 8 a pixel (edge 76 gives 128,
        // edge 91 gives 248), and is 255 from 92 inward.
        p[0] = edge < 60 ? 0 : edge < 92 ? static_cast<unsigned char>((edge - 60) * 8) : 255;
        p[1] = static_cast<unsigned char>(x);
        p[2] = static_cast<unsigned char>(y);
        p[3] = static_cast<unsigned char>(x + y);
      }
    }
    for (const char* name : {"aaa", "bba", "cca"}) WritePng("image/actor", name, actor);
    // A grey rule, 255 in the middle down to 0 in the corners.
    Image rule(sdk::graphic::BGR, kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        // Distance from the centre over the half diagonal: 0 at the centre gives 255, 1 at a
        // corner gives 0.
        const double d = std::hypot(x - kWidth / 2.0, y - kHeight / 2.0) / std::hypot(kWidth / 2.0, kHeight / 2.0);
        std::memset(rule.Data() + (y * kWidth + x) * 3, static_cast<int>(255 * (1 - d)), 3);
      }
    WritePng("image/mask", "rule", rule);
    // Horizontal bands of 40 rows, each bright at its top.
    for (int y = 0; y < kHeight; ++y) std::memset(rule.Data() + y * kWidth * 3, 255 - (y % 40) * 255 / 39, kWidth * 3);
    WritePng("image/mask", "bands", rule);
    const auto system = dir / "system";
    std::filesystem::create_directories(system);
    mng::WriteMngFile(system / "msg_box.mng", kWidth, kHeight,
                      {MakeLayer(Solid(4, 184, 46, 0xEB8040A0), 36, 378, "name"),
                       MakeLayer(Solid(4, 760, 172, 0xC7202848), 20, 420, "base"),
                       MakeLayer(Image(1, 700, 116), 50, 446, "text_box"),
                       MakeLayer(Image(1, 184, 24), 36, 388, "name_box"),
                       MakeLayer(Image(1, 24, 24), 744, 536, "wait")});
    for (const char* name : {"sys_msg_wait.mng", "sys_msg_skip.mng", "sys_msg_auto.mng"})
      mng::WriteMngFile(system / name, 24, 24, {MakeLayer(Solid(4, 16, 14, 0xFFFFF4D0), 4, 2, "2")});
    sdk::pack::PackStorage::SetDataFolder(dir.string());
  }
  ~SceneData() {
    sdk::pack::PackStorage::SetDataFolder("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Creates the folder on demand, so the pictures can be written in any order.
  void WritePng(const char* folder, const char* name, const Image& image) {
    const auto path = dir / folder / (std::string(name) + ".png");
    std::filesystem::create_directories(path.parent_path());
    sdk::stream::file_out out(path.string().c_str());
    sdk::graphic::Save(image, out);
  }
};

}  // namespace

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void Report(benchmark::State& state, double seconds) {
  // For example, 1000 frames in 0.5 s against a 0.1 ms copy report 5 copies.
  state.counters["copies"] = seconds / double(state.iterations()) / CopySeconds();
}

cManualClock& Clock() {
  // Function-local, so every row shares one clock whose time keeps what earlier rows advanced.
  static cManualClock clock(1);
  return clock;
}

void BuildScene() {
  // Made on the first call only; later calls reuse the same folder.
  static SceneData data;
  cClock::Replace(&Clock());
  // Stops whatever an earlier row left running before the layers are replaced.
  cScreenView::Instance()->End();
  cImageView* view = cImageView::Instance();
  view->Clear();
  view->Assign(0, "bg");
  view->Assign(1, "aaa");
  view->Assign(2, "bba");
  view->Assign(3, "cca");
  view->SetPosX(1, 0, 200);
  view->SetPosX(3, 0, 600);
  cScreenView::Instance()->End();  // shown at once: a still scene
}

bool StartMoving() {
  cImageAction* actions = cImageAction::Instance();
  // A step this long keeps the move running for the whole measurement.
  actions->SetStep(1000000000);
  for (int layer = 1; layer <= 3; ++layer) actions->AddMove(layer, 200, 0, 0, -50, 10, true);
  return cScreenView::Instance()->Start();
}

message_t FullPage() {
  message_t m;
  m.name = "梅";
  const std::string line = "夜晚的公园很安静，天上的星星一颗一颗地亮了起来。我们出去走走吧？";
  // Four lines joined by newlines make the full page.
  m.text = line + "\n" + line + "\n" + line + "\n" + line;
  return m;
}

}  // namespace scene_bench
