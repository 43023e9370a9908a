// Writes the seed corpus of the sound loader's fuzz target into the given
// folder: small Ogg Vorbis files, mono and stereo, with loop tags sound and
// degenerate, one without samples, cut or damaged copies, and a chain whose
// second stream breaks off in its first page (on which libvorbisfile itself
// leaks).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "OggWriter.h"

namespace fs = std::filesystem;

namespace {

std::vector<float> Tone(int frames, int channels) {
  std::vector<float> pcm(static_cast<std::size_t>(frames) * channels);
  for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<float>(0.3 * std::sin(0.05 * static_cast<double>(i)));
  return pcm;
}

// The Ogg page checksum: CRC-32, polynomial 0x04C11DB7, no reflection.
std::uint32_t PageCrc(const unsigned char* p, std::size_t n) {
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= std::uint32_t{p[i]} << 24;
    for (int k = 0; k < 8; ++k) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// The stream with every page given another serial number (checksums redone),
// so that it can follow a stream of the writer's fixed serial as a new link.
std::vector<unsigned char> Reserial(std::vector<unsigned char> bytes, std::uint32_t serial) {
  for (std::size_t at = 0; at + 27 <= bytes.size();) {
    unsigned char* page = bytes.data() + at;
    std::size_t size = 27 + page[26];
    if (at + size > bytes.size()) break;
    for (int s = 0; s < page[26]; ++s) size += page[27 + s];
    if (at + size > bytes.size()) break;
    for (int i = 0; i < 4; ++i) page[14 + i] = static_cast<unsigned char>(serial >> (8 * i));
    for (int i = 0; i < 4; ++i) page[22 + i] = 0;
    const std::uint32_t crc = PageCrc(page, size);
    for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<unsigned char>(crc >> (8 * i));
    at += size;
  }
  return bytes;
}

void Write(const fs::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sound_seeds <folder>\n");
    return 2;
  }
  const fs::path out = argv[1];
  fs::create_directories(out);
  const auto stereo = ogg::EncodeVorbis(Tone(6000, 2), 2, 44100);
  Write(out / "mono.ogg", ogg::EncodeVorbis(Tone(5000, 1), 1, 22050, {{"start", "1000"}}));
  Write(out / "loop.ogg", ogg::EncodeVorbis(Tone(6000, 2), 2, 44100, {{"start", "1500"}, {"end", "4000"}}));
  Write(out / "start_is_end.ogg", ogg::EncodeVorbis(Tone(3000, 1), 1, 44100, {{"start", "800"}, {"end", "800"}}));
  Write(out / "start_past_end.ogg", ogg::EncodeVorbis(Tone(3000, 1), 1, 44100, {{"start", "2500"}, {"end", "900"}}));
  Write(out / "empty.ogg", ogg::EncodeVorbis({}, 2, 44100, {{"start", "0"}}));
  Write(out / "cut.ogg", std::vector<unsigned char>(stereo.begin(), stereo.begin() + static_cast<std::ptrdiff_t>(stereo.size() * 2 / 3)));
  auto damaged = stereo;
  for (std::size_t i = damaged.size() / 2; i < damaged.size() / 2 + 40; ++i) damaged[i] ^= 0x5A;
  Write(out / "damaged.ogg", damaged);
  auto chain = stereo;
  const auto next = Reserial(ogg::EncodeVorbis(Tone(5000, 1), 1, 22050, {{"start", "1000"}}), 0x01234567u);
  chain.insert(chain.end(), next.begin(), next.begin() + 100);
  Write(out / "chain_cut.ogg", chain);
  Write(out / "stereo.ogg", stereo);  // last: the build's output marker
  return 0;
}
