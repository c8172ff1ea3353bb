// Wire format (RFC 5766 section 11.4, RFC 8656 section 12.4); numbers big-endian:
//   u16 channel number   0x4000..0x7FFF
//   u16 length           bytes of application data that follow
//   data
//   0..3 bytes of padding to a multiple of 4: always sent over UDP; a datagram may also end
//   right after the data. Nothing else may follow.
#include "net/TurnChannelData.h"

#include <stdexcept>

namespace tw {

TurnPacketKind ClassifyTurnPacket(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return TurnPacketKind::Other;
  switch (bytes[0] >> 6) {
    case 0: return TurnPacketKind::Stun;
    case 1: return TurnPacketKind::ChannelData;
    default: return TurnPacketKind::Other;
  }
}

std::vector<std::uint8_t> EncodeChannelData(std::uint16_t channel, std::span<const std::uint8_t> data) {
  if (channel < 0x4000 || channel > 0x7FFF) throw std::invalid_argument("channel number outside 0x4000..0x7FFF");
  if (data.size() > 0xFFFF) throw std::invalid_argument("ChannelData too long");
  std::vector<std::uint8_t> out;
  out.reserve(4 + data.size() + 3);
  out.push_back(std::uint8_t(channel >> 8));
  out.push_back(std::uint8_t(channel));
  out.push_back(std::uint8_t(data.size() >> 8));
  out.push_back(std::uint8_t(data.size()));
  out.insert(out.end(), data.begin(), data.end());
  while (out.size() % 4 != 0) out.push_back(0);
  return out;
}

std::optional<TurnChannelData> DecodeChannelData(std::span<const std::uint8_t> bytes, std::string* why) {
  auto refuse = [why](const char* reason) -> std::optional<TurnChannelData> {
    if (why) *why = reason;
    return std::nullopt;
  };
  if (bytes.size() < 4) return refuse("shorter than a ChannelData header");
  const std::uint16_t channel = std::uint16_t(bytes[0] << 8 | bytes[1]);
  if (channel < 0x4000 || channel > 0x7FFF) return refuse("channel number outside 0x4000..0x7FFF");
  const std::size_t length = std::size_t(bytes[2]) << 8 | bytes[3];
  const std::size_t padded = (length + 3) & ~std::size_t(3);
  if (bytes.size() < 4 + length) return refuse("ChannelData shorter than its length");
  if (bytes.size() != 4 + length && bytes.size() != 4 + padded) return refuse("bytes after the ChannelData");
  return TurnChannelData{channel, std::vector<std::uint8_t>(bytes.begin() + 4, bytes.begin() + 4 + std::ptrdiff_t(length))};
}

}  // namespace tw
