// Writes the seed corpora of the image decoder fuzz targets: a few small
// files per format, into <folder>/png, mng, bmp and psd.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "GraphicFixtures.h"

namespace fx = fixtures::graphic;
using fx::Bytes;

namespace {

// Makes the folder first, so each format's subfolder exists before its first file is written; the
// stream is a temporary, so the file is closed when the statement ends.
void Write(const std::filesystem::path& folder, const char* name, const Bytes& bytes) {
  std::filesystem::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                       static_cast<std::streamsize>(bytes.size()));
}

// Builds a PNG description whose rows are filled with a byte pattern rather than a picture.
fx::PngImage Png(std::uint32_t w, std::uint32_t h, int colourType, int bitDepth, int channels) {
  fx::PngImage p;
  p.width = w;
  p.height = h;
  p.colourType = colourType;
  p.bitDepth = bitDepth;
  // Bits per row rounded up to whole bytes: grey1 (9 pixels, 1 channel, 1 bit) gives (9 + 7) / 8 =
  // 2 bytes, and rgba_text (3 pixels, 4 channels, 8 bits) gives (96 + 7) / 8 = 12.
  const std::size_t rowBytes = (w * static_cast<std::uint32_t>(channels * bitDepth) + 7) / 8;
  for (std::uint32_t y = 0; y < h; ++y) {
    Bytes row(rowBytes);
    // y * 40 + i * 13 is cut to a byte, so rows differ from each other and bytes differ within a
    // row.
    for (std::size_t i = 0; i < rowBytes; ++i) row[i] = static_cast<unsigned char>(y * 40 + i * 13);
    p.rows.push_back(row);
  }
  return p;
}

// Byte i is seed + i / 3 cut to a byte. Plane(4, 3, 10) gives 12 bytes: 10, 10, 10, 11, 11, 11, 12
// and so on.
Bytes Plane(int w, int h, int seed) {
  Bytes p(static_cast<std::size_t>(w * h));
  for (std::size_t i = 0; i < p.size(); ++i) p[i] = static_cast<unsigned char>(i < 3 ? seed : seed + i / 3);
  return p;
}

struct Found {
  const char* folder;
  const char* name;
  const char* hex;
};

constexpr Found kFound[] = {
#include "found_inputs.inc"
};

// Reads each pair of characters as one base-16 byte; a single character left at the end is
// dropped.
Bytes FromHex(const char* hex) {
  Bytes bytes;
  for (; hex[0] && hex[1]; hex += 2) bytes.push_back(static_cast<unsigned char>(std::stoi(std::string(hex, 2), nullptr, 16)));
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: graphic_seeds <folder>\n";
    return 2;
  }
  const std::filesystem::path root = argv[1];

  fx::PngImage rgba = Png(3, 2, 6, 8, 4);
  rgba.beforeData = {fx::oFFs(-2, 5, 0), fx::tEXt("Title", "seed"), fx::zTXt("Comment", "zipped")};
  Write(root / "png", "rgba_text.png", fx::PngFile(rgba));
  fx::PngImage palette = Png(4, 2, 3, 8, 1);
  // Replaces the pattern rows with palette indices 0 to 2, four one-byte pixels per row, matching
  // the three PLTE colours. The two tRNS entries give alpha only to the first two colours.
  palette.rows = {{0, 1, 2, 0}, {2, 2, 1, 0}};
  palette.beforeData = {fx::PLTE({255, 0, 0, 0, 255, 0, 0, 0, 255}), fx::tRNS({128, 255})};
  Write(root / "png", "palette_trns.png", fx::PngFile(palette));
  fx::PngImage grey16 = Png(5, 5, 0, 16, 1);
  grey16.interlace = true;
  Write(root / "png", "grey16_interlaced.png", fx::PngFile(grey16));
  Write(root / "png", "grey1.png", fx::PngFile(Png(9, 2, 0, 1, 1)));

  fx::PngImage layer = Png(2, 2, 2, 8, 3);
  Write(root / "mng", "layers.mng",
        fx::MngFile(8, 8,
                    {{{fx::DEFI(3, 4), fx::FRAM("", 2, 10), fx::tEXt("title", "a")}, layer},
                     {{fx::DEFI(1, 1, 8), fx::tEXt("comment", "b")}, Png(1, 1, 4, 8, 2)}}));
  Write(root / "mng", "no_mend.mng", fx::MngFile(4, 4, {{{fx::FRAM("x", 1, 5)}, Png(1, 1, 0, 8, 1)}}, {}, false));

  fx::BmpFile bgr;
  bgr.width = 3;
  // A negative BMP height means rows are stored top to bottom; each row is 9 bytes, three pixels
  // of three bytes.
  bgr.height = -2;
  bgr.rows = {Bytes(9, 40), Bytes(9, 90)};
  Write(root / "bmp", "bgr_top_down.bmp", fx::BmpWrite(bgr));
  fx::BmpFile indexed;
  indexed.width = 5;
  indexed.height = 2;
  indexed.bits = 8;
  indexed.coloursUsed = 4;
  indexed.palette = {{0, 0, 0, 0}, {255, 0, 0, 0}, {0, 255, 0, 0}, {0, 0, 255, 0}};
  // The index 9 lies past the four palette entries given by coloursUsed.
  indexed.rows = {{0, 1, 2, 3, 9}, {3, 2, 1, 0, 1}};
  Write(root / "bmp", "indexed.bmp", fx::BmpWrite(indexed));

  fx::PsdFile rgb;
  rgb.width = 4;
  rgb.height = 3;
  rgb.mode = 3;
  rgb.compression = 1;
  rgb.composite = {Plane(4, 3, 10), Plane(4, 3, 20), Plane(4, 3, 30), Plane(4, 3, 255)};
  rgb.layerSection = true;
  fx::PsdLayer top;
  top.top = 1, top.left = 1, top.bottom = 3, top.right = 3;
  top.name = "BASE";
  // Channels 0, 1 and 2 plus -1, each a 2x2 plane to fit the layer rectangle from (1, 1) to (3,
  // 3). PackBits is chosen for ids 0 and 2 only, because -1 % 2 is -1 in C++.
  for (int id : {0, 1, 2, -1}) {
    fx::PsdChannel c;
    c.id = id;
    c.pixels = Plane(2, 2, 50 + id);
    c.packBits = id % 2 == 0;
    top.channels.push_back(c);
  }
  fx::PsdLayer divider;
  divider.name = "</Layer group>";
  rgb.layers = {top, divider};
  Write(root / "psd", "rgb_layers.psd", fx::PsdWrite(rgb));
  fx::PsdFile indexedPsd;
  indexedPsd.width = 2;
  indexedPsd.height = 2;
  indexedPsd.mode = 2;
  // 768 bytes is 256 palette entries of three bytes; the second plane sits beside the index plane.
  indexedPsd.colourData = Bytes(768, 7);
  indexedPsd.composite = {Plane(2, 2, 1), Plane(2, 2, 200)};
  Write(root / "psd", "indexed_alpha.psd", fx::PsdWrite(indexedPsd));
  fx::PsdFile grey;
  grey.width = 3;
  grey.height = 1;
  grey.mode = 1;
  grey.composite = {Plane(3, 1, 9)};
  Write(root / "psd", "grey.psd", fx::PsdWrite(grey));
  // A packed layer whose rectangle puts its row-length table far past the end,
  // before a layer that loads.
  grey.layerSection = true;
  // grey.psd has already been written, so the layer section and layers added from here on reach
  // only grey_tall_layer.psd.
  fx::PsdLayer tall;
  tall.bottom = 1 << 30, tall.right = 3;
  tall.channels = {{0, {}, true, {{0x02, 1, 2, 3}}}};
  fx::PsdLayer after;
  after.bottom = 1, after.right = 3;
  after.channels = {{0, Plane(3, 1, 4), false, {}}};
  grey.layers = {tall, after};
  Write(root / "psd", "grey_tall_layer.psd", fx::PsdWrite(grey));

  // Small files declaring images their data cannot fill.
  int n = 0;
  for (const fx::OversizedFile& f : fx::OversizedFiles()) {
    // A file whose first byte is 'B' goes to the bmp folder and any other file to psd. One counter
    // numbers both kinds, so each name is used only once.
    const bool bmp = f.file[0] == 'B';
    Write(root / (bmp ? "bmp" : "psd"), ("oversized_" + std::to_string(n++) + (bmp ? ".bmp" : ".psd")).c_str(), f.file);
  }
  // Each listed input is written under its own folder and name.
  for (const Found& f : kFound) Write(root / f.folder, f.name, FromHex(f.hex));
  return 0;
}
