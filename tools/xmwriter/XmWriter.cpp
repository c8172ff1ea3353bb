// Extended-module layout, all integers little-endian:
//   file header      "Extended Module: ", name[20], 0x1A, tracker[20], version 0x0104,
//                    header size 276, song length, restart, channels, patterns, instruments,
//                    flags (bit 0: linear frequencies), speed, BPM, order table[256]
//   each pattern     header size 9, packing 0, rows, packed size, packed cells
//   each instrument  header size 263, name[22], type 0, sample count, sample header size 40,
//                    key map[96], volume and panning envelopes (12 x/y pairs each), point
//                    counts, sustain and loop points, envelope types, vibrato, fadeout,
//                    reserved; then the 40-byte sample header and the sample data
// Packed cells: a byte with bit 7 set announces which of note, instrument, volume, effect
// and parameter follow (bits 0..4); a cell with all five present is stored plainly.
// Sample data are deltas of successive 16-bit values, which is what players expect.
#include "tools/xmwriter/XmWriter.h"

#include <algorithm>
#include <string>

namespace tw::xm {
namespace {

class ByteSink {
 public:
  void u8(unsigned v) { bytes_.push_back(uint8_t(v)); }
  void u16(unsigned v) {
    u8(v & 0xFF);
    u8((v >> 8) & 0xFF);
  }
  void u32(uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  }
  // Fixed-width text, cut or padded with `pad`.
  void text(const std::string& s, size_t width, char pad = '\0') {
    for (size_t i = 0; i < width; ++i) u8(i < s.size() ? uint8_t(s[i]) : uint8_t(pad));
  }
  void zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
  void append(const std::vector<uint8_t>& more) { bytes_.insert(bytes_.end(), more.begin(), more.end()); }
  std::vector<uint8_t> take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

constexpr uint32_t kInstrumentHeaderSize = 263;
constexpr uint32_t kSampleHeaderSize = 40;

void require(bool ok, const std::string& what) {
  if (!ok) throw XmError(what);
}

void checkModule(const XmModule& m) {
  require(m.channels >= 2 && m.channels <= 32 && m.channels % 2 == 0, "channel count must be even, 2..32");
  require(m.speed >= 1 && m.speed <= 31, "speed must be 1..31");
  require(m.bpm >= 32 && m.bpm <= 255, "BPM must be 32..255");
  require(!m.order.empty() && m.order.size() <= 256, "order list must hold 1..256 entries");
  require(m.restartPosition >= 0 && size_t(m.restartPosition) < m.order.size(), "restart position outside the order list");
  require(!m.patterns.empty() && m.patterns.size() <= 256, "module must hold 1..256 patterns");
  require(m.instruments.size() <= 128, "at most 128 instruments");
  for (uint8_t p : m.order) require(p < m.patterns.size(), "order list names a missing pattern");
  for (const XmPattern& p : m.patterns) {
    require(p.rows >= 1 && p.rows <= 256, "pattern rows must be 1..256");
    require(p.cells.size() == size_t(p.rows) * size_t(m.channels), "pattern cell count does not match rows x channels");
    for (const XmCell& c : p.cells) {
      require(c.note <= kNoteOff, "note out of range");
      require(c.instrument <= m.instruments.size(), "cell names a missing instrument");
    }
  }
  for (const XmInstrument& ins : m.instruments) {
    const XmSample& s = ins.sample;
    require(ins.volumeEnvelope.points.size() <= 12, "volume envelope holds more than 12 points");
    require(ins.fadeout <= 0xFFF, "fadeout above 0xFFF");
    require(ins.vibratoDepth <= 15 && ins.vibratoRate <= 63, "auto-vibrato depth above 15 or rate above 63");
    require(s.volume <= 64, "sample volume above 64");
    require(s.data.size() <= 0x3FFFFFFF, "sample too long");
    require(uint64_t(s.loopStart) + s.loopLength <= s.data.size(), "sample loop runs past its end");
    uint16_t lastTick = 0;
    for (size_t i = 0; i < ins.volumeEnvelope.points.size(); ++i) {
      const auto& pt = ins.volumeEnvelope.points[i];
      require(pt.value <= 64, "envelope value above 64");
      require(i == 0 ? pt.tick == 0 : pt.tick > lastTick, "envelope ticks must start at 0 and rise");
      lastTick = pt.tick;
    }
    require(ins.volumeEnvelope.sustainPoint < int(ins.volumeEnvelope.points.size()), "sustain point outside the envelope");
  }
}

void writeHeader(ByteSink& out, const XmModule& m) {
  out.text("Extended Module: ", 17);
  out.text(m.name, 20, ' ');
  out.u8(0x1A);
  out.text("Tarnwick xmwriter", 20, ' ');
  out.u16(0x0104);
  out.u32(276);
  out.u16(unsigned(m.order.size()));
  out.u16(unsigned(m.restartPosition));
  out.u16(unsigned(m.channels));
  out.u16(unsigned(m.patterns.size()));
  out.u16(unsigned(m.instruments.size()));
  out.u16(1);  // linear frequency table
  out.u16(unsigned(m.speed));
  out.u16(unsigned(m.bpm));
  for (size_t i = 0; i < 256; ++i) out.u8(i < m.order.size() ? m.order[i] : 0);
}

void writeInstrument(ByteSink& out, const XmInstrument& ins) {
  const XmSample& s = ins.sample;
  const XmEnvelope& env = ins.volumeEnvelope;
  out.u32(kInstrumentHeaderSize);
  out.text(ins.name, 22);
  out.u8(0);
  out.u16(1);
  out.u32(kSampleHeaderSize);
  out.zeros(96);  // every key plays sample 0
  for (size_t i = 0; i < 12; ++i) {
    out.u16(i < env.points.size() ? env.points[i].tick : 0);
    out.u16(i < env.points.size() ? env.points[i].value : 0);
  }
  out.zeros(48);  // no panning envelope
  out.u8(unsigned(env.points.size()));
  out.u8(0);
  out.u8(env.sustainPoint >= 0 ? unsigned(env.sustainPoint) : 0);
  out.u8(0);
  out.u8(0);
  out.zeros(3);  // panning sustain and loop
  unsigned volType = 0;
  if (!env.points.empty()) volType |= 1;
  if (env.sustainPoint >= 0) volType |= 2;
  out.u8(volType);
  out.u8(0);
  out.u8(0);  // sine
  out.u8(ins.vibratoSweep);
  out.u8(ins.vibratoDepth);
  out.u8(ins.vibratoRate);
  out.u16(ins.fadeout);
  out.zeros(22);

  const bool looped = s.loopLength > 0;
  out.u32(uint32_t(s.data.size() * 2));
  out.u32(looped ? s.loopStart * 2 : 0);
  out.u32(looped ? s.loopLength * 2 : 0);
  out.u8(s.volume);
  out.u8(uint8_t(s.finetune));
  out.u8((looped ? 1 : 0) | 0x10);  // forward loop, 16-bit
  out.u8(s.panning);
  out.u8(uint8_t(s.relativeNote));
  out.u8(0);
  out.text(s.name, 22);

  int16_t previous = 0;
  for (int16_t v : s.data) {
    out.u16(uint16_t(int16_t(v - previous)));
    previous = v;
  }
}

}  // namespace

std::vector<uint8_t> packPattern(const XmPattern& pattern) {
  ByteSink out;
  for (const XmCell& c : pattern.cells) {
    const uint8_t fields[5] = {c.note, c.instrument, c.volume, c.effect, c.param};
    unsigned mask = 0;
    for (int i = 0; i < 5; ++i)
      if (fields[i]) mask |= 1u << i;
    if (mask == 0x1F) {
      for (uint8_t f : fields) out.u8(f);
      continue;
    }
    out.u8(0x80 | mask);
    for (int i = 0; i < 5; ++i)
      if (fields[i]) out.u8(fields[i]);
  }
  return out.take();
}

std::vector<uint8_t> writeXm(const XmModule& module) {
  checkModule(module);
  ByteSink out;
  writeHeader(out, module);
  for (const XmPattern& p : module.patterns) {
    const std::vector<uint8_t> packed = packPattern(p);
    require(packed.size() <= 0xFFFF, "packed pattern larger than 64 KiB");
    out.u32(9);
    out.u8(0);
    out.u16(unsigned(p.rows));
    out.u16(unsigned(packed.size()));
    out.append(packed);
  }
  for (const XmInstrument& ins : module.instruments) writeInstrument(out, ins);
  return out.take();
}

}  // namespace tw::xm
