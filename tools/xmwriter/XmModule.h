#pragma once
// In-memory form of an extended module (.xm): what the writer serialises and the score
// compiler fills in. Field ranges follow the file format; XmWriter checks them.
#include <cstdint>
#include <string>
#include <vector>

namespace tw::xm {

// Note numbers as stored in pattern cells: 1 is C-0, 49 is C-4, 96 is B-7.
inline constexpr uint8_t kNoteOff = 97;
inline constexpr uint8_t kMaxNote = 96;

// One cell of a pattern; 0 in a field means "nothing here".
struct XmCell {
  uint8_t note = 0;        // 1..96, kNoteOff, or 0
  uint8_t instrument = 0;  // 1-based, or 0
  uint8_t volume = 0;      // volume-column byte (0x10..0x50 sets volume 0..64), or 0
  uint8_t effect = 0;
  uint8_t param = 0;

  bool empty() const { return !note && !instrument && !volume && !effect && !param; }
};

struct XmPattern {
  int rows = 64;
  std::vector<XmCell> cells;  // rows * channels, row-major

  XmCell& at(int row, int channel, int channels) { return cells[size_t(row) * channels + channel]; }
};

// Volume envelope of up to 12 points; x in ticks, y in 0..64.
struct XmEnvelope {
  struct Point {
    uint16_t tick;
    uint16_t value;
  };
  std::vector<Point> points;
  int sustainPoint = -1;  // -1: no sustain
};

struct XmSample {
  std::string name;
  std::vector<int16_t> data;  // 16-bit signed PCM, mono
  uint32_t loopStart = 0;     // in frames
  uint32_t loopLength = 0;    // in frames; 0 means not looped
  uint8_t volume = 64;        // 0..64
  int8_t finetune = 0;        // 1/128 semitone
  uint8_t panning = 128;      // 0 left .. 255 right
  int8_t relativeNote = 0;
};

struct XmInstrument {
  std::string name;
  XmSample sample;  // one sample over the whole keyboard
  XmEnvelope volumeEnvelope;
  uint16_t fadeout = 0;  // 0..0xFFF, volume lost per tick after key-off (of 65536)
  // Automatic vibrato: sine, depth in 1/16 semitone, rate in 1/256 cycle per tick,
  // sweep in ticks to reach full depth.
  uint8_t vibratoDepth = 0;
  uint8_t vibratoRate = 0;
  uint8_t vibratoSweep = 0;
};

struct XmModule {
  std::string name;
  int channels = 4;  // even, 2..32
  int speed = 6;     // ticks per row
  int bpm = 125;
  std::vector<uint8_t> order;  // pattern indices
  int restartPosition = 0;
  std::vector<XmPattern> patterns;
  std::vector<XmInstrument> instruments;
};

}  // namespace tw::xm
