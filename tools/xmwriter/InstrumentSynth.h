#pragma once
// Draws the sampled instruments of our tunes: each kind is a small synthesis recipe
// (plucked string, soft bass, marimba, bell, looped pad and flute, light drums, the wash
// of a wave) that
// yields one 16-bit sample plus the tuning that makes note C-4 sound at middle C.
#include <cstdint>
#include <string>
#include <vector>

namespace tw::xm {

struct InstrumentRecipe {
  std::string kind;      // pluck, bass, marimba, bell, pad, flute, kick, snare, hat, shaker, block, surf
  int basePitch = 60;    // MIDI note the sample is drawn at (melodic kinds)
  double length = 0;     // seconds; 0 takes the kind's own length (unlooped kinds)
  double bright = 0.5;   // 0..1, tone colour where the kind has one
  uint32_t seed = 1;     // noise seed
};

struct SampleTuning {
  int8_t relativeNote = 0;
  int8_t finetune = 0;
};

struct SynthesisedSample {
  std::vector<int16_t> data;
  uint32_t loopStart = 0;
  uint32_t loopLength = 0;  // 0: one-shot
  SampleTuning tuning;
};

// Sample rate every instrument is drawn at.
inline constexpr double kInstrumentRate = 22050.0;

// True when the kind names a drum (played at its own rate from note C-4).
bool isDrumKind(const std::string& kind);

// True when the kind is one the synthesiser knows.
bool isKnownKind(const std::string& kind);

// Relative note and finetune that make XM note C-4 play a waveform of pitch `pitchHz`,
// drawn at `sampleRate`, at 261.63 Hz.
SampleTuning tuneFor(double sampleRate, double pitchHz);

// Synthesises the sample of a recipe; throws std::invalid_argument for an unknown kind.
SynthesisedSample synthesise(const InstrumentRecipe& recipe);

}  // namespace tw::xm
