/*
 * Checks the instrument synthesiser against what a tracker relies on. Each melodic kind, played at
 * XM note C-4 through the tuning it reports, must sound middle C. Looped kinds must join without a
 * jump, levels and end points must stay in range, output must repeat for a seed, and tuneFor and
 * unknown kinds must behave. Pitch is measured, not assumed: the synthesised data is
 * autocorrelated, and the period is converted through the sample's relative note and finetune.
 */
#include "tools/xmwriter/InstrumentSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tools/sfxsynth/Dsp.h"

namespace tw::xm {
namespace {

// Period in samples of the waveform near `expected`, from the autocorrelation peak refined
// between neighbouring lags. Short periods are measured over several cycles, so that a
// fraction of a sample is not lost to rounding.
double measuredPeriod(const std::vector<int16_t>& data, size_t from, size_t length, double expected) {
  // Worked example: an expected period of 50 samples gives 4 cycles, so the search runs near lag
  // 200. An expected 300 rounds 200/300 to 0 and is held at 1 cycle.
  const int cycles = std::max(1, int(std::lround(200 / expected)));
  expected *= cycles;
  const auto corr = [&](int lag) {
    double sum = 0;
    // Reads up to from + length + lag, so the caller's window plus the largest searched lag must
    // fit inside the data.
    for (size_t i = from; i < from + length; ++i) sum += double(data[i]) * data[i + size_t(lag)];
    return sum;
  };
  int best = 0;
  double bestValue = -1e300;
  // Only lags within 3 percent either side of the expected one are tried, so a strong peak at
  // twice or half the period cannot be picked.
  for (int lag = int(expected * 0.97); lag <= int(expected * 1.03) + 1; ++lag)
    if (const double v = corr(lag); v > bestValue) bestValue = v, best = lag;
  const double a = corr(best - 1), b = bestValue, c = corr(best + 1);
  // Fits a parabola through the peak and its two neighbours. The vertex offset, at most half a
  // sample, is added to the whole lag before dividing back to a single cycle.
  return (best + 0.5 * (a - c) / (a - 2 * b + c)) / cycles;
}

// Pitch heard when XM note C-4 plays this sample.
double pitchAtC4(const SynthesisedSample& s, double periodFrames) {
  // In XM linear mode a sample played at C-4 with relative note 0 and finetune 0 runs at 8363 Hz.
  // Each relative note is a semitone and each finetune step is 1/128 of one.
  const double rate = 8363.0 * std::pow(2.0, (s.tuning.relativeNote + s.tuning.finetune / 128.0) / 12.0);
  return rate / periodFrames;
}

TEST(InstrumentSynth, MelodicKindsPlayMiddleCAtNoteC4) {
  const struct {
    const char* kind;
    int base;
  } cases[] = {{"pluck", 60}, {"pluck", 72}, {"bass", 36}, {"marimba", 72}, {"bell", 84}, {"pad", 60}, {"flute", 72}};
  for (const auto& c : cases) {
    InstrumentRecipe r;
    r.kind = c.kind;
    r.basePitch = c.base;
    const SynthesisedSample s = synthesise(r);
    // Period in samples the recipe should produce at its base pitch. It is only the starting guess
    // for the lag search.
    const double expected = kInstrumentRate / sfx::midiToHz(c.base);
    const double period = measuredPeriod(s.data, 2000, 4000, expected);
    // Measured from sample 2000, past the attack, and compared in cents against middle C with a
    // 6-cent tolerance.
    const double cents = 1200 * std::log2(pitchAtC4(s, period) / 261.6256);
    EXPECT_LT(std::abs(cents), 6.0) << c.kind << " drawn at " << c.base;
  }
}

TEST(InstrumentSynth, LoopedKindsJoinWithoutAStep) {
  for (const char* kind : {"pad", "flute"}) {
    InstrumentRecipe r;
    r.kind = kind;
    const SynthesisedSample s = synthesise(r);
    // The loop must run to the last sample, since playback jumps from the end back to loopStart.
    ASSERT_EQ(s.loopStart + s.loopLength, s.data.size()) << kind;
    int largestStep = 0;
    for (size_t i = 1; i < s.data.size(); ++i) largestStep = std::max(largestStep, std::abs(s.data[i] - s.data[i - 1]));
    // The step from the last sample back to loopStart is compared with the largest step inside the
    // sample itself.
    const int joinStep = std::abs(s.data[s.loopStart] - s.data.back());
    EXPECT_LE(joinStep, largestStep) << kind;
  }
}

TEST(InstrumentSynth, SamplesStayBelowFullScaleAndStartAndEndAtRest) {
  for (const char* kind : {"pluck", "bass", "marimba", "bell", "kick", "snare", "hat", "shaker", "block", "surf"}) {
    InstrumentRecipe r;
    r.kind = kind;
    const SynthesisedSample s = synthesise(r);
    ASSERT_FALSE(s.data.empty()) << kind;
    int top = 0;
    for (int16_t v : s.data) top = std::max(top, std::abs(int(v)));
    // Peaks must stay below 32000, leaving headroom under 32767, yet reach above 16000, about half
    // scale.
    EXPECT_LT(top, 32000) << kind;
    EXPECT_GT(top, 16000) << kind << " is drawn at a useful level";
    // Start and end near zero avoid clicks; the end is held ten times tighter than the start.
    EXPECT_LT(std::abs(s.data.front()), 1000) << kind;
    EXPECT_LT(std::abs(s.data.back()), 100) << kind;
  }
}

TEST(InstrumentSynth, SameRecipeSameSampleAndTheSeedMatters) {
  InstrumentRecipe r;
  r.kind = "snare";
  r.seed = 5;
  // Two calls on one recipe must give identical data, and changing only the seed must change it.
  const SynthesisedSample a = synthesise(r), b = synthesise(r);
  EXPECT_EQ(a.data, b.data);
  r.seed = 6;
  EXPECT_NE(synthesise(r).data, a.data);
}

TEST(InstrumentSynth, TuningCoversRateAndPitch) {
  const struct {
    double rate, pitch;
    int relative, finetune;
  } cases[] = {
      {8363, 261.6256, 0, 0},
      {16726, 261.6256, 12, 0},
      {8363, 523.2511, -12, 0},
      {22050, 261.6256, 17, -27},  // 16.79 semitones
  };
  for (const auto& c : cases) {
    // 22050 / 8363 is 16.79 semitones. That rounds to relative note 17, and the remaining -0.21
    // semitone times 128 is about -27 finetune, checked to within one step.
    const SampleTuning t = tuneFor(c.rate, c.pitch);
    EXPECT_EQ(t.relativeNote, c.relative) << c.rate << " Hz";
    EXPECT_NEAR(t.finetune, c.finetune, 1) << c.rate << " Hz";
  }
}

TEST(InstrumentSynth, UnknownKindIsRefused) {
  InstrumentRecipe r;
  r.kind = "theremin";
  EXPECT_THROW(synthesise(r), std::invalid_argument);
}

}  // namespace
}  // namespace tw::xm
