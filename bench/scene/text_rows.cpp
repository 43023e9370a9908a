// The message window's share of a frame, in the "copies" of the scene rows
// (one plain copy of the 800x600x3 screen image, measured in the same run):
//   TextPageFrame    the still scene plus a complete page of text (name
//                    plate, message box with every sprite, wait indicator)
//   TextTypingFrame  the same while the page types (a sprite drawn now and
//                    then)
//   TextLayout       laying out a new page (Show), per page
// Goal: a composed frame with a full page of text at most 20 copies.
// Registered into the scene benchmark's executable (no main of its own).
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "data/Config.h"
#include "graphic/Image.h"
#include "graphic/ImageCodec.h"
#include "graphic/ImageInfo.h"
#include "pack/PackStorage.h"
#include "scene/ImageView.h"
#include "scene/ScreenView.h"
#include "scene/TextViewImpl.h"
#include "stream/StreamBuffer.h"
#include "stream/StreamFile.h"

namespace {

using sdk::graphic::Image;
using sdk::graphic::ImageSet;

constexpr int kWidth = 800, kHeight = 600;
constexpr std::size_t kScreenBytes = std::size_t(kWidth) * kHeight * 3;

double Seconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double CopySeconds() {
  static const double seconds = [] {
    std::vector<unsigned char> a(kScreenBytes, 1), b(kScreenBytes, 2);
    double best = 1e9;
    for (int run = 0; run < 20; ++run) {
      const double t0 = Seconds();
      for (int i = 0; i < 50; ++i) {
        std::memcpy(b.data(), a.data(), kScreenBytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
      }
      best = std::min(best, (Seconds() - t0) / 50);
    }
    return best;
  }();
  return seconds;
}

void Report(benchmark::State& state, double seconds) {
  state.counters["copies"] = seconds / double(state.iterations()) / CopySeconds();
}

cManualClock g_textClock(1);

Image Solid(int depth, int w, int h, std::uint32_t argb) {
  Image image(depth, w, h);
  for (int i = 0; i < w * h; ++i) {
    unsigned char* p = image.Data() + i * depth;
    const unsigned char px[4] = {static_cast<unsigned char>(argb >> 24), static_cast<unsigned char>(argb),
                                 static_cast<unsigned char>(argb >> 8), static_cast<unsigned char>(argb >> 16)};
    std::memcpy(p, depth == 4 ? px : px + 1, depth);
  }
  return image;
}

ImageSet Layer(const Image& image, int x, int y, const char* title) {
  ImageSet set;
  set.image = image;
  set.info.width = image.Width();
  set.info.height = image.Height();
  set.info.x = x;
  set.info.y = y;
  set.info.title = title;
  return set;
}

std::uint32_t Crc(const unsigned char* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

void Be32(std::vector<unsigned char>& v, std::uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<unsigned char>(x >> s));
}

void Chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
  Be32(out, static_cast<std::uint32_t>(data.size()));
  std::vector<unsigned char> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  Be32(out, Crc(body.data(), body.size()));
}

// A data folder with a background and the message window's frame sets, laid
// out like the sample game's.
struct TextData {
  std::filesystem::path dir;

  TextData() {
    std::string templ = (std::filesystem::temp_directory_path() / "text_bench_XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp");
    dir = templ;
    Image back(sdk::graphic::BGR, kWidth, kHeight);
    for (int i = 0; i < back.Size(); ++i) back.Data()[i] = static_cast<unsigned char>(i * 7);
    WritePng("image/back/bg.png", back);
    WriteMng("msg_box", {Layer(Solid(4, 184, 46, 0xEB8040A0), 36, 378, "name"),
                         Layer(Solid(4, 760, 172, 0xC7202848), 20, 420, "base"),
                         Layer(Image(1, 700, 116), 50, 446, "text_box"),
                         Layer(Image(1, 184, 24), 36, 388, "name_box"),
                         Layer(Image(1, 24, 24), 744, 536, "wait")});
    for (const char* name : {"sys_msg_wait", "sys_msg_skip", "sys_msg_auto"})
      WriteMng(name, {Layer(Solid(4, 16, 14, 0xFFFFF4D0), 4, 2, "2")});
    sdk::pack::PackStorage::SetDataFolder(dir.string());
  }
  ~TextData() {
    sdk::pack::PackStorage::SetDataFolder("");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void WritePng(const std::string& name, const Image& image) {
    const auto path = dir / name;
    std::filesystem::create_directories(path.parent_path());
    sdk::stream::file_out out(path.string().c_str());
    sdk::graphic::Save(image, out);
  }
  void WriteMng(const std::string& name, const std::vector<ImageSet>& layers) {
    std::vector<unsigned char> out = {0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<unsigned char> mhdr;
    Be32(mhdr, kWidth);
    Be32(mhdr, kHeight);
    for (int i = 0; i < 5; ++i) Be32(mhdr, 0);
    Chunk(out, "MHDR", mhdr);
    for (const ImageSet& l : layers) {
      std::vector<unsigned char> defi = {0, 1, 0, 0};
      Be32(defi, static_cast<std::uint32_t>(l.info.x));
      Be32(defi, static_cast<std::uint32_t>(l.info.y));
      Chunk(out, "DEFI", defi);
      std::vector<unsigned char> text = {'T', 'i', 't', 'l', 'e', 0};
      text.insert(text.end(), l.info.title.begin(), l.info.title.end());
      Chunk(out, "tEXt", text);
      sdk::stream::buffer_io png;
      sdk::graphic::Save(l.image, png);
      out.insert(out.end(), png.bytes.begin() + 8, png.bytes.end());
    }
    Chunk(out, "MEND", {});
    const auto path = dir / "system" / (name + ".mng");
    std::filesystem::create_directories(path.parent_path());
    sdk::stream::file_out file(path.string().c_str());
    file.Write(out.data(), static_cast<unsigned>(out.size()));
  }
};

// Four full lines of double-byte text and a speaker.
message_t FullPage() {
  message_t m;
  m.name = "梅";
  const std::string line = "夜晚的公园很安静，天上的星星一颗一颗地亮了起来。我们出去走走吧？";
  m.text = line + "\n" + line + "\n" + line + "\n" + line;
  return m;
}

cTextView::impl& View() {
  static TextData data;
  cClock::Replace(&g_textClock);
  static std::unique_ptr<cTextView::impl> view = [] {
    cImageView::Instance()->Clear();
    cImageView::Instance()->Assign(0, "bg");
    cScreenView::Instance()->End();
    return std::make_unique<cTextView::impl>();
  }();
  return *view;
}

void BM_TextPageFrame(benchmark::State& state) {
  cTextView::impl& view = View();
  Config.unreadSpeed = Config.speedMax;
  view.Show(FullPage(), false, false);
  Image frame(sdk::graphic::BGR, kWidth, kHeight);
  if (view.Render(frame, true, false, false)) state.SkipWithError("page still typing");
  const double t0 = Seconds();
  for (auto _ : state) {
    benchmark::DoNotOptimize(cScreenView::Instance()->Render(frame));
    benchmark::DoNotOptimize(view.Render(frame, true, false, false));
  }
  Report(state, Seconds() - t0);
  view.Clear();
}
BENCHMARK(BM_TextPageFrame);

void BM_TextTypingFrame(benchmark::State& state) {
  cTextView::impl& view = View();
  Config.unreadSpeed = 3;
  Image frame(sdk::graphic::BGR, kWidth, kHeight);
  view.Show(FullPage(), false, false);
  double total = 0;
  for (auto _ : state) {
    g_textClock.Advance(2);
    if (view.shownGlyphs == static_cast<int>(view.glyphs.size())) {
      state.PauseTiming();
      view.Show(FullPage(), false, false);
      state.ResumeTiming();
    }
    const double t0 = Seconds();
    benchmark::DoNotOptimize(cScreenView::Instance()->Render(frame));
    benchmark::DoNotOptimize(view.Render(frame, true, false, false));
    total += Seconds() - t0;
  }
  Report(state, total);
  view.Clear();
}
BENCHMARK(BM_TextTypingFrame);

void BM_TextLayout(benchmark::State& state) {
  cTextView::impl& view = View();
  const message_t page = FullPage();
  const double t0 = Seconds();
  for (auto _ : state) benchmark::DoNotOptimize(view.Show(page, false, false));
  Report(state, Seconds() - t0);
  view.Clear();
}
BENCHMARK(BM_TextLayout);

}  // namespace
