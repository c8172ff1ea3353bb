/*
 * Converts TConfigRecord to and from its 240 stored bytes at fixed offsets. Serialize fills a
 * zeroed array field by field and Parse reads the same offsets back. Booleans take one byte each,
 * short strings go through TShortString Store and Load, and scores are little-endian 32-bit words
 * in held form. Reserved bytes are copied unchanged, so a parse followed by a serialize keeps
 * them.
 */
#include "persist/ConfigRecord.h"

namespace tw {
namespace {

// Field offsets of the stored record; the table in ConfigRecord.h is the reference.
constexpr std::size_t kMusicOn = 0;
constexpr std::size_t kSoundOn = 1;
constexpr std::size_t kWindowedMode = 2;
constexpr std::size_t kSubmitWorldScore = 3;
constexpr std::size_t kOptionsName = 4;
constexpr std::size_t kNewGameName = 15;
constexpr std::size_t kLobbyPlayerName = 24;
constexpr std::size_t kLevelCountSetting = 33;
constexpr std::size_t kHighScores = 36;
constexpr std::size_t kHelpPageCount = 236;
constexpr std::size_t kReserved = 237;

// An entry holds a 13-byte name at 0, 3 reserved bytes at 13 and a 4-byte score at 16, 20 bytes in
// all.
constexpr std::size_t kEntryName = 0;
constexpr std::size_t kEntryReserved = 13;
constexpr std::size_t kEntryScore = 16;

// 36 + 10 × 20 = 236, so the table ends exactly where helpPageCount begins, and 237 + 3 = 240 ends
// the record.
static_assert(kHighScores + kHighScoreCount * kHighScoreEntrySize == kHelpPageCount);
static_assert(kReserved + 3 == kConfigRecordSize);

using Bytes = std::span<std::uint8_t, kConfigRecordSize>;
using ConstBytes = std::span<const std::uint8_t, kConfigRecordSize>;

template <std::size_t N>
void StoreString(const TShortString<N>& s, Bytes out, std::size_t offset) {
  // N + 1 bytes cover the length byte plus N characters. For optionsName (N = 10) at offset 4 that
  // is bytes 4..14, which stops just before newGameName at 15.
  s.Store(out.subspan(offset).template first<N + 1>());
}

template <std::size_t N>
TShortString<N> LoadString(ConstBytes in, std::size_t offset) {
  return TShortString<N>::Load(in.subspan(offset).template first<N + 1>());
}

void StoreU32(std::uint32_t v, Bytes out, std::size_t offset) {
  // Byte i takes bits 8i..8i+7, least significant first: 0x000003E8 is stored as E8 03 00 00.
  for (std::size_t i = 0; i < 4; ++i) out[offset + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t LoadU32(ConstBytes in, std::size_t offset) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v |= std::uint32_t(in[offset + i]) << (8 * i);
  return v;
}

}  // namespace

std::array<std::uint8_t, kConfigRecordSize> TConfigRecord::Serialize() const {
  // Zero-initialised, so any byte that no store below writes stays 0.
  std::array<std::uint8_t, kConfigRecordSize> bytes{};
  Bytes out(bytes);
  out[kMusicOn] = musicOn ? 1 : 0;
  out[kSoundOn] = soundOn ? 1 : 0;
  out[kWindowedMode] = windowedMode ? 1 : 0;
  out[kSubmitWorldScore] = submitWorldScore ? 1 : 0;
  StoreString(optionsName, out, kOptionsName);
  StoreString(newGameName, out, kNewGameName);
  StoreString(lobbyPlayerName, out, kLobbyPlayerName);
  StoreString(levelCountSetting, out, kLevelCountSetting);
  for (std::size_t i = 0; i < kHighScoreCount; ++i) {
    const THighScoreEntry& e = highScores[i];
    // Entry i starts at 36 + 20i. Entry 9 starts at 216, and its score occupies 232..235.
    const std::size_t at = kHighScores + i * kHighScoreEntrySize;
    StoreString(e.Name, out, at + kEntryName);
    for (std::size_t r = 0; r < e.Reserved.size(); ++r) out[at + kEntryReserved + r] = e.Reserved[r];
    // The raw held form is written, not the plain score, so the file keeps the masked value.
    StoreU32(e.Score.Raw(), out, at + kEntryScore);
  }
  out[kHelpPageCount] = helpPageCount;
  for (std::size_t r = 0; r < reserved.size(); ++r) out[kReserved + r] = reserved[r];
  return bytes;
}

TConfigRecord TConfigRecord::Parse(std::span<const std::uint8_t, kConfigRecordSize> in) {
  TConfigRecord rec;
  // Any nonzero byte reads as true, so a stored 2 is written back as 1 by the next save.
  rec.musicOn = in[kMusicOn] != 0;
  rec.soundOn = in[kSoundOn] != 0;
  rec.windowedMode = in[kWindowedMode] != 0;
  rec.submitWorldScore = in[kSubmitWorldScore] != 0;
  rec.optionsName = LoadString<10>(in, kOptionsName);
  rec.newGameName = LoadString<8>(in, kNewGameName);
  rec.lobbyPlayerName = LoadString<8>(in, kLobbyPlayerName);
  rec.levelCountSetting = LoadString<2>(in, kLevelCountSetting);
  for (std::size_t i = 0; i < kHighScoreCount; ++i) {
    THighScoreEntry& e = rec.highScores[i];
    const std::size_t at = kHighScores + i * kHighScoreEntrySize;
    // Each capacity argument must match its field's width in the layout, or neighbouring fields
    // would overlap.
    e.Name = LoadString<kHighScoreNameCapacity>(in, at + kEntryName);
    for (std::size_t r = 0; r < e.Reserved.size(); ++r) e.Reserved[r] = in[at + kEntryReserved + r];
    e.Score = TMaskedScore::FromRaw(LoadU32(in, at + kEntryScore));
  }
  rec.helpPageCount = in[kHelpPageCount];
  for (std::size_t r = 0; r < rec.reserved.size(); ++r) rec.reserved[r] = in[kReserved + r];
  return rec;
}

}  // namespace tw
