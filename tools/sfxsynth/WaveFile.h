#pragma once
// PCM RIFF WAVE encoding of synthesised clips: 8-bit unsigned or 16-bit signed, mono or
// stereo, with the canonical 44-byte header.
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace tw::sfx {

struct WaveFormat {
  uint32_t sampleRate = 22050;
  uint16_t channels = 1;  // 1 or 2
  uint16_t bits = 16;     // 8 or 16
};

// Thrown for a format the encoder does not write or an odd number of interleaved samples.
struct WaveError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// Encodes interleaved samples in [-1, 1] (values beyond are clamped) as a complete file.
std::vector<uint8_t> encodeWave(const WaveFormat& format, const std::vector<double>& interleaved);

// Interleaves two equally long channels (left first).
std::vector<double> interleave(const std::vector<double>& left, const std::vector<double>& right);

}  // namespace tw::sfx
