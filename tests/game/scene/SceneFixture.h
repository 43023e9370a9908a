/*
 * Gives every scene test a fresh temporary data folder, a manual clock, effects turned on and
 * blanked scene singletons, and puts all of them back afterwards. SetUp records each layer's
 * position from the image view's saved record after blanking, because clearing keeps positions;
 * TearDown blanks again and moves each layer back through MoveTo. ReadRecord decodes that same
 * saved record, so the tests see what the image view would persist. The image helpers read and
 * write pixels with alpha first and then blue, green and red. WriteMng builds a minimal MNG by
 * hand from PNG chunks, so frame sets need no prepared files.
 */
#pragma once
// Shared set-up of the scene tests: a temporary data folder that the game-data
// service reads, the manual clock, and the scene's singletons brought back to
// a blank state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "graphic/Image.h"
#include "graphic/ImageInfo.h"
#include <cstdlib>
#include <cstring>
#include "data/Config.h"
#include "data/GameParam.h"
#include "graphic/ImageCodec.h"
#include "pack/PackStorage.h"
#include "scene/ImageAction.h"
#include "scene/ImageCommand.h"
#include "scene/ImageScreen.h"
#include "scene/ImageView.h"
#include "scene/ScreenView.h"
#include "scene/TransitAction.h"
#include "script/ScriptCommand.h"
#include "stream/StreamBuffer.h"
#include "stream/StreamFile.h"
#include "stream/StreamMemory.h"

// A picture of one colour 0xAARRGGBB; depth 4 keeps the alpha byte, depth 3
// drops it.
sdk::graphic::Image SolidImage(int depth, int width, int height, std::uint32_t argb);
// The pixel at (x, y) of a BGR or ABGR image as 0xRRGGBB.
std::uint32_t PixelAt(const sdk::graphic::Image& image, int x, int y);
// FNV-1a over the pixel bytes.
std::uint64_t HashOf(const sdk::graphic::Image& image);

// One layer of the record "ImageData", as read back by the tests.
struct LayerRecord {
  std::string name;
  int x = 0;
  int y = 0;
};
struct SceneRecord {
  std::string visual;
  std::vector<LayerRecord> layers;
};
SceneRecord ReadRecord();

class SceneTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Writes image as a PNG file at <data>/<folder>/<name>.png.
  void WritePng(const std::string& folder, const std::string& name, const sdk::graphic::Image& image);
  // Writes an MNG frame set <data>/system/<name>.mng of the given layers
  // (image, x, y, title).
  void WriteMng(const std::string& name, const std::vector<sdk::graphic::ImageSet>& frames);
  // Runs one script line through the command table.
  static void Line(const char* word, const char* params);
  // Clears the layers, drops the actions and blackens the screens.
  static void BlankScene();
  // Moves a layer's stored position to (x, y), in steps that the saturating
  // MovePos can take.
  static void MoveTo(int layer, int x, int y);

  std::filesystem::path dir_;
  // Starts at 1000 ms, so times measured from it are never zero.
  cManualClock clock_{1000};
  std::uint8_t savedNoEffects_ = 0;
  std::uint8_t savedSimpleEffects_ = 0;
  std::vector<LayerRecord> savedLayers_;  // positions that Clear keeps
};

// Definitions.

inline sdk::graphic::Image SolidImage(int depth, int width, int height, std::uint32_t argb) {
  sdk::graphic::Image image(depth, width, height);
  unsigned char* p = image.Data();
  // For example, 0xFF405060 is stored as the bytes FF 60 50 40 at depth 4, or 60 50 40 at depth 3.
  const unsigned char a = argb >> 24, r = argb >> 16, g = argb >> 8, b = argb;
  for (int i = 0; i < width * height; ++i, p += depth) {
    if (depth == 4) {
      p[0] = a; p[1] = b; p[2] = g; p[3] = r;
    } else {
      p[0] = b; p[1] = g; p[2] = r;
    }
  }
  return image;
}

inline std::uint32_t PixelAt(const sdk::graphic::Image& image, int x, int y) {
  const unsigned char* p = image.Data() + y * image.Stride() + x * image.Depth();
  // Skips the leading alpha byte, so 0xFF405060 drawn at depth 4 reads back as 0x405060.
  if (image.Depth() == 4) ++p;
  return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

inline std::uint64_t HashOf(const sdk::graphic::Image& image) {
  // The 64-bit FNV offset basis and prime; equal hashes stand in for equal frames in the
  // comparisons.
  std::uint64_t h = 1469598103934665603ull;
  const unsigned char* p = image.Data();
  for (int i = 0; i < image.Size(); ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

inline SceneRecord ReadRecord() {
  sdk::stream::buffer_io io;
  cImageView::Instance()->Save(io);
  io.SetPos(0);
  SceneRecord r;
  // Fails the test if Save's layout changes: the tag, the visual, then kLayerCount names each
  // followed by two int32 positions, and nothing after them.
  EXPECT_EQ(sdk::stream::ReadString(io), "ImageData");
  r.visual = sdk::stream::ReadString(io);
  for (int i = 0; i < cImageView::kLayerCount; ++i) {
    LayerRecord l;
    l.name = sdk::stream::ReadString(io);
    std::int32_t pos[2];
    io.Read(pos, sizeof pos);
    l.x = pos[0];
    l.y = pos[1];
    r.layers.push_back(l);
  }
  EXPECT_EQ(io.GetRemain(), 0);
  return r;
}

inline void SceneTest::SetUp() {
  std::string templ = (std::filesystem::temp_directory_path() / "scene_test_XXXXXX").string();
  // mkdtemp replaces the trailing XXXXXX, so runs never share a folder; the ASSERT leaves SetUp
  // early when it fails.
  ASSERT_NE(mkdtemp(templ.data()), nullptr);
  dir_ = templ;
  sdk::pack::PackStorage::SetDataFolder(dir_.string());
  cClock::Replace(&clock_);
  savedNoEffects_ = Config.noEffects;
  savedSimpleEffects_ = Config.simpleEffects;
  Config.noEffects = 0;
  Config.simpleEffects = 0;
  // Creating these singletons before BlankScene makes them exist, with their script words
  // registered, for every test.
  cGameParam::Instance();  // its words ("color")
  cImageCommand::Instance();
  BlankScene();
  // Read after blanking because Clear keeps positions; TearDown restores them.
  savedLayers_ = ReadRecord().layers;
}

inline void SceneTest::TearDown() {
  BlankScene();
  // Moving happens after the blank, because BlankScene would not undo any offsets a test left.
  for (int layer = 0; layer < static_cast<int>(savedLayers_.size()); ++layer)
    MoveTo(layer, savedLayers_[layer].x, savedLayers_[layer].y);
  Config.noEffects = savedNoEffects_;
  Config.simpleEffects = savedSimpleEffects_;
  cClock::Replace(nullptr);
  sdk::pack::PackStorage::SetDataFolder("");
  // The error_code overload keeps a failed delete from throwing during teardown.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

inline void SceneTest::BlankScene() {
  // Ends any screen view first, then renders the cleared layers onto the current screen before
  // clearing the screen itself.
  cScreenView::Instance()->End();
  cImageView::Instance()->Clear();
  cImageView::Instance()->Render(cImageScreen::Instance()->GetCurrent());
  cImageScreen::Instance()->Clear();
}

inline void SceneTest::MoveTo(int layer, int x, int y) {
  // Works in 64 bits and clamps to int32, because the distance between two ints can exceed the int
  // range.
  const auto step = [](int from, int to) {
    const std::int64_t d = std::int64_t(to) - from;
    return static_cast<int>(std::clamp<std::int64_t>(d, INT32_MIN, INT32_MAX));
  };
  // Two passes, each re-reading the position. From x 100 to INT_MIN, the first step of -2147483748
  // is clamped to INT32_MIN and lands at -2147483548, and the second step of -100 reaches INT_MIN.
  for (int i = 0; i < 2; ++i) {
    const LayerRecord now = ReadRecord().layers[layer];
    cImageView::Instance()->MovePos(layer, step(now.x, x), step(now.y, y));
  }
}

inline void SceneTest::WritePng(const std::string& folder, const std::string& name, const sdk::graphic::Image& image) {
  const auto path = dir_ / folder / (name + ".png");
  // Creates the folder first, since the file writer does not.
  std::filesystem::create_directories(path.parent_path());
  sdk::stream::file_out out(path.string().c_str());
  sdk::graphic::Save(image, out);
}

namespace scene_fixture {

inline std::uint32_t Crc(const unsigned char* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    // Bitwise reflected CRC-32; (0u - (c & 1u)) is all ones only when the low bit is set, so the
    // polynomial is applied just then.
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

inline void PutBe32(std::vector<unsigned char>& v, std::uint32_t x) {
  for (int s = 24; s >= 0; s -= 8) v.push_back(static_cast<unsigned char>(x >> s));
}

inline void Chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
  // The length counts only the data, while the CRC covers the type and the data but not the
  // length.
  PutBe32(out, static_cast<std::uint32_t>(data.size()));
  std::vector<unsigned char> body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  out.insert(out.end(), body.begin(), body.end());
  PutBe32(out, Crc(body.data(), body.size()));
}

}  // namespace scene_fixture

inline void SceneTest::WriteMng(const std::string& name, const std::vector<sdk::graphic::ImageSet>& frames) {
  std::vector<unsigned char> out = {0x8A, 'M', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  std::vector<unsigned char> mhdr;
  scene_fixture::PutBe32(mhdr, 800);
  scene_fixture::PutBe32(mhdr, 600);
  // Fills the remaining five fields of the 28-byte MHDR with zeros after the 800x600 frame size.
  for (int i = 0; i < 5; ++i) scene_fixture::PutBe32(mhdr, 0);
  scene_fixture::Chunk(out, "MHDR", mhdr);
  for (const auto& f : frames) {
    // The object id is 1, and it is shown and not concrete; the casts keep negative positions as
    // their two's-complement bytes.
    std::vector<unsigned char> defi = {0, 1, 0, 0};
    scene_fixture::PutBe32(defi, static_cast<std::uint32_t>(f.info.x));
    scene_fixture::PutBe32(defi, static_cast<std::uint32_t>(f.info.y));
    scene_fixture::Chunk(out, "DEFI", defi);
    // A "Title" keyword, a NUL and then the layer's title, which is where the loader gets the
    // layer names that tests query.
    std::vector<unsigned char> text = {'T', 'i', 't', 'l', 'e', 0};
    text.insert(text.end(), f.info.title.begin(), f.info.title.end());
    scene_fixture::Chunk(out, "tEXt", text);
    sdk::stream::buffer_io png;
    sdk::graphic::Save(f.image, png);
    // Drops the 8-byte PNG signature so that the image's IHDR to IEND chunks sit inline in the MNG
    // stream.
    out.insert(out.end(), png.bytes.begin() + 8, png.bytes.end());  // chunks after the signature
  }
  scene_fixture::Chunk(out, "MEND", {});
  const auto path = dir_ / "system" / (name + ".mng");
  std::filesystem::create_directories(path.parent_path());
  sdk::stream::file_out file(path.string().c_str());
  file.Write(out.data(), static_cast<unsigned>(out.size()));
}

inline void SceneTest::Line(const char* word, const char* params) {
  sdk::script::ScriptInvoker::Instance()->Invoke(word, params);
}
