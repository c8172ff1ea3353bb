// Every datagram from a STUN or TURN server, or from anyone pretending to be one, is untrusted:
// the decoders must refuse anything malformed without reading out of bounds, and what they
// accept must encode back to something that decodes the same way.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "net/StunMessage.h"
#include "net/TurnChannelData.h"

namespace {

bool SameContent(const tw::StunMessage& a, const tw::StunMessage& b) {
  return a.method == b.method && a.kind == b.kind && a.transaction == b.transaction && a.username == b.username &&
         a.realm == b.realm && a.nonce == b.nonce && a.software == b.software && a.error == b.error &&
         a.xorMapped == b.xorMapped && a.mapped == b.mapped && a.xorRelayed == b.xorRelayed &&
         a.xorPeer == b.xorPeer && a.requestedTransport == b.requestedTransport && a.lifetime == b.lifetime &&
         a.channel == b.channel && a.data == b.data && a.dontFragment == b.dontFragment;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  const std::array<std::uint8_t, 16> key{1, 2, 3};

  if (const auto message = tw::DecodeStun(bytes)) {
    (void)tw::StunIntegrityMatches(bytes, *message, key);
    const auto reencoded = tw::EncodeStun(*message, key, true);
    const auto again = tw::DecodeStun(reencoded);
    if (!again || !SameContent(*message, *again) || !again->hasFingerprint || !again->unknownRequired.empty() ||
        !tw::StunIntegrityMatches(reencoded, *again, key))
      std::abort();
  }
  if (const auto frame = tw::DecodeChannelData(bytes)) {
    const auto again = tw::DecodeChannelData(tw::EncodeChannelData(frame->channel, frame->data));
    if (!again || again->channel != frame->channel || again->data != frame->data) std::abort();
  }
  return 0;
}
