/*
 * Builds CRC-32 from a lookup table computed at compile time, and wraps nettle's HMAC-SHA1 and MD5
 * so each runs over a whole span in one update and returns a fixed-size digest.
 */
#include "net/StunHashes.h"

#include <nettle/hmac.h>
#include <nettle/md5.h>

namespace tw {
namespace {

// Entry i holds the CRC remainder of byte i alone after eight shift steps, so Crc32 can fold in a
// whole byte with one lookup.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace

std::uint32_t Crc32(std::span<const std::uint8_t> bytes) {
  // Starting from all ones and inverting at the end means an empty span yields 0.
  std::uint32_t c = 0xFFFFFFFFu;
  for (const std::uint8_t b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::array<std::uint8_t, 20> HmacSha1(std::span<const std::uint8_t> key,
                                      std::span<const std::uint8_t> message) {
  hmac_sha1_ctx ctx;
  hmac_sha1_set_key(&ctx, key.size(), key.data());
  hmac_sha1_update(&ctx, message.size(), message.data());
  std::array<std::uint8_t, 20> digest{};
  hmac_sha1_digest(&ctx, digest.size(), digest.data());
  return digest;
}

std::array<std::uint8_t, 16> Md5(std::span<const std::uint8_t> bytes) {
  md5_ctx ctx;
  md5_init(&ctx);
  md5_update(&ctx, bytes.size(), bytes.data());
  std::array<std::uint8_t, 16> digest{};
  md5_digest(&ctx, digest.size(), digest.data());
  return digest;
}

}  // namespace tw
