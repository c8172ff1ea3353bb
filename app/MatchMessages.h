#pragma once
// The receiving side of a match: what a message from another member does to this copy of the
// game. Every message is untrusted: one that is malformed, names nothing that exists, carries a
// value outside its range or comes at a moment when it cannot apply is dropped whole, so a
// peer can neither crash this copy nor bend its state out of shape.
#include <cstdint>
#include <span>

namespace tw {

class TForm1;
class TMatchLink;

// Applies the message `bytes` that the member `fromPeerId` sent to the game `form`; answers go
// out through `link`, which also holds the request still waiting for its answer.
void ReceiveMatchMessage(TForm1& form, TMatchLink& link, std::uint32_t fromPeerId,
                         std::span<const std::uint8_t> bytes);

}  // namespace tw
