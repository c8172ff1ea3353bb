/*
 * Signal helpers for the synthesisers: seeded xorshift noise, first-order and band-pass filters,
 * and passes over whole buffers. Each filter is a stateful function object that keeps its own
 * history, so every voice needs its own instance fed samples in time order.
 */
#include "tools/sfxsynth/Dsp.h"

#include <algorithm>
#include <cmath>

namespace tw::sfx {

// Equal temperament from A4: note 60 gives 440 * 2^(-9/12), about 261.63 Hz.
double midiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

double Noise::next() { return unit() * 2.0 - 1.0; }

double Noise::unit() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // Dividing by 2^32 maps the state to [0, 1); xorshift never turns a nonzero state into zero.
  return double(state_) / 4294967296.0;
}

LowPass::LowPass(double cutoffHz, double sampleRate)
    : a_(1.0 - std::exp(-2.0 * kPi * cutoffHz / sampleRate)) {}

double LowPass::operator()(double x) { return y_ += a_ * (x - y_); }

HighPass::HighPass(double cutoffHz, double sampleRate) {
  const double rc = 1.0 / (2.0 * kPi * cutoffHz);
  const double dt = 1.0 / sampleRate;
  a_ = rc / (rc + dt);
}

double HighPass::operator()(double x) {
  const double y = a_ * (y1_ + x - x1_);
  x1_ = x;
  y1_ = y;
  return y;
}

BandPass::BandPass(double centreHz, double q, double sampleRate) {
  const double w = 2.0 * kPi * centreHz / sampleRate;
  const double alpha = std::sin(w) / (2.0 * q);
  const double a0 = 1.0 + alpha;
  b0_ = alpha / a0;
  b2_ = -alpha / a0;
  a1_ = -2.0 * std::cos(w) / a0;
  a2_ = (1.0 - alpha) / a0;
}

double BandPass::operator()(double x) {
  // The band-pass numerator has no x1 term, so b1 is absent.
  const double y = b0_ * x + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

double peak(const std::vector<double>& buffer) {
  double p = 0;
  for (double v : buffer) p = std::max(p, std::abs(v));
  return p;
}

void normalise(std::vector<double>& buffer, double target) {
  const double p = peak(buffer);
  if (p <= 0) return;
  for (double& v : buffer) v *= target / p;
}

void fadeEdges(std::vector<double>& buffer, size_t in, size_t out) {
  const size_t n = buffer.size();
  in = std::min(in, n);
  out = std::min(out, n);
  // Each fade starts at zero gain, so the first and last samples end at 0; on a buffer shorter
  // than both fades they overlap and multiply.
  for (size_t i = 0; i < in; ++i) buffer[i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(in));
  for (size_t i = 0; i < out; ++i) buffer[n - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * double(i) / double(out));
}

double softClip(double x) { return std::tanh(x); }

}  // namespace tw::sfx
