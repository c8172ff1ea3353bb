// Every datagram and session packet from a peer is untrusted: the decoders must refuse
// anything malformed without reading out of bounds, and what they accept must encode back to
// something that decodes the same way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>

#include "net/DXPlayWire.h"

using namespace tw::dxwire;

namespace {

template <class Variant>
Bytes Reencode(const Variant& decoded) {
  return std::visit(
      [](const auto& m) -> Bytes {
        using M = std::decay_t<decltype(m)>;
        if constexpr (std::is_same_v<M, GameData>) return EncodeGameData(m.payload);
        else return Encode(m);
      },
      decoded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  if (auto d = DecodeDiscovery(bytes)) {
    const Bytes again = Reencode(*d);
    auto d2 = DecodeDiscovery(again);
    if (!d2 || d2->index() != d->index()) std::abort();
  }
  if (auto p = DecodePacket(bytes)) {
    const Bytes again = Reencode(*p);
    auto p2 = DecodePacket(again);
    if (!p2 || p2->index() != p->index()) std::abort();
  }
  return 0;
}
