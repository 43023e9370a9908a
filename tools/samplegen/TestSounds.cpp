#include "TestSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace samplegen {
namespace {

constexpr int kRate = 44100;
const double kPi = std::acos(-1.0);

std::size_t Frames(double seconds) { return static_cast<std::size_t>(seconds * kRate); }

void Normalise(std::vector<float>& pcm, float peak) {
  float top = 0;
  for (float v : pcm) top = std::max(top, std::abs(v));
  if (top > 0)
    for (float& v : pcm) v *= peak / top;
}

// Arpeggios of four chords, one bar each at 120 beats per minute; each note
// ends before the loop point, so the end runs into the start.
std::vector<float> MakeLoopMusic() {
  const int chords[4][3] = {{0, 4, 7}, {-3, 0, 4}, {-7, -3, 0}, {-5, -1, 2}};  // C, Am, F, G from C4
  const double note = 0.25;
  std::vector<float> out(Frames(4 * 2.0), 0.0f);
  for (int bar = 0; bar < 4; ++bar)
    for (int step = 0; step < 8; ++step) {
      const int semitone = chords[bar][step % 3] + (step >= 6 ? 12 : 0) - 9;  // from A4 down to C4
      const double hz = 440.0 * std::pow(2.0, semitone / 12.0);
      const std::size_t first = Frames(bar * 2.0 + step * note);
      for (std::size_t i = 0; i < Frames(note); ++i) {
        const double t = double(i) / kRate;
        const double env = std::min(1.0, t / 0.005) * std::exp(-t * 6.0) * std::min(1.0, (note - t) / 0.01);
        out[first + i] += float(env * (std::sin(2 * kPi * hz * t) + 0.3 * std::sin(4 * kPi * hz * t)));
      }
    }
  Normalise(out, 0.6f);
  return out;
}

// Noise through a one-pole low-pass, with slow swells; the last second is
// cross-faded into the first so the loop has no seam.
std::vector<float> MakeRain() {
  const std::size_t length = Frames(4.0), fade = Frames(1.0);
  std::vector<float> raw(length + fade);
  std::uint32_t seed = 215;
  float low = 0;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    seed = seed * 1664525u + 1013904223u;
    const float white = float(seed >> 8) / float(1u << 24) * 2.0f - 1.0f;
    low += 0.15f * (white - low);
    const double t = double(i) / kRate;
    raw[i] = low * float(0.7 + 0.3 * std::sin(2 * kPi * 0.5 * t));
  }
  std::vector<float> out(raw.begin(), raw.begin() + std::ptrdiff_t(length));
  for (std::size_t i = 0; i < fade; ++i) {
    const float w = float(i) / float(fade);
    out[i] = out[i] * w + raw[length + i] * (1 - w);
  }
  Normalise(out, 0.5f);
  return out;
}

// Three vowels on a falling pitch: a buzz through two formant resonances.
std::vector<float> MakeVoice() {
  const struct {
    double f1, f2, length;
  } vowels[] = {{800, 1200, 0.25}, {400, 2000, 0.2}, {500, 900, 0.35}};
  std::vector<float> out;
  double phase = 0, time = 0;
  for (const auto& v : vowels) {
    // Two-pole resonators.
    double y1[2] = {}, y2[2] = {};
    const double f[2] = {v.f1, v.f2};
    double a1[2], a2[2];
    for (int k = 0; k < 2; ++k) {
      const double r = std::exp(-kPi * 80.0 / kRate);
      a1[k] = 2 * r * std::cos(2 * kPi * f[k] / kRate);
      a2[k] = -r * r;
    }
    for (std::size_t i = 0; i < Frames(v.length); ++i, time += 1.0 / kRate) {
      const double pitch = 220.0 - 60.0 * time;
      phase += pitch / kRate;
      const double buzz = (phase - std::floor(phase)) * 2 - 1;
      double sum = 0;
      for (int k = 0; k < 2; ++k) {
        const double y = buzz + a1[k] * y1[k] + a2[k] * y2[k];
        y2[k] = y1[k];
        y1[k] = y;
        sum += y;
      }
      const double t = double(i) / kRate;
      const double env = std::min(1.0, t / 0.02) * std::min(1.0, (v.length - t) / 0.03);
      out.push_back(float(sum * env));
    }
  }
  Normalise(out, 0.7f);
  return out;
}

// A pop: a quick downward sweep.
std::vector<float> MakePop() {
  std::vector<float> out(Frames(0.15));
  double phase = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    phase += (900.0 * std::exp(-t * 25.0) + 150.0) / kRate;
    out[i] = float(std::sin(2 * kPi * phase) * std::exp(-t * 30.0));
  }
  Normalise(out, 0.7f);
  return out;
}

}  // namespace

std::vector<test_sound_t> MakeTestSounds() {
  return {
      {"sound/bgm/BGM207.ogg", MakeLoopMusic()},
      {"sound/env/ENV_215.ogg", MakeRain()},
      {"voice/KAE_0100A00_0004.ogg", MakeVoice()},
      {"sound/se/SE_263.ogg", MakePop()},
  };
}

}  // namespace samplegen
