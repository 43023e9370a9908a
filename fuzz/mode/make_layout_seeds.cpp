// Writes the seed corpus of the frame-set layout fuzz target into the given
// folder: small frame sets with spot layers (every state suffix), shortcut
// layers, animation frames, and layers placed at the ends of int.
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "MngWriter.h"
#include "graphic/ImageInfo.h"

using sdk::graphic::Image;
using sdk::graphic::ImageSet;
using sdk::graphic::MakeLayer;

namespace {

Image Solid(int depth, int width, int height, unsigned char value) {
  Image image(depth, width, height);
  for (int i = 0; i < image.Size(); ++i) image.Data()[i] = value;
  return image;
}

// A spot's five state layers of one base at (x, y).
void Spot(std::vector<ImageSet>& layers, const std::string& base, int x, int y) {
  layers.push_back(MakeLayer(Solid(1, 6, 4, 0xFF), x, y, base + "#mask"));
  layers.push_back(MakeLayer(Solid(3, 6, 4, 0x40), x, y, base + "#normal"));
  layers.push_back(MakeLayer(Solid(4, 6, 4, 0x80), x, y, base + "#active"));
  layers.push_back(MakeLayer(Solid(3, 6, 4, 0x20), x, y, base + "#disable"));
  layers.push_back(MakeLayer(Solid(4, 8, 3, 0xC0), x + 2, y - 3, base + "#label"));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_layout_seeds <folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);

  std::vector<ImageSet> screen = {MakeLayer(Solid(3, 16, 12, 0x10), 0, 0, "BASE")};
  Spot(screen, "ITEM", 2, 3);
  Spot(screen, "OTHER", 9, 6);
  Spot(screen, "CANCEL", 1, 8);
  screen.push_back(MakeLayer(Solid(3, 4, 4, 0x30), 12, 1, "QSAVE#normal"));
  screen.push_back(MakeLayer(Solid(1, 4, 4, 0x01), 12, 1, "QSAVE#mask"));

  const std::vector<ImageSet> animation = {MakeLayer(Solid(3, 4, 4, 0x11), 0, 0, "1"),
                                           MakeLayer(Solid(4, 4, 4, 0x22), 3, 2, "2"),
                                           MakeLayer(Solid(3, 4, 4, 0x33), -2, 5, "0")};

  std::vector<ImageSet> far;
  Spot(far, "FAR", 1476395608, 7);
  Spot(far, "LOW", INT_MIN, INT_MAX - 1);
  far.push_back(MakeLayer(Solid(1, 3, 3, 0xFF), INT_MAX, INT_MIN, "EDGE#mask"));

  try {
    mng::WriteMngFile(folder / "screen.mng", 16, 12, screen);
    mng::WriteMngFile(folder / "animation.mng", 8, 8, animation);
    mng::WriteMngFile(folder / "far.mng", 16, 12, far);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_layout_seeds: %s\n", e.what());
    return 1;
  }
  return 0;
}
