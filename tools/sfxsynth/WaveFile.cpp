/*
 * Builds a whole WAVE file in memory: encodeWave checks the format, writes the RIFF, fmt and data
 * headers little-endian, then converts each clamped sample to 8-bit unsigned or 16-bit signed PCM.
 * interleave prepares stereo input for it.
 */
#include "tools/sfxsynth/WaveFile.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace tw::sfx {
namespace {

// Little-endian: low byte first.
void put16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(uint8_t(v & 0xFF));
  out.push_back(uint8_t((v >> 8) & 0xFF));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

void putTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

}  // namespace

std::vector<uint8_t> encodeWave(const WaveFormat& f, const std::vector<double>& interleaved) {
  if (f.channels != 1 && f.channels != 2) throw WaveError("channels must be 1 or 2");
  if (f.bits != 8 && f.bits != 16) throw WaveError("bits must be 8 or 16");
  if (f.sampleRate == 0) throw WaveError("sample rate must not be 0");
  if (interleaved.size() % f.channels) throw WaveError("sample count is not a multiple of the channel count");
  const uint32_t bytesPerSample = f.bits / 8;
  const uint32_t dataBytes = uint32_t(interleaved.size()) * bytesPerSample;
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes + 1);
  putTag(out, "RIFF");
  // The RIFF size counts everything after its own eight bytes: 36 header bytes, the data and any
  // pad byte.
  put32(out, 36 + dataBytes + (dataBytes & 1));
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, f.channels);
  put32(out, f.sampleRate);
  // Byte rate, then on the next line bytes per sample frame across all channels.
  put32(out, f.sampleRate * f.channels * bytesPerSample);
  put16(out, f.channels * bytesPerSample);
  put16(out, f.bits);
  putTag(out, "data");
  // The data size excludes the pad byte added at the end.
  put32(out, dataBytes);
  for (double v : interleaved) {
    const double x = std::clamp(v, -1.0, 1.0);
    // Eight-bit PCM is unsigned around 128, so -1 becomes 1, 0 becomes 128 and 1 becomes 255;
    // 16-bit is signed, stored in two's complement.
    if (f.bits == 8)
      out.push_back(uint8_t(128 + std::lround(x * 127.0)));
    else
      put16(out, uint16_t(int16_t(std::lround(x * 32767.0))));
  }
  if (dataBytes & 1) out.push_back(0);  // chunks are padded to an even length
  return out;
}

std::vector<double> interleave(const std::vector<double>& left, const std::vector<double>& right) {
  if (left.size() != right.size()) throw WaveError("stereo channels differ in length");
  std::vector<double> out;
  out.reserve(left.size() * 2);
  for (size_t i = 0; i < left.size(); ++i) {
    out.push_back(left[i]);
    out.push_back(right[i]);
  }
  return out;
}

}  // namespace tw::sfx
