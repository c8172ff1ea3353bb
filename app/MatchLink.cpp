/*
 * TMatchLink carries the match's messages over an open TDXPlay session. Each Send call encodes its
 * values with matchwire and broadcasts them to the other members, adds to sentBytes, and stores
 * the code in lastRequest when it is a request rather than a reply. Member lookups give an empty
 * name or 0 when the session is closed or the member is unknown. The join handshake runs in order:
 * SendHello lists the members already present, TakeHelloAnswer strikes off each one that answers,
 * and HelloPending reports whether any listed member who is still present has not yet answered.
 */
#include "app/MatchLink.h"

#include "net/DXPlay.h"
#include "net/MatchWire.h"

namespace tw {

std::string FishSpawnText(std::uint8_t id, std::uint8_t species, std::uint16_t y, std::int8_t speed) {
  return "fish " + std::to_string(id) + ": species " + std::to_string(species) + ", y " + std::to_string(y) +
         ", speed " + std::to_string(speed);
}

TMatchLink::TMatchLink(TDXPlay& play, const TLog& log) : play_(play), log_(log) {}

bool TMatchLink::SessionOpen() const { return play_.Opened(); }

bool TMatchLink::IsHost() const { return play_.Opened() && play_.IsHost(); }

std::string TMatchLink::MemberName(int index) const {
  const TDXPlayPlayers& members = play_.Players();
  return index >= 0 && index < members.Count() ? members[index].Name() : std::string();
}

std::string TMatchLink::MemberNameOf(std::uint32_t peerId) const {
  const TDXPlayPlayers& members = play_.Players();
  const int index = members.IndexOf(peerId);
  return index >= 0 ? members[index].Name() : std::string();
}

bool TMatchLink::HasMember(std::uint32_t peerId) const {
  return play_.Opened() && play_.Players().IndexOf(peerId) >= 0;
}

std::uint32_t TMatchLink::LocalId() const {
  // The count check keeps LocalPlayer from being asked for on an empty member list.
  return play_.Opened() && play_.Players().Count() > 0 ? play_.LocalPlayer().ID() : 0;
}

std::uint32_t TMatchLink::HostId() const { return play_.HostID(); }

void TMatchLink::FishSpawn(std::uint8_t id, std::uint8_t species, std::uint16_t y, std::int8_t speed) {
  // The speed travels as a signed 32-bit value: its sign is the fish's direction.
  SendLong(matchwire::code::FishSpawn, id, species, y, std::uint32_t(std::int32_t(speed)));
  if (play_.Opened()) log_.Debug("match", FishSpawnText(id, species, y, speed));
}

void TMatchLink::FishHooked(std::uint8_t id) { SendShort(matchwire::code::FishHooked, id); }

void TMatchLink::ObjectSpawn(std::uint8_t id, std::uint8_t kind, std::int8_t speed, std::uint16_t pos) {
  // The speed is sign-extended the same way as in FishSpawn: -3 travels as 0xFFFFFFFD.
  SendLong(matchwire::code::ObjectSpawn, id, kind, pos, std::uint32_t(std::int32_t(speed)));
}

void TMatchLink::ObjectHooked(std::uint8_t id) { SendShort(matchwire::code::ObjectHooked, id); }

void TMatchLink::PlayerPosition(std::int16_t x, std::int16_t hookY) {
  // Only the bits are kept: an x of -1 goes out as 65535.
  SendPosition(std::uint16_t(x), std::uint16_t(hookY));
}

void TMatchLink::CloseSession() { play_.CloseSession(); }

void TMatchLink::SendShort(std::uint8_t code, std::uint8_t value) {
  const auto bytes = matchwire::EncodeShort(code, value);
  // A send refused by a closed session leaves lastRequest as it was.
  if (Broadcast(bytes.data(), int(bytes.size()))) Remember(code);
}

void TMatchLink::SendLong(std::uint8_t code, std::uint8_t a, std::uint8_t b, std::uint16_t c, std::uint32_t d) {
  const auto bytes = matchwire::EncodeLong(code, a, b, c, d);
  if (Broadcast(bytes.data(), int(bytes.size()))) Remember(code);
}

void TMatchLink::SendPosition(std::uint16_t x, std::uint16_t hookY) {
  const auto bytes = matchwire::EncodePosition(x, hookY);
  // Positions never change lastRequest, so a pending hello wait survives them.
  Broadcast(bytes.data(), int(bytes.size()));
}

void TMatchLink::SendShortTo(std::uint32_t peerId, std::uint8_t code, std::uint8_t value) {
  if (!HasMember(peerId)) return;
  const auto bytes = matchwire::EncodeShort(code, value);
  play_.SendToPlayers(peerId, bytes.data(), int(bytes.size()));
  // One recipient, so the bytes are counted once.
  sentBytes += bytes.size();
  Remember(code);
}

void TMatchLink::SendHello() {
  helloAwaited_.clear();
  const TDXPlayPlayers& members = play_.Players();
  // The list is taken from the members present at this moment; members who join later are not
  // awaited.
  for (int i = 1; i < members.Count(); ++i) helloAwaited_.push_back(members[i].ID());
  SendShort(matchwire::code::JoinHello, 1);
}

bool TMatchLink::TakeHelloAnswer(std::uint32_t peerId, std::uint8_t readyState) {
  // An id that is not in the list changes nothing.
  std::erase(helloAwaited_, peerId);
  // One member in a match is enough to know that the match runs.
  return readyState == 2 || !HelloPending();
}

bool TMatchLink::HelloPending() const {
  // Any later request replaces JoinHello, which ends the wait.
  if (lastRequest != matchwire::code::JoinHello) return false;
  for (std::uint32_t id : helloAwaited_)
    if (HasMember(id)) return true;
  return false;
}

bool TMatchLink::Broadcast(const std::uint8_t* bytes, int size) {
  if (!play_.Opened()) return false;
  play_.SendToPlayers(0, bytes, size);
  // Each member other than one is counted: a 6-byte message to a session of 3 adds 12.
  sentBytes += std::uint64_t(size) * std::uint64_t(play_.Players().Count() - 1);
  return true;
}

void TMatchLink::Remember(std::uint8_t code) {
  // Replies never overwrite the request they answer.
  if (code < matchwire::kFirstReplyCode) lastRequest = code;
}

}  // namespace tw
