#pragma once
// StunHashes: the three digests STUN and TURN need: CRC-32 for FINGERPRINT, HMAC-SHA1 for
// MESSAGE-INTEGRITY and MD5 for the long-term key (the last two from nettle).
#include <array>
#include <cstdint>
#include <span>

namespace tw {

// CRC-32 as in ISO 3309 / zlib (reflected, polynomial 0xEDB88320, inverted in and out).
std::uint32_t Crc32(std::span<const std::uint8_t> bytes);

std::array<std::uint8_t, 20> HmacSha1(std::span<const std::uint8_t> key,
                                      std::span<const std::uint8_t> message);

std::array<std::uint8_t, 16> Md5(std::span<const std::uint8_t> bytes);

}  // namespace tw
