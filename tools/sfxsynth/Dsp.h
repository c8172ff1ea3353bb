#pragma once
// Small signal-processing kit shared by the clip synthesiser and the instrument synthesiser.
// Everything is deterministic: noise comes from a seeded generator of our own, so the same
// recipe always yields the same samples.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tw::sfx {

inline constexpr double kPi = 3.14159265358979323846;

// Frequency of a MIDI note number (69 is A4 at 440 Hz).
double midiToHz(double note);

// Seeded white noise in [-1, 1); xorshift32, so results never depend on the C++ library.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
  // Next value in [-1, 1).
  double next();
  // Next value in [0, 1).
  double unit();

 private:
  uint32_t state_;
};

// First-order low-pass with cutoff in Hz.
class LowPass {
 public:
  LowPass(double cutoffHz, double sampleRate);
  // Filters one sample.
  double operator()(double x);

 private:
  double a_;
  double y_ = 0;
};

// First-order high-pass with cutoff in Hz.
class HighPass {
 public:
  HighPass(double cutoffHz, double sampleRate);
  // Filters one sample.
  double operator()(double x);

 private:
  double a_;
  double x1_ = 0, y1_ = 0;
};

// Two-pole resonant band-pass (constant peak gain); q sets the width.
class BandPass {
 public:
  BandPass(double centreHz, double q, double sampleRate);
  // Filters one sample.
  double operator()(double x);

 private:
  double b0_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// Largest absolute value in the buffer.
double peak(const std::vector<double>& buffer);

// Scales the buffer so its peak is `target` (does nothing to silence).
void normalise(std::vector<double>& buffer, double target);

// Raised-cosine fade over the first `in` and last `out` samples, so the clip starts and
// ends at rest and never clicks.
void fadeEdges(std::vector<double>& buffer, size_t in, size_t out);

// Soft saturation that keeps small signals linear and never exceeds 1.
double softClip(double x);

}  // namespace tw::sfx
