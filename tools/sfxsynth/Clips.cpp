// Recipes of the four sound effects. Each is drawn in floating point, kept well under full
// scale, and faded at both ends so it neither clips nor clicks when it starts or stops.
#include "tools/sfxsynth/Clips.h"

#include <algorithm>
#include <cmath>

#include "tools/sfxsynth/Dsp.h"

namespace tw::sfx {
namespace {

size_t framesOf(double seconds, double rate) { return size_t(std::lround(seconds * rate)); }

// A struck tone with a few decaying partials, added into `out` from `start` seconds.
void addBellNote(std::vector<double>& out, double rate, double start, double hz, double level, double tau) {
  struct Partial {
    double ratio, level, tau;
  };
  const Partial partials[] = {{1.0, 1.0, 1.0}, {2.0, 0.35, 0.5}, {3.0, 0.18, 0.3}, {4.2, 0.08, 0.15}};
  const size_t first = framesOf(start, rate);
  const size_t attack = framesOf(0.003, rate);
  for (size_t i = first; i < out.size(); ++i) {
    const double t = double(i - first) / rate;
    double v = 0;
    for (const Partial& p : partials)
      if (p.ratio * hz < rate * 0.45) v += p.level * std::exp(-t / (tau * p.tau)) * std::sin(2 * kPi * p.ratio * hz * t);
    const double rise = i - first < attack ? double(i - first) / double(attack) : 1.0;
    out[i] += level * rise * v;
  }
}

}  // namespace

Clip makeUp() {
  const double rate = 22050;
  const size_t n = framesOf(4.67, rate);
  Noise noise(0x5EED0001u);
  // Pawl clicks: short noise bursts, a little uneven as a hand-turned reel is, speeding up
  // slightly as the spool gathers pace.
  std::vector<double> excite(n, 0.0), sideOf(n, 0.0);
  double t = 0.02;
  int click = 0;
  while (t < 4.67) {
    const size_t at = framesOf(t, rate);
    const double strength = 0.75 + 0.25 * noise.unit();
    const double side = (click % 2 ? 0.18 : -0.18);
    for (size_t i = 0; i < framesOf(0.004, rate) && at + i < n; ++i) {
      excite[at + i] += strength * noise.next() * std::exp(-double(i) / (0.0008 * rate));
      sideOf[at + i] = side;
    }
    const double perSecond = 15.0 + 4.0 * std::min(1.0, t / 1.5);
    t += (1.0 + 0.08 * noise.next()) / perSecond;
    ++click;
  }
  BandPass ring(3100, 24, rate), body(1250, 8, rate), tick(6200, 3, rate);
  BandPass whirrBand(420, 1.2, rate);
  LowPass whirrSmooth(900, rate);
  std::vector<double> left(n), right(n);
  for (size_t i = 0; i < n; ++i) {
    const double e = excite[i];
    const double c = 2.2 * ring(e) + 1.2 * body(e) + 0.5 * tick(e);
    // The spool's soft whirr, pulsing with its turns.
    const double turn = 0.6 + 0.4 * std::sin(2 * kPi * 2.7 * double(i) / rate);
    const double w = 0.25 * turn * whirrSmooth(whirrBand(noise.next()));
    left[i] = c * (1.0 + sideOf[i]) + w;
    right[i] = c * (1.0 - sideOf[i]) + w;
  }
  const double p = std::max(peak(left), peak(right));
  for (size_t i = 0; i < n; ++i) {
    left[i] *= 0.7 / p;
    right[i] *= 0.7 / p;
  }
  fadeEdges(left, framesOf(0.01, rate), framesOf(0.3, rate));
  fadeEdges(right, framesOf(0.01, rate), framesOf(0.3, rate));
  return {"Up", {22050, 2, 16}, interleave(left, right)};
}

Clip makePoimal() {
  const double rate = 22050;
  const size_t n = framesOf(0.07, rate);
  std::vector<double> mono(n);
  double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const double x = double(i) / double(n - 1);
    // A bubble's pop: the pitch leaps upward as it bursts.
    const double hz = 520.0 * std::pow(2.6, x);
    phase += 2 * kPi * hz / rate;
    const double shape = std::pow(std::sin(kPi * x), 1.4) * std::exp(-1.5 * x);
    mono[i] = shape * (std::sin(phase) + 0.2 * std::sin(2 * phase));
  }
  normalise(mono, 0.5);
  return {"Poimal", {22050, 2, 16}, interleave(mono, mono)};
}

Clip makeLevel() {
  const double rate = 12000;
  const size_t n = framesOf(1.81, rate);
  std::vector<double> out(n, 0.0);
  // C major run up to a sparkle and a ringing chord.
  const struct {
    double at;
    int midi;
    double level, tau;
  } notes[] = {
      {0.00, 72, 0.8, 0.25}, {0.08, 76, 0.8, 0.25}, {0.16, 79, 0.8, 0.25}, {0.24, 84, 0.9, 0.3},
      {0.40, 88, 0.5, 0.2},  {0.47, 91, 0.5, 0.2},  {0.56, 96, 0.55, 0.3},
      {0.62, 60, 0.5, 0.6},  {0.62, 72, 0.6, 0.6},  {0.62, 76, 0.55, 0.6}, {0.62, 79, 0.55, 0.6}, {0.62, 84, 0.6, 0.6},
  };
  for (const auto& note : notes) addBellNote(out, rate, note.at, midiToHz(note.midi), note.level, note.tau);
  normalise(out, 0.75);
  fadeEdges(out, framesOf(0.002, rate), framesOf(0.35, rate));
  return {"Level", {12000, 1, 16}, out};
}

Clip makeOver() {
  const double rate = 11025;
  const size_t n = framesOf(0.78, rate);
  std::vector<double> out(n, 0.0);
  // Four steps down, the last one sagging and wobbling: the time is up.
  const struct {
    double at, length;
    int midi;
  } notes[] = {{0.00, 0.16, 67}, {0.17, 0.16, 66}, {0.34, 0.16, 65}, {0.51, 0.27, 64}};
  LowPass soften(1800, rate);
  for (size_t k = 0; k < 4; ++k) {
    const auto& note = notes[k];
    const size_t first = framesOf(note.at, rate), count = framesOf(note.length, rate);
    const bool last = k == 3;
    double phase = 0;
    for (size_t i = 0; i < count && first + i < n; ++i) {
      const double t = double(i) / rate;
      double hz = midiToHz(note.midi) * (1.0 - 0.015 * t / note.length);
      if (last) hz *= (1.0 - 0.06 * t / note.length) * (1.0 + 0.012 * std::sin(2 * kPi * 7.0 * t));
      phase += 2 * kPi * hz / rate;
      // A soft reedy tone: odd harmonics, fading as they rise.
      const double v = std::sin(phase) + std::sin(3 * phase) / 4 + std::sin(5 * phase) / 10;
      const double x = double(i) / double(count);
      const double env = std::min(1.0, t / 0.012) * std::min(1.0, (1.0 - x) * note.length / 0.03);
      out[first + i] += v * env;
    }
  }
  for (double& v : out) v = soften(v);
  normalise(out, 0.45);
  fadeEdges(out, framesOf(0.005, rate), framesOf(0.02, rate));
  return {"Over", {11025, 1, 8}, out};
}

std::vector<Clip> makeAllClips() { return {makeUp(), makePoimal(), makeLevel(), makeOver()}; }

}  // namespace tw::sfx
