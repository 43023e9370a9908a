#include "Sounds.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace samplegen {
namespace {

const double kPi = std::acos(-1.0);

double NoteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// Adds a plucked, bell-like tone: a few harmonics under an exponential decay.
void AddTone(std::vector<float>& out, double start, double hz, double length, double gain, double decay) {
  const std::size_t first = static_cast<std::size_t>(start * kSampleRate);
  const std::size_t count = static_cast<std::size_t>(length * kSampleRate);
  if (out.size() < first + count) out.resize(first + count, 0.0f);
  for (std::size_t i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const double attack = std::min(1.0, t / 0.004);
    const double release = std::min(1.0, (length - t) / 0.02);
    const double env = attack * release * std::exp(-t * decay);
    const double w = 2 * kPi * hz * t;
    const double v = std::sin(w) + 0.35 * std::sin(2 * w) + 0.12 * std::sin(3 * w);
    out[first + i] += static_cast<float>(gain * env * v / 1.47);
  }
}

void Normalise(std::vector<float>& pcm, float peak) {
  float top = 0;
  for (float v : pcm) top = std::max(top, std::abs(v));
  if (top > 0)
    for (float& v : pcm) v *= peak / top;
}

}  // namespace

std::vector<unsigned char> EncodeOgg(const std::vector<float>& mono,
                                     const std::vector<std::pair<std::string, std::string>>& tags) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, 2, kSampleRate, 0.1f) != 0) {
    vorbis_info_clear(&vi);
    throw std::runtime_error("samplegen: the Vorbis encoder refused its setup");
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  for (const auto& [key, value] : tags) vorbis_comment_add_tag(&vc, key.c_str(), value.c_str());
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x4b455354);  // fixed serial: the same input gives the same file

  std::vector<unsigned char> file;
  auto put = [&file](const ogg_page& page) {
    file.insert(file.end(), page.header, page.header + page.header_len);
    file.insert(file.end(), page.body, page.body + page.body_len);
  };
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page page;
  while (ogg_stream_flush(&os, &page) != 0) put(page);

  constexpr std::size_t kChunk = 4096;
  std::size_t pos = 0;
  bool done = false;
  while (!done) {
    const std::size_t n = std::min(kChunk, mono.size() - pos);
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);  // end of stream
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      for (std::size_t i = 0; i < n; ++i) buffer[0][i] = buffer[1][i] = mono[pos + i];
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      pos += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&vd, &packet) != 0) {
        ogg_stream_packetin(&os, &packet);
        while (ogg_stream_pageout(&os, &page) != 0) {
          put(page);
          if (ogg_page_eos(&page)) done = true;
        }
      }
    }
    if (n == 0) done = true;
  }
  while (ogg_stream_flush(&os, &page) != 0) put(page);

  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return file;
}

std::vector<float> MakeSystemSound(int number) {
  std::vector<float> pcm;
  switch (number) {
    case 1:  // refused: two low notes, falling
      AddTone(pcm, 0.0, NoteHz(-17), 0.12, 1.0, 18);
      AddTone(pcm, 0.09, NoteHz(-21), 0.16, 1.0, 18);
      break;
    case 5:  // switch: one short high tick
      AddTone(pcm, 0.0, NoteHz(15), 0.08, 1.0, 45);
      break;
    case 13:  // quick save or load: two notes, rising
      AddTone(pcm, 0.0, NoteHz(7), 0.14, 1.0, 20);
      AddTone(pcm, 0.08, NoteHz(14), 0.22, 1.0, 14);
      break;
    case 14:  // a screen opens: a soft three-note run
      AddTone(pcm, 0.0, NoteHz(3), 0.12, 0.8, 24);
      AddTone(pcm, 0.04, NoteHz(7), 0.12, 0.8, 24);
      AddTone(pcm, 0.08, NoteHz(10), 0.18, 0.8, 18);
      break;
    default:
      throw std::runtime_error("samplegen: no system sound " + std::to_string(number));
  }
  Normalise(pcm, 0.5f);
  return pcm;
}

std::vector<float> MakeChime() {
  std::vector<float> pcm;
  AddTone(pcm, 0.0, NoteHz(12), 1.2, 1.0, 3.5);
  AddTone(pcm, 0.0, NoteHz(19), 1.2, 0.5, 4.5);
  AddTone(pcm, 0.15, NoteHz(24), 1.0, 0.6, 4.0);
  Normalise(pcm, 0.6f);
  return pcm;
}

std::vector<float> MakeMusic() {
  // Four bars of 4/4 at 96 beats per minute over I - vi - IV - V in C major.
  const double beat = 60.0 / 96.0;
  const int bars = 4;
  const double total = bars * 4 * beat;
  std::vector<float> pcm(static_cast<std::size_t>(total * kSampleRate), 0.0f);
  const int roots[bars] = {-21, -12, -16, -14};  // C3, A3, F3, G3
  const int chords[bars][3] = {{3, 7, 10}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}};
  const int melody[bars][8] = {{15, 19, 22, 19, 15, 19, 22, 27},
                               {12, 15, 19, 15, 24, 22, 19, 15},
                               {8, 12, 15, 20, 19, 15, 12, 8},
                               {10, 14, 17, 22, 19, 17, 14, 10}};
  for (int bar = 0; bar < bars; ++bar) {
    const double at = bar * 4 * beat;
    AddTone(pcm, at, NoteHz(roots[bar]), 4 * beat - 0.01, 0.7, 1.2);
    for (int k = 0; k < 3; ++k) AddTone(pcm, at + 2 * beat, NoteHz(chords[bar][k]), 2 * beat - 0.01, 0.25, 2.0);
    for (int n = 0; n < 8; ++n) AddTone(pcm, at + n * beat / 2, NoteHz(melody[bar][n]), beat / 2 - 0.005, 0.45, 5.0);
  }
  pcm.resize(static_cast<std::size_t>(total * kSampleRate));  // tails past the loop end are cut
  Normalise(pcm, 0.45f);
  return pcm;
}

}  // namespace samplegen
