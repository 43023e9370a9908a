#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <stdexcept>

#include "OggWriter.h"

namespace samplegen {
namespace {

const double kPi = std::acos(-1.0);

double NoteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

std::size_t Frames(double seconds) { return static_cast<std::size_t>(seconds * kSampleRate); }

// Adds a plucked, bell-like tone: a few harmonics under an exponential decay.
void AddTone(std::vector<float>& out, double start, double hz, double length, double gain, double decay) {
  const std::size_t first = Frames(start);
  const std::size_t count = Frames(length);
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

// Mono samples as two equal channels.
std::vector<unsigned char> Encode(const std::vector<float>& mono, const ogg::tags_t& tags = {}) {
  std::vector<float> stereo(2 * mono.size());
  for (std::size_t i = 0; i < mono.size(); ++i) stereo[2 * i] = stereo[2 * i + 1] = mono[i];
  return ogg::EncodeVorbis(stereo, 2, kSampleRate, tags);
}

// Deterministic noise in -1..1 (the engine's output is fixed by the standard).
struct noise_t {
  std::mt19937 engine{20261212u};
  double operator()() { return static_cast<double>(engine()) / 2147483647.5 - 1.0; }
};

std::vector<float> MakeSystemSound(int number) {
  // Each sound: up to three notes (semitones from A4, start, length).
  struct note_t {
    int pitch;
    double at, length;
  };
  static const std::vector<note_t> sounds[14] = {
      {{-17, 0.0, 0.12}, {-21, 0.09, 0.16}},                  // 1 refused: two low notes, falling
      {{12, 0.0, 0.10}},                                       // 2 an item picked
      {{10, 0.0, 0.08}, {14, 0.05, 0.10}},                     // 3 a page turned
      {{7, 0.0, 0.10}, {2, 0.06, 0.14}},                       // 4 a screen closes: falling
      {{15, 0.0, 0.08}},                                       // 5 a switch: one short high tick
      {{5, 0.0, 0.10}, {9, 0.05, 0.12}},                       // 6
      {{17, 0.0, 0.06}, {17, 0.08, 0.06}},                     // 7 a double tick
      {{0, 0.0, 0.16}},                                        // 8
      {{3, 0.0, 0.08}, {7, 0.04, 0.08}, {3, 0.08, 0.10}},      // 9
      {{-5, 0.0, 0.10}, {-10, 0.07, 0.18}},                    // 10 cancelled
      {{14, 0.0, 0.09}, {19, 0.04, 0.12}},                     // 11 an item picked, brighter
      {{-2, 0.0, 0.12}, {5, 0.06, 0.14}},                      // 12
      {{7, 0.0, 0.14}, {14, 0.08, 0.22}},                      // 13 saved or loaded: two notes, rising
      {{3, 0.0, 0.12}, {7, 0.04, 0.12}, {10, 0.08, 0.18}},     // 14 a screen opens: a soft run
  };
  if (number < 1 || number > 14) throw std::runtime_error("samplegen: no system sound " + std::to_string(number));
  std::vector<float> pcm;
  for (const note_t& n : sounds[number - 1]) AddTone(pcm, n.at, NoteHz(n.pitch), n.length, 1.0, 22);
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

// Three knocks on a wooden door: short noise bursts through a low resonance.
std::vector<float> MakeKnock() {
  std::vector<float> pcm(Frames(0.9), 0.0f);
  noise_t noise;
  for (double at : {0.0, 0.22, 0.44}) {
    double y1 = 0, y2 = 0;
    const double r = 0.995, w = 2 * kPi * 180.0 / kSampleRate;
    for (std::size_t i = 0; i < Frames(0.2); ++i) {
      const double t = static_cast<double>(i) / kSampleRate;
      const double x = noise() * std::exp(-t * 90);
      const double y = x + 2 * r * std::cos(w) * y1 - r * r * y2;
      y2 = y1;
      y1 = y;
      pcm[Frames(at) + i] += static_cast<float>(y);
    }
  }
  Normalise(pcm, 0.7f);
  return pcm;
}

// The music's bars from `at`: I - vi - IV - V in C major, bass, chords and melody.
void AddBody(std::vector<float>& pcm, double at) {
  const double beat = 60.0 / 96.0;
  const int roots[4] = {-21, -12, -16, -14};  // C3, A3, F3, G3
  const int chords[4][3] = {{3, 7, 10}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}};
  const int melody[4][8] = {{15, 19, 22, 19, 15, 19, 22, 27},
                            {12, 15, 19, 15, 24, 22, 19, 15},
                            {8, 12, 15, 20, 19, 15, 12, 8},
                            {10, 14, 17, 22, 19, 17, 14, 10}};
  for (int bar = 0; bar < 4; ++bar) {
    const double b = at + bar * 4 * beat;
    AddTone(pcm, b, NoteHz(roots[bar]), 4 * beat + 0.4, 0.7, 1.2);  // rings into the next bar
    for (int k = 0; k < 3; ++k) AddTone(pcm, b, NoteHz(chords[bar][k] - 12), 4 * beat + 0.4, 0.18, 0.4);  // a soft pad
    for (int k = 0; k < 3; ++k) AddTone(pcm, b + 2 * beat, NoteHz(chords[bar][k]), 2 * beat + 0.3, 0.25, 2.0);
    for (int n = 0; n < 8; ++n) AddTone(pcm, b + n * beat / 2, NoteHz(melody[bar][n]), beat / 2 + 0.1, 0.45, 5.0);
  }
}

// One bar of intro, then the four bars rendered three times. The loop is the
// second rendering: its first bar carries the tails of the four bars before
// it, as the third rendering does after "end", so the data from "start" to
// "end" repeats without a seam. The file ends one bar after "end".
std::vector<float> MakeMusic() {
  const double beat = 60.0 / 96.0;
  const double bar = 4 * beat;
  std::vector<float> pcm;
  AddTone(pcm, 0.0, NoteHz(-21), bar + 0.4, 0.6, 1.0);
  for (int pitch : {-9, -5, -2}) AddTone(pcm, 0.0, NoteHz(pitch), bar + 0.4, 0.3, 0.25);  // C major, held
  for (int n = 0; n < 4; ++n) AddTone(pcm, n * beat, NoteHz(3 + 4 * n), beat + 0.1, 0.4, 4.0);
  for (int copy = 0; copy < 3; ++copy) AddBody(pcm, bar + copy * 4 * bar);
  pcm.resize(static_cast<std::size_t>(kMusicLoopEnd + kMusicBarFrames));
  Normalise(pcm, 0.45f);
  return pcm;
}

// Wind (filtered noise under a slow swell) with a few bird calls; the last
// half second is blended into the first, so the sound loops whole.
std::vector<float> MakeAmbient() {
  const std::size_t length = Frames(6.0), blend = Frames(0.5);
  std::vector<float> raw(length + blend, 0.0f);
  noise_t noise;
  double low = 0, lower = 0;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    low += 0.02 * (noise() - low);
    lower += 0.05 * (low - lower);
    raw[i] = static_cast<float>(lower * 6.0 * (0.75 + 0.25 * std::sin(2 * kPi * t / 3.0)));
  }
  for (double at : {0.8, 1.1, 3.4, 4.6}) {
    for (std::size_t i = 0; i < Frames(0.12); ++i) {
      const double t = static_cast<double>(i) / kSampleRate;
      const double hz = 3200 + 1800 * std::sin(kPi * t / 0.12);
      raw[Frames(at) + i] += static_cast<float>(0.25 * std::sin(2 * kPi * hz * t) * std::sin(kPi * t / 0.12));
    }
  }
  std::vector<float> pcm(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(length));
  for (std::size_t i = 0; i < blend; ++i) {
    const double w = static_cast<double>(i) / blend;
    pcm[i] = static_cast<float>(w * raw[i] + (1 - w) * raw[length + i]);
  }
  Normalise(pcm, 0.35f);
  return pcm;
}

// A spoken-sounding line: a buzzing voice at pitch hz gliding through
// vowel-like formants, one syllable after another.
std::vector<float> MakeVoice(double hz, int syllables, unsigned seed) {
  static const double formants[5][2] = {{730, 1090}, {270, 2290}, {530, 1840}, {570, 840}, {300, 870}};
  const double syllable = 0.17;
  std::vector<float> pcm(Frames(syllables * syllable + 0.15), 0.0f);
  std::mt19937 pick(seed);
  double phase = 0;
  struct resonator_t {
    double y1 = 0, y2 = 0;
    double Step(double x, double hz) {
      const double r = 0.97, w = 2 * kPi * hz / kSampleRate;
      const double y = (1 - r) * x + 2 * r * std::cos(w) * y1 - r * r * y2;
      y2 = y1;
      y1 = y;
      return y;
    }
  } first, second;
  std::vector<int> vowels;
  for (int s = 0; s < syllables; ++s) vowels.push_back(static_cast<int>(pick() % 5));
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    const double t = static_cast<double>(i) / kSampleRate;
    const int s = std::min(static_cast<int>(t / syllable), syllables - 1);
    const double within = t / syllable - s;
    // Pitch falls over the line and rises a little on each syllable.
    const double f0 = hz * (1.1 - 0.2 * t / (syllables * syllable)) * (1 + 0.04 * within);
    phase += f0 / kSampleRate;
    phase -= std::floor(phase);
    const double buzz = 2 * phase - 1;
    const double open = t < syllables * syllable ? std::pow(std::sin(kPi * within), 0.6) : 0.0;
    const double* f = formants[vowels[static_cast<std::size_t>(s)]];
    const double v = first.Step(buzz, f[0]) + 0.6 * second.Step(buzz, f[1]);
    pcm[i] = static_cast<float>(v * open);
  }
  Normalise(pcm, 0.6f);
  return pcm;
}

}  // namespace

std::vector<sound_file_t> MakeSounds() {
  std::vector<sound_file_t> files;
  for (int number = 1; number <= 14; ++number)
    files.push_back({"sound/se/sys_se" + std::string(number < 10 ? "0" : "") + std::to_string(number) + ".ogg",
                     Encode(MakeSystemSound(number))});
  files.push_back({"sound/se/se_chime.ogg", Encode(MakeChime())});
  files.push_back({"sound/se/se_knock.ogg", Encode(MakeKnock())});
  files.push_back({"sound/bgm/bgm_park.ogg", Encode(MakeMusic(), {{"start", std::to_string(kMusicLoopStart)},
                                                                  {"end", std::to_string(kMusicLoopEnd)}})});
  files.push_back({"sound/env/env_park.ogg", Encode(MakeAmbient())});
  // Mei speaks higher than Ken; file names begin with the prefixes of "sys_actors.txt".
  const struct {
    const char* name;
    double hz;
    int syllables;
  } voices[] = {{"mei001", 260, 9}, {"mei002", 250, 12}, {"ken001", 125, 7}, {"ken002", 120, 10}, {"ken003", 130, 8}};
  unsigned seed = 1;
  for (const auto& v : voices)
    files.push_back({std::string("voice/") + v.name + ".ogg", Encode(MakeVoice(v.hz, v.syllables, seed++))});
  return files;
}

}  // namespace samplegen
