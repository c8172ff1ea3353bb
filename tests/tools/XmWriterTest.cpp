/*
 * Checks the XM file writer against the layout of the format. A fixed song header comes first,
 * then each pattern with its packed cells, then each instrument header followed by its sample
 * header and delta-coded sample data. smallModule builds one valid module; each test either reads
 * it back at known offsets or spoils one field to see the writer refuse it.
 */
#include "tools/xmwriter/XmWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace tw::xm {
namespace {

uint32_t le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }
uint32_t le32(const std::vector<uint8_t>& b, size_t at) { return le16(b, at) | (le16(b, at + 2) << 16); }

// Two channels, one two-row pattern, one looped instrument with an envelope.
XmModule smallModule() {
  XmModule m;
  m.name = "Quay";
  m.channels = 2;
  m.speed = 5;
  m.bpm = 140;
  m.order = {0, 0};
  m.restartPosition = 1;
  XmPattern p;
  p.rows = 2;
  p.cells.resize(4);
  // Cells are addressed by row, channel and channel count. Their fields are note, instrument,
  // volume column, effect and parameter.
  p.at(0, 0, 2) = {49, 1, 0x30, 0, 0};
  p.at(1, 1, 2) = {kNoteOff, 0, 0, 0, 0};
  m.patterns.push_back(p);
  XmInstrument ins;
  ins.name = "harp";
  ins.sample.data = {0, 1000, -1000, 32767, -32768};
  ins.sample.loopStart = 1;
  ins.sample.loopLength = 3;
  ins.sample.volume = 40;
  ins.sample.finetune = -27;
  ins.sample.relativeNote = 17;
  ins.sample.panning = 200;
  // Three envelope points given as tick and level, with sustain on point 1.
  ins.volumeEnvelope = {{{0, 0}, {10, 64}, {30, 32}}, 1};
  ins.fadeout = 1500;
  ins.vibratoDepth = 3;
  ins.vibratoRate = 9;
  ins.vibratoSweep = 50;
  m.instruments.push_back(ins);
  return m;
}

TEST(XmWriter, FileHeaderHoldsSongLayout) {
  const std::vector<uint8_t> b = writeXm(smallModule());
  // The 17-byte ID text is followed by a 20-byte blank-padded name, byte 0x1A at 37, a 20-byte
  // tracker name and the version at 58.
  EXPECT_EQ(std::string(b.begin(), b.begin() + 17), "Extended Module: ");
  EXPECT_EQ(std::string(b.begin() + 17, b.begin() + 21), "Quay");
  EXPECT_EQ(b[21], ' ');  // names are padded with blanks
  EXPECT_EQ(b[37], 0x1A);
  EXPECT_EQ(le16(b, 58), 0x0104u);
  // Header size counted from offset 60: 20 bytes of fields plus the 256-byte order table.
  EXPECT_EQ(le32(b, 60), 276u);
  EXPECT_EQ(le16(b, 64), 2u);    // song length
  EXPECT_EQ(le16(b, 66), 1u);    // restart
  EXPECT_EQ(le16(b, 68), 2u);    // channels
  EXPECT_EQ(le16(b, 70), 1u);    // patterns
  EXPECT_EQ(le16(b, 72), 1u);    // instruments
  EXPECT_EQ(le16(b, 74), 1u);    // linear frequencies
  EXPECT_EQ(le16(b, 76), 5u);    // speed
  EXPECT_EQ(le16(b, 78), 140u);  // BPM
  // Bytes 80 and 81 are the first two order entries, both pattern 0.
  EXPECT_EQ(b[80], 0);
  EXPECT_EQ(b[81], 0);
}

TEST(XmWriter, PatternAndInstrumentFollowAtTheirSizes) {
  const std::vector<uint8_t> b = writeXm(smallModule());
  size_t at = 60 + 276;
  // Pattern header: its own 9-byte length, packing type 0, the row count, then the size of the
  // packed data.
  ASSERT_EQ(le32(b, at), 9u);
  EXPECT_EQ(b[at + 4], 0);
  EXPECT_EQ(le16(b, at + 5), 2u);
  const uint32_t packed = le16(b, at + 7);
  const std::vector<uint8_t> cells(b.begin() + long(at + 9), b.begin() + long(at + 9 + packed));
  // Row 0 channel 1 holds note, instrument and volume, so its flag byte is 0x80 with bits 1, 2 and
  // 4. The two empty cells are a bare 0x80, and the key-off has only a note, 0x81.
  EXPECT_EQ(cells, (std::vector<uint8_t>{0x87, 49, 1, 0x30, 0x80, 0x80, 0x81, kNoteOff}));
  at += 9 + packed;

  // Instrument header: size, name, sample count, envelope, vibrato, fadeout.
  const size_t ins = at;
  ASSERT_EQ(le32(b, ins), 263u);
  EXPECT_EQ(std::string(b.begin() + long(ins + 4), b.begin() + long(ins + 8)), "harp");
  // Instrument header offsets: sample count at 27, sample header size at 29, and envelope points
  // from 129 at four bytes each.
  EXPECT_EQ(le16(b, ins + 27), 1u);
  EXPECT_EQ(le32(b, ins + 29), 40u);
  EXPECT_EQ(le16(b, ins + 129 + 4), 10u);   // second envelope point: tick
  EXPECT_EQ(le16(b, ins + 129 + 6), 64u);   // and level
  EXPECT_EQ(b[ins + 225], 3);               // volume points
  EXPECT_EQ(b[ins + 227], 1);               // sustain point
  EXPECT_EQ(b[ins + 233], 1 | 2);           // envelope on, with sustain
  EXPECT_EQ(b[ins + 236], 50);              // vibrato sweep
  EXPECT_EQ(b[ins + 237], 3);               // depth
  EXPECT_EQ(b[ins + 238], 9);               // rate
  EXPECT_EQ(le16(b, ins + 239), 1500u);     // fadeout

  // Sample header: lengths in bytes for 16-bit data, signed tuning.
  const size_t smp = ins + 263;
  // Lengths are in bytes for 16-bit data, so 5 samples are 10, loop start 1 is 2 and loop length 3
  // is 6.
  EXPECT_EQ(le32(b, smp), 10u);
  EXPECT_EQ(le32(b, smp + 4), 2u);
  EXPECT_EQ(le32(b, smp + 8), 6u);
  EXPECT_EQ(b[smp + 12], 40);
  EXPECT_EQ(int8_t(b[smp + 13]), -27);
  // Bit 0 marks a forward loop and bit 4 marks 16-bit data.
  EXPECT_EQ(b[smp + 14], 0x11);  // forward loop, 16-bit
  EXPECT_EQ(b[smp + 15], 200);
  EXPECT_EQ(int8_t(b[smp + 16]), 17);
  // The file ends with the 40-byte sample header and the 10 data bytes.
  EXPECT_EQ(b.size(), smp + 40 + 10);
}

TEST(XmWriter, SampleDeltasDecodeToTheOriginalWaveEvenWhenTheyWrap) {
  const XmModule m = smallModule();
  const std::vector<uint8_t> b = writeXm(m);
  const size_t data = b.size() - 10;
  int16_t value = 0;
  for (size_t i = 0; i < 5; ++i) {
    // Each stored value is the difference from the previous sample in 16-bit arithmetic. Going
    // from 32767 to -32768 the difference wraps, and adding it back must wrap the same way.
    value = int16_t(value + int16_t(le16(b, data + 2 * i)));
    EXPECT_EQ(value, m.instruments[0].sample.data[i]) << "sample " << i;
  }
}

TEST(XmWriter, UnloopedSampleHasNoLoopBits) {
  XmModule m = smallModule();
  m.instruments[0].sample.loopLength = 0;
  const std::vector<uint8_t> b = writeXm(m);
  // The sample header starts 40 bytes before the 10 data bytes.
  const size_t smp = b.size() - 10 - 40;
  EXPECT_EQ(le32(b, smp + 4), 0u);
  EXPECT_EQ(le32(b, smp + 8), 0u);
  // With no loop, only the 16-bit bit remains.
  EXPECT_EQ(b[smp + 14], 0x10);
}

TEST(XmWriter, PacksEachCellByWhatItHolds) {
  // A packed cell starts with 0x80 plus one bit per present field: note 1, instrument 2, volume 4,
  // effect 8, parameter 16. An empty cell is the bare 0x80. A full cell is written as its five
  // plain bytes, which is shorter than flag plus five.
  const struct {
    XmCell cell;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {{0, 0, 0, 0, 0}, {0x80}},
      {{kNoteOff, 0, 0, 0, 0}, {0x81, kNoteOff}},
      {{60, 0, 0x50, 0, 0}, {0x85, 60, 0x50}},
      {{0, 2, 0, 0x0F, 3}, {0x9A, 2, 0x0F, 3}},
      {{1, 2, 0x10, 0x0C, 0x20}, {1, 2, 0x10, 0x0C, 0x20}},  // all five: stored plainly
  };
  for (const auto& c : cases) {
    XmPattern p;
    p.rows = 1;
    p.cells = {c.cell};
    EXPECT_EQ(packPattern(p), c.bytes) << "note " << int(c.cell.note);
  }
}

TEST(XmWriter, RefusesWhatTheFormatCannotHold) {
  // Each case breaks one field of the valid module: 3 channels, or an order entry for a pattern
  // that does not exist. Others set restart equal to the song length, drop one cell, use note 98,
  // or name instrument 2 of 1. The rest give a loop of 5 from 1 in 5 samples, two equal envelope
  // ticks, level 65, sustain on point 3 of 3, or fadeout 0x1000.
  const std::vector<std::pair<const char*, std::function<void(XmModule&)>>> cases = {
      {"odd channel count", [](XmModule& m) { m.channels = 3; }},
      {"order names a missing pattern", [](XmModule& m) { m.order = {0, 1}; }},
      {"restart past the order", [](XmModule& m) { m.restartPosition = 2; }},
      {"cell count off", [](XmModule& m) { m.patterns[0].cells.pop_back(); }},
      {"note past key-off", [](XmModule& m) { m.patterns[0].cells[0].note = 98; }},
      {"missing instrument", [](XmModule& m) { m.patterns[0].cells[0].instrument = 2; }},
      {"loop past the end", [](XmModule& m) { m.instruments[0].sample.loopLength = 5; }},
      {"envelope ticks not rising", [](XmModule& m) { m.instruments[0].volumeEnvelope.points[2].tick = 10; }},
      {"envelope level above 64", [](XmModule& m) { m.instruments[0].volumeEnvelope.points[1].value = 65; }},
      {"sustain outside the envelope", [](XmModule& m) { m.instruments[0].volumeEnvelope.sustainPoint = 3; }},
      {"fadeout too large", [](XmModule& m) { m.instruments[0].fadeout = 0x1000; }},
  };
  for (const auto& [what, spoil] : cases) {
    XmModule m = smallModule();
    // Each case starts from a fresh module, so only its own change is present.
    spoil(m);
    EXPECT_THROW(writeXm(m), XmError) << what;
  }
}

}  // namespace
}  // namespace tw::xm
