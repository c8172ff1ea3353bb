/*
 * Turns named instrument recipes into 16-bit samples for XM modules. synthesise finds the recipe's
 * kind in a table of generator functions; each fills a buffer of doubles at kInstrumentRate and
 * sets its pitch argument to the frequency the buffer really sounds at, which may differ from
 * basePitch after rounding. synthesise then normalises to a 0.9 peak, converts to int16, loops pad
 * and flute over their whole length, and tuneFor turns that pitch into relative note and finetune.
 */
#include "tools/xmwriter/InstrumentSynth.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>

#include "tools/sfxsynth/Dsp.h"

namespace tw::xm {
namespace {

using sfx::kPi;
using Buffer = std::vector<double>;

// XM plays a sample with relative note 0 and finetune 0 at 8363 Hz for note C-4; tuneFor relates
// that rate to middle C.
constexpr double kMiddleC = 261.6255653;
constexpr double kXmC4Rate = 8363.0;
constexpr double kRate = kInstrumentRate;

size_t frames(double seconds) { return size_t(std::lround(seconds * kRate)); }

// Karplus-Strong string: a noise burst circulating in a delay line of one period, averaged
// each pass; "bright" keeps more of the burst's treble and lets the string ring longer.
Buffer pluck(const InstrumentRecipe& r, double& pitch) {
  // Each pass averages a sample with the one after it, which shortens the loop by half a
  // sample: the string sounds at rate / (period - 0.5).
  const int period = int(std::lround(kRate / sfx::midiToHz(r.basePitch) + 0.5));
  // Adding half a sample before rounding picks the period whose sounding pitch is nearest the
  // wanted one: if the rate over the note's frequency is 100.2, period is 101 and the reported
  // pitch is rate / 100.5.
  pitch = kRate / (period - 0.5);
  sfx::Noise noise(r.seed);
  sfx::LowPass tone(1500 + 6000 * r.bright, kRate);
  std::vector<double> line(static_cast<size_t>(period));
  for (double& v : line) v = tone(noise.next());
  // Loss per pass is 0.994 plus 0.005 per unit of bright, so a brighter string rings longer.
  const double keep = 0.994 + 0.005 * r.bright;
  Buffer out(frames(r.length > 0 ? r.length : 1.6));
  size_t pos = 0;
  for (double& v : out) {
    const size_t next = (pos + 1) % line.size();
    v = line[pos];
    line[pos] = keep * 0.5 * (line[pos] + line[next]);
    pos = next;
  }
  sfx::HighPass dc(30, kRate);
  for (double& v : out) v = dc(v);
  sfx::fadeEdges(out, 8, frames(0.05));
  return out;
}

// Decaying sum of partials: ratio, level and decay time constant of each.
struct Partial {
  double ratio, level, tau;
};

Buffer additive(const InstrumentRecipe& r, double& pitch, const std::vector<Partial>& partials,
                double defaultLength, double attackSeconds) {
  pitch = sfx::midiToHz(r.basePitch);
  Buffer out(frames(r.length > 0 ? r.length : defaultLength));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    double v = 0;
    for (const Partial& p : partials) {
      // Partials above this limit are dropped one by one, so a high note keeps only its lower
      // partials.
      if (p.ratio * pitch >= kRate * 0.45) continue;  // keep clear of aliasing
      v += p.level * std::exp(-t / p.tau) * std::sin(2 * kPi * p.ratio * pitch * t);
    }
    out[i] = v;
  }
  // The fade-in doubles as the attack, so a shorter attackSeconds gives a harder strike.
  sfx::fadeEdges(out, frames(attackSeconds), frames(0.04));
  return out;
}

Buffer marimba(const InstrumentRecipe& r, double& pitch) {
  Buffer out = additive(r, pitch,
                        {{1.0, 1.0, 0.35}, {3.93, 0.35 * (0.5 + r.bright), 0.08}, {9.2, 0.08 * r.bright, 0.03}},
                        1.0, 0.002);
  // A soft mallet knock at the start.
  sfx::Noise noise(r.seed);
  // The knock's band sits an octave above the note and its level falls linearly to nothing over 12
  // ms.
  sfx::BandPass knock(pitch * 2.0, 1.5, kRate);
  for (size_t i = 0; i < frames(0.012); ++i) out[i] += 0.15 * knock(noise.next()) * (1.0 - double(i) / frames(0.012));
  return out;
}

Buffer bell(const InstrumentRecipe& r, double& pitch) {
  return additive(r, pitch,
                  {{1.0, 1.0, 0.9}, {2.0, 0.25, 0.5}, {2.76, 0.45 * r.bright + 0.1, 0.35}, {5.40, 0.25 * r.bright, 0.15},
                   {8.93, 0.12 * r.bright, 0.07}},
                  1.8, 0.001);
}

// Soft round bass: sine with a little second and third harmonic, a finger's thump at the
// start and a gentle decay.
Buffer bass(const InstrumentRecipe& r, double& pitch) {
  pitch = sfx::midiToHz(r.basePitch);
  Buffer out(frames(r.length > 0 ? r.length : 1.8));
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    const double w = 2 * kPi * pitch * t;
    const double body = std::sin(w) + 0.25 * r.bright * std::sin(2 * w) * std::exp(-t / 0.25) +
                        0.10 * r.bright * std::sin(3 * w) * std::exp(-t / 0.12);
    // tanh rounds the peaks of the louder start; the envelope settles from 1.0 towards 0.55 while
    // the whole note dies with a 2.5 s time constant.
    out[i] = sfx::softClip(1.2 * body) * (0.55 + 0.45 * std::exp(-t / 0.35)) * std::exp(-t / 2.5);
  }
  sfx::fadeEdges(out, frames(0.004), frames(0.05));
  return out;
}

// Looped tones: every partial makes a whole number of cycles over the loop, so the loop
// point is seamless; a second voice one cycle apart gives a slow chorus.
Buffer looped(const InstrumentRecipe& r, double& pitch, size_t loopFrames, const std::vector<double>& harmonics,
              double chorus) {
  // Rounding the cycle count makes the loop hold a whole number of periods, so the reported pitch
  // is quantised to steps of kRate / loopFrames; the chorus voice has one cycle more, so the
  // buffer's end still meets its start.
  const double cycles = std::round(sfx::midiToHz(r.basePitch) * double(loopFrames) / kRate);
  pitch = cycles * kRate / double(loopFrames);
  Buffer out(loopFrames);
  for (size_t i = 0; i < loopFrames; ++i) {
    const double phase = 2 * kPi * double(i) / double(loopFrames);
    double v = 0;
    for (size_t h = 0; h < harmonics.size(); ++h) {
      const double k = double(h + 1);
      // Harmonics rise with h, so the first one too near half the rate ends the sum.
      if (k * pitch >= kRate * 0.45) break;
      v += harmonics[h] * std::sin(k * cycles * phase);
      if (chorus > 0) v += chorus * harmonics[h] * std::sin(k * (cycles + 1) * phase + 0.7 * k);
    }
    out[i] = v;
  }
  return out;
}

Buffer pad(const InstrumentRecipe& r, double& pitch) {
  std::vector<double> harmonics;
  // Harmonic k has level k^-(2.2 - bright): a larger bright makes the upper harmonics fall off
  // more slowly.
  for (int k = 1; k <= 10; ++k) harmonics.push_back(std::pow(double(k), -(2.2 - r.bright)));
  return looped(r, pitch, 16384, harmonics, 0.8);
}

Buffer flute(const InstrumentRecipe& r, double& pitch) {
  return looped(r, pitch, 8192, {1.0, 0.18 + 0.3 * r.bright, 0.08 + 0.1 * r.bright, 0.03}, 0.0);
}

Buffer kick(const InstrumentRecipe& r, double& pitch) {
  // Unpitched kinds report middle C, so tuneFor corrects only for the sample rate and note C-4
  // plays them at the speed they were made.
  pitch = kMiddleC;
  Buffer out(frames(r.length > 0 ? r.length : 0.35));
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    // The pitch sweeps from 138 Hz down towards 48 Hz; accumulating phase keeps the wave
    // continuous while the frequency changes.
    const double f = 48 + 90 * std::exp(-t / 0.035);
    phase += 2 * kPi * f / kRate;
    out[i] = std::sin(phase) * std::exp(-t / 0.11);
  }
  sfx::Noise noise(r.seed);
  sfx::LowPass soft(3000, kRate);
  for (size_t i = 0; i < frames(0.004); ++i) out[i] += 0.25 * r.bright * soft(noise.next());
  sfx::fadeEdges(out, 4, frames(0.03));
  return out;
}

Buffer snare(const InstrumentRecipe& r, double& pitch) {
  pitch = kMiddleC;
  Buffer out(frames(r.length > 0 ? r.length : 0.25));
  sfx::Noise noise(r.seed);
  sfx::BandPass rattle(2500 + 2500 * r.bright, 0.8, kRate);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    // A 190 Hz drum-head tone with a 45 ms time constant, under band-passed noise for the wires.
    out[i] = 0.6 * std::sin(2 * kPi * 190 * t) * std::exp(-t / 0.045) + 1.4 * rattle(noise.next()) * std::exp(-t / 0.07);
  }
  sfx::fadeEdges(out, 4, frames(0.03));
  return out;
}

Buffer hat(const InstrumentRecipe& r, double& pitch) {
  pitch = kMiddleC;
  Buffer out(frames(r.length > 0 ? r.length : 0.09));
  sfx::Noise noise(r.seed);
  sfx::HighPass air(6000 + 2000 * r.bright, kRate);
  for (size_t i = 0; i < out.size(); ++i) out[i] = air(noise.next()) * std::exp(-double(i) / kRate / 0.022);
  sfx::fadeEdges(out, 4, frames(0.02));
  return out;
}

Buffer shaker(const InstrumentRecipe& r, double& pitch) {
  pitch = kMiddleC;
  Buffer out(frames(r.length > 0 ? r.length : 0.14));
  sfx::Noise noise(r.seed);
  sfx::BandPass beads(5000 + 2500 * r.bright, 1.2, kRate);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    const double swell = std::min(1.0, t / 0.02) * std::exp(-std::max(0.0, t - 0.02) / 0.035);
    out[i] = beads(noise.next()) * swell;
  }
  sfx::fadeEdges(out, 4, frames(0.02));
  return out;
}

// Wood block: two inharmonic modes that die within a few hundredths of a second.
Buffer block(const InstrumentRecipe& r, double& pitch) {
  // Although the modes sound at basePitch, middle C is reported, so the block plays at its
  // synthesised pitch when triggered with C-4 rather than being retuned.
  pitch = kMiddleC;
  Buffer out(frames(r.length > 0 ? r.length : 0.12));
  const double f = sfx::midiToHz(r.basePitch);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    out[i] = std::sin(2 * kPi * f * t) * std::exp(-t / 0.025) + 0.4 * std::sin(2 * kPi * f * 2.57 * t) * std::exp(-t / 0.012);
  }
  sfx::fadeEdges(out, 3, frames(0.02));
  return out;
}

// A wave washing up the beach: noise whose low-pass opens as the wave rises and closes as it
// draws back, with a fizz of foam after the crest.
Buffer surf(const InstrumentRecipe& r, double& pitch) {
  pitch = kMiddleC;
  Buffer out(frames(r.length > 0 ? r.length : 3.2));
  const double seconds = double(out.size()) / kRate;
  sfx::Noise noise(r.seed);
  sfx::HighPass foam(3500, kRate);
  double body = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    const double crest = 0.35 * seconds;
    // The crest comes at 35% of the length: a sine-squared rise to 1, then an exponential fall
    // whose time constant is 30% of the length, so the wave's shape scales with its length.
    const double swell = t < crest ? std::pow(std::sin(0.5 * kPi * t / crest), 2) : std::exp(-(t - crest) / (0.3 * seconds));
    const double cutoff = 250 + (1200 + 1500 * r.bright) * swell;
    // An inline one-pole low-pass, the same update as LowPass, with its coefficient recomputed
    // each sample from the moving cutoff.
    body += (1.0 - std::exp(-2 * kPi * cutoff / kRate)) * (noise.next() - body);
    // Foam is silent until the crest, then rises within about 50 ms and fades with a time constant
    // of 15% of the length.
    const double fizz = t < crest ? 0.0 : std::exp(-(t - crest) / (0.15 * seconds)) * (1.0 - std::exp(-(t - crest) / 0.05));
    out[i] = 3.0 * body * swell + 0.25 * foam(noise.next()) * fizz;
  }
  sfx::fadeEdges(out, frames(0.05), frames(0.2));
  return out;
}

using Recipe = Buffer (*)(const InstrumentRecipe&, double&);

// Built once on first use; synthesise and isKnownKind both look kinds up here.
const std::map<std::string, Recipe>& recipes() {
  static const std::map<std::string, Recipe> table = {
      {"pluck", pluck}, {"bass", bass},   {"marimba", marimba}, {"bell", bell},     {"pad", pad},     {"flute", flute},
      {"kick", kick},   {"snare", snare}, {"hat", hat},         {"shaker", shaker}, {"block", block},
      {"surf", surf},
  };
  return table;
}

}  // namespace

bool isDrumKind(const std::string& kind) {
  return kind == "kick" || kind == "snare" || kind == "hat" || kind == "shaker" || kind == "block" || kind == "surf";
}

bool isKnownKind(const std::string& kind) { return recipes().count(kind) != 0; }

SampleTuning tuneFor(double sampleRate, double pitchHz) {
  // Semitones between the rate XM plays C-4 at and the rate that makes this sample sound middle C:
  // at 8363 Hz with a middle-C tone the result is 0, and a tone an octave higher gives -12.
  const double semitones = 12.0 * std::log2(sampleRate * kMiddleC / (pitchHz * kXmC4Rate));
  const double whole = std::round(semitones);
  // The remainder, between -0.5 and 0.5 semitone, becomes finetune in 128ths of a semitone.
  const double fine = std::round((semitones - whole) * 128.0);
  SampleTuning t;
  t.relativeNote = int8_t(std::clamp(whole, -96.0, 95.0));
  t.finetune = int8_t(std::clamp(fine, -128.0, 127.0));
  return t;
}

SynthesisedSample synthesise(const InstrumentRecipe& recipe) {
  const auto it = recipes().find(recipe.kind);
  if (it == recipes().end()) throw std::invalid_argument("unknown instrument kind \"" + recipe.kind + "\"");
  double pitch = kMiddleC;
  Buffer wave = it->second(recipe, pitch);
  // Every kind is scaled to a 0.9 peak, so the int16 conversion never overflows and all
  // instruments peak at the same level.
  sfx::normalise(wave, 0.9);
  SynthesisedSample s;
  s.data.reserve(wave.size());
  for (double v : wave) s.data.push_back(int16_t(std::lround(v * 32767.0)));
  // Only the two looped kinds loop, over the whole sample, since each buffer is exactly one
  // seamless loop.
  if (recipe.kind == "pad" || recipe.kind == "flute") s.loopLength = uint32_t(s.data.size());
  s.tuning = tuneFor(kRate, pitch);
  return s;
}

}  // namespace tw::xm
