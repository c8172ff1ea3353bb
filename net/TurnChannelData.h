#pragma once
// TurnChannelData: the short framing a TURN client and server use for a peer once a channel is
// bound to it, and how a datagram from the server is told apart from a STUN message. The wire
// format is described at the top of TurnChannelData.cpp.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tw {

enum class TurnPacketKind { Stun, ChannelData, Other };

// By the first two bits of the first byte: 00 STUN, 01 ChannelData, anything else neither.
TurnPacketKind ClassifyTurnPacket(std::span<const std::uint8_t> bytes);

struct TurnChannelData {
  std::uint16_t channel = 0;  // 0x4000..0x7FFF
  std::vector<std::uint8_t> data;
};

// The datagram for `data` on `channel`, padded to a multiple of 4 as over UDP. A channel outside
// 0x4000..0x7FFF or more than 65535 bytes throw std::invalid_argument.
std::vector<std::uint8_t> EncodeChannelData(std::uint16_t channel, std::span<const std::uint8_t> data);

// The ChannelData in one whole datagram, or nullopt with the reason in *why.
std::optional<TurnChannelData> DecodeChannelData(std::span<const std::uint8_t> bytes, std::string* why = nullptr);

}  // namespace tw
