// STUN and TURN messages: the published RFC 5769 samples byte for byte, each TURN message we
// send or expect through the encoder and back, and malformed datagrams the decoder must refuse.
#include "net/StunMessage.h"

#include <gtest/gtest.h>

#include "net/StunHashes.h"

#include <string>
#include <vector>

namespace tw::nettest {
namespace {

using Bytes = std::vector<std::uint8_t>;

// RFC 5769 2.1: Binding request, short-term credentials, SOFTWARE, PRIORITY, ICE-CONTROLLED,
// USERNAME (padded with spaces), MESSAGE-INTEGRITY, FINGERPRINT.
const Bytes kSampleRequest = {
    0x00, 0x01, 0x00, 0x58, 0x21, 0x12, 0xa4, 0x42, 0xb7, 0xe7, 0xa7, 0x01, 0xbc, 0x34, 0xd6, 0x86,
    0xfa, 0x87, 0xdf, 0xae, 0x80, 0x22, 0x00, 0x10, 0x53, 0x54, 0x55, 0x4e, 0x20, 0x74, 0x65, 0x73,
    0x74, 0x20, 0x63, 0x6c, 0x69, 0x65, 0x6e, 0x74, 0x00, 0x24, 0x00, 0x04, 0x6e, 0x00, 0x01, 0xff,
    0x80, 0x29, 0x00, 0x08, 0x93, 0x2f, 0xf9, 0xb1, 0x51, 0x26, 0x3b, 0x36, 0x00, 0x06, 0x00, 0x09,
    0x65, 0x76, 0x74, 0x6a, 0x3a, 0x68, 0x36, 0x76, 0x59, 0x20, 0x20, 0x20, 0x00, 0x08, 0x00, 0x14,
    0x9a, 0xea, 0xa7, 0x0c, 0xbf, 0xd8, 0xcb, 0x56, 0x78, 0x1e, 0xf2, 0xb5, 0xb2, 0xd3, 0xf2, 0x49,
    0xc1, 0xb5, 0x71, 0xa2, 0x80, 0x28, 0x00, 0x04, 0xe5, 0x7a, 0x3b, 0xcf};

// RFC 5769 2.2: Binding success with XOR-MAPPED-ADDRESS 192.0.2.1:32853.
const Bytes kSampleIpv4Response = {
    0x01, 0x01, 0x00, 0x3c, 0x21, 0x12, 0xa4, 0x42, 0xb7, 0xe7, 0xa7, 0x01, 0xbc, 0x34, 0xd6, 0x86,
    0xfa, 0x87, 0xdf, 0xae, 0x80, 0x22, 0x00, 0x0b, 0x74, 0x65, 0x73, 0x74, 0x20, 0x76, 0x65, 0x63,
    0x74, 0x6f, 0x72, 0x20, 0x00, 0x20, 0x00, 0x08, 0x00, 0x01, 0xa1, 0x47, 0xe1, 0x12, 0xa6, 0x43,
    0x00, 0x08, 0x00, 0x14, 0x2b, 0x91, 0xf5, 0x99, 0xfd, 0x9e, 0x90, 0xc3, 0x8c, 0x74, 0x89, 0xf9,
    0x2a, 0xf9, 0xba, 0x53, 0xf0, 0x6b, 0xe7, 0xd7, 0x80, 0x28, 0x00, 0x04, 0xc0, 0x7d, 0x4c, 0x96};

// RFC 5769 2.3: the same with an IPv6 address, which we do not speak.
const Bytes kSampleIpv6Response = {
    0x01, 0x01, 0x00, 0x48, 0x21, 0x12, 0xa4, 0x42, 0xb7, 0xe7, 0xa7, 0x01, 0xbc, 0x34, 0xd6, 0x86,
    0xfa, 0x87, 0xdf, 0xae, 0x80, 0x22, 0x00, 0x0b, 0x74, 0x65, 0x73, 0x74, 0x20, 0x76, 0x65, 0x63,
    0x74, 0x6f, 0x72, 0x20, 0x00, 0x20, 0x00, 0x14, 0x00, 0x02, 0xa1, 0x47, 0x01, 0x13, 0xa9, 0xfa,
    0xa5, 0xd3, 0xf1, 0x79, 0xbc, 0x25, 0xf4, 0xb5, 0xbe, 0xd2, 0xb9, 0xd9, 0x00, 0x08, 0x00, 0x14,
    0xa3, 0x82, 0x95, 0x4e, 0x4b, 0xe6, 0x7b, 0xf1, 0x17, 0x84, 0xc9, 0x7c, 0x82, 0x92, 0xc2, 0x75,
    0xbf, 0xe3, 0xed, 0x41, 0x80, 0x28, 0x00, 0x04, 0xc8, 0xfb, 0x0b, 0x4c};

// RFC 5769 2.4: Binding request with long-term credentials (USERNAME, NONCE, REALM,
// MESSAGE-INTEGRITY; no FINGERPRINT).
const Bytes kSampleLongTermRequest = {
    0x00, 0x01, 0x00, 0x60, 0x21, 0x12, 0xa4, 0x42, 0x78, 0xad, 0x34, 0x33, 0xc6, 0xad, 0x72, 0xc0,
    0x29, 0xda, 0x41, 0x2e, 0x00, 0x06, 0x00, 0x12, 0xe3, 0x83, 0x9e, 0xe3, 0x83, 0x88, 0xe3, 0x83,
    0xaa, 0xe3, 0x83, 0x83, 0xe3, 0x82, 0xaf, 0xe3, 0x82, 0xb9, 0x00, 0x00, 0x00, 0x15, 0x00, 0x1c,
    0x66, 0x2f, 0x2f, 0x34, 0x39, 0x39, 0x6b, 0x39, 0x35, 0x34, 0x64, 0x36, 0x4f, 0x4c, 0x33, 0x34,
    0x6f, 0x4c, 0x39, 0x46, 0x53, 0x54, 0x76, 0x79, 0x36, 0x34, 0x73, 0x41, 0x00, 0x14, 0x00, 0x0b,
    0x65, 0x78, 0x61, 0x6d, 0x70, 0x6c, 0x65, 0x2e, 0x6f, 0x72, 0x67, 0x00, 0x00, 0x08, 0x00, 0x14,
    0xf6, 0x70, 0x24, 0x65, 0x6d, 0xd6, 0x4a, 0x3e, 0x02, 0xb8, 0xe0, 0x71, 0x2e, 0x85, 0xc9, 0xa2,
    0x8c, 0xa8, 0x96, 0x66};

// The short-term password is used as the HMAC key just as it is, while the long-term values below
// become a key only through StunLongTermKey, so the two kinds of sample are checked in different
// ways.
const std::string kShortTermPassword = "VOgYmcXo6WrTqBz/QlBxDz";
const std::string kLongTermUser = "\xe3\x83\x9e\xe3\x83\x88\xe3\x83\xaa\xe3\x83\x83\xe3\x82\xaf\xe3\x82\xb9";
const std::string kLongTermRealm = "example.org";
const std::string kLongTermPassword = "TheMatrIX";  // after SASLprep, as the RFC gives it
const std::string kLongTermNonce = "f//499k954d6OL34oL9FSTvy64sA";

// Lets the integrity calls read the string's characters as unsigned bytes without a copy; the span
// is only valid while the string lives, so every use passes it straight into a call.
std::span<const std::uint8_t> AsBytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Packs four octets into a host-order 32-bit address with the first octet highest: Ip(192, 0, 2,
// 1, 32853) gives ip 0xC0000201 and port 32853, the form the decoder reports.
StunAddress Ip(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, std::uint16_t port) {
  return {std::uint32_t(a) << 24 | std::uint32_t(b) << 16 | std::uint32_t(c) << 8 | d, port};
}

// Decodes the three usable samples, checks their HMACs with the right key and with a wrong one,
// then shows that a changed byte and an IPv6 address are each caught.
TEST(StunMessage, PublishedSamplesDecodeAndTheirIntegrityChecks) {
  std::string why;
  const auto request = DecodeStun(kSampleRequest, &why);
  ASSERT_TRUE(request) << why;
  EXPECT_EQ(request->method, StunMethod::Binding);
  EXPECT_EQ(request->kind, StunClass::Request);
  EXPECT_EQ(request->username, "evtj:h6vY");
  EXPECT_EQ(request->software, "STUN test client");
  // The decoder lists required attribute types it does not know instead of refusing the message,
  // so the sample still decodes and the caller sees what was skipped.
  EXPECT_EQ(request->unknownRequired, std::vector<std::uint16_t>{0x0024});  // PRIORITY (ICE)
  EXPECT_TRUE(request->hasFingerprint);
  EXPECT_TRUE(StunIntegrityMatches(kSampleRequest, *request, AsBytes(kShortTermPassword)));
  // This password differs from the right one only in the case of its last letter, and that alone
  // must make the HMAC fail.
  EXPECT_FALSE(StunIntegrityMatches(kSampleRequest, *request, AsBytes("VOkJxbRl1RmTxUk/WvJxBT")));

  const auto response = DecodeStun(kSampleIpv4Response, &why);
  ASSERT_TRUE(response) << why;
  EXPECT_EQ(response->kind, StunClass::Success);
  // Both samples carry the same transaction ID, so this equality shows the 12 ID bytes are read
  // the same way in a request and in a response.
  EXPECT_EQ(response->transaction, request->transaction);
  EXPECT_EQ(response->xorMapped, Ip(192, 0, 2, 1, 32853));
  EXPECT_EQ(response->software, "test vector");
  EXPECT_TRUE(StunIntegrityMatches(kSampleIpv4Response, *response, AsBytes(kShortTermPassword)));

  const auto longTerm = DecodeStun(kSampleLongTermRequest, &why);
  ASSERT_TRUE(longTerm) << why;
  EXPECT_EQ(longTerm->username, kLongTermUser);
  EXPECT_EQ(longTerm->realm, kLongTermRealm);
  EXPECT_EQ(longTerm->nonce, kLongTermNonce);
  EXPECT_FALSE(longTerm->hasFingerprint);
  // The key is derived from user, realm and password together; the check two lines down shows that
  // the bare password does not work as the key.
  const auto key = StunLongTermKey(kLongTermUser, kLongTermRealm, kLongTermPassword);
  EXPECT_TRUE(StunIntegrityMatches(kSampleLongTermRequest, *longTerm, key));
  EXPECT_FALSE(StunIntegrityMatches(kSampleLongTermRequest, *longTerm, AsBytes(kLongTermPassword)));

  // A byte changed under the integrity (in the realm) is caught by it.
  Bytes tampered = kSampleLongTermRequest;
  tampered[84] ^= 0x20;
  // Flipping one bit inside the realm still leaves a well-formed message, so decoding has to
  // succeed and only the integrity check may refuse it.
  const auto decodedTampered = DecodeStun(tampered);
  ASSERT_TRUE(decodedTampered);
  EXPECT_FALSE(StunIntegrityMatches(tampered, *decodedTampered, key));

  // An IPv6 mapped address makes the whole message refused rather than just leaving the field
  // empty, and the reason has to name IPv6.
  EXPECT_FALSE(DecodeStun(kSampleIpv6Response, &why));
  EXPECT_NE(why.find("IPv6"), std::string::npos) << why;
}

// Encoding must give back the sample byte for byte, which fixes the attribute order its comment
// lists, the padding of each value, and that the two-argument call adds no FINGERPRINT.
TEST(StunMessage, LongTermSampleIsEncodedByteForByte) {
  StunMessage m;
  m.method = StunMethod::Binding;
  m.kind = StunClass::Request;
  // Bytes 8 to 19 of the sample are its transaction ID (after 2 type, 2 length and 4 cookie
  // bytes); they are copied so the encoder writes the same ID.
  std::copy(kSampleLongTermRequest.begin() + 8, kSampleLongTermRequest.begin() + 20, m.transaction.begin());
  m.username = kLongTermUser;
  m.nonce = kLongTermNonce;
  m.realm = kLongTermRealm;
  EXPECT_EQ(EncodeStun(m, StunLongTermKey(kLongTermUser, kLongTermRealm, kLongTermPassword)),
            kSampleLongTermRequest);
}

// Each message is encoded, its first two bytes are checked against the expected wire type, and
// every field is compared after decoding; signed cases must also carry a matching HMAC and a
// FINGERPRINT.
TEST(StunMessage, TurnMessagesGoThroughTheEncoderAndBack) {
  // Every signed case uses this one key, and so do the unsigned ones in the final integrity check,
  // where they must fail because they carry no MESSAGE-INTEGRITY.
  const auto key = StunLongTermKey("1700000000:fisher", "tarnwick", "secret");
  const StunAddress relayed = Ip(203, 0, 113, 9, 49152), mapped = Ip(198, 51, 100, 7, 61000),
                    peer = Ip(192, 0, 2, 44, 29741);
  const Bytes payload = {1, 2, 3, 4, 5};

  // Each case gets a fresh random transaction ID, so the round trip checks that the ID is carried
  // over and not merely that it equals some constant.
  auto make = [](StunMethod method, StunClass kind, auto fill) {
    StunMessage m;
    m.method = method;
    m.kind = kind;
    m.transaction = NewStunTransactionId();
    fill(m);
    return m;
  };
  auto credentials = [](StunMessage& m) {
    m.username = "1700000000:fisher";
    m.realm = "tarnwick";
    m.nonce = "6f0c2a9b";
  };
  // type is what the first two bytes of the encoding must be, which ties the method and class
  // given to the encoder to their combined value on the wire.
  struct Case {
    std::uint16_t type;  // on the wire
    StunMessage message;
    bool signedAndFingerprinted;
  };
  const Case cases[] = {
      {0x0001, make(StunMethod::Binding, StunClass::Request, [](StunMessage&) {}), false},
      {0x0101, make(StunMethod::Binding, StunClass::Success, [&](StunMessage& m) {
         m.xorMapped = mapped;
         m.mapped = mapped;
       }), false},
      {0x0003, make(StunMethod::Allocate, StunClass::Request, [](StunMessage& m) {
         m.requestedTransport = kTurnTransportUdp;
         m.dontFragment = true;
       }), false},
      {0x0113, make(StunMethod::Allocate, StunClass::Error, [](StunMessage& m) {
         // A 401 error carries realm and nonce but is encoded unsigned, so its realm and nonce
         // have to round-trip without any key.
         m.error = StunErrorCode{401, "Unauthorized"};
         m.realm = "tarnwick";
         m.nonce = "6f0c2a9b";
       }), false},
      {0x0003, make(StunMethod::Allocate, StunClass::Request, [&](StunMessage& m) {
         credentials(m);
         m.requestedTransport = kTurnTransportUdp;
         m.lifetime = 600;
       }), true},
      {0x0103, make(StunMethod::Allocate, StunClass::Success, [&](StunMessage& m) {
         m.xorRelayed = relayed;
         m.xorMapped = mapped;
         m.lifetime = 600;
       }), true},
      {0x0004, make(StunMethod::Refresh, StunClass::Request, [&](StunMessage& m) {
         credentials(m);
         // A lifetime of 0 must come back as a set value of 0, distinct from a message that has no
         // LIFETIME at all.
         m.lifetime = 0;
       }), true},
      {0x0114, make(StunMethod::Refresh, StunClass::Error, [](StunMessage& m) {
         m.error = StunErrorCode{438, "Stale Nonce"};
         m.nonce = "7a11";
       }), false},
      {0x0008, make(StunMethod::CreatePermission, StunClass::Request, [&](StunMessage& m) {
         credentials(m);
         m.xorPeer = peer;
       }), true},
      {0x0009, make(StunMethod::ChannelBind, StunClass::Request, [&](StunMessage& m) {
         credentials(m);
         m.xorPeer = peer;
         // 0x4000 is the lowest channel the encoder takes; the next test refuses 0x3FFF.
         m.channel = 0x4000;
       }), true},
      {0x0109, make(StunMethod::ChannelBind, StunClass::Success, [](StunMessage&) {}), true},
      {0x0016, make(StunMethod::Send, StunClass::Indication, [&](StunMessage& m) {
         m.xorPeer = peer;
         m.data = payload;
       }), false},
      {0x0017, make(StunMethod::Data, StunClass::Indication, [&](StunMessage& m) {
         m.xorPeer = peer;
         m.data = Bytes{};  // empty data still counts as data
       }), false},
  };
  for (const Case& c : cases) {
    // Failures are labelled with the wire type; two cases share 0x0003, so for those the trace
    // alone does not tell which one failed.
    SCOPED_TRACE(c.type);
    const StunMessage& m = c.message;
    // Signed cases get MESSAGE-INTEGRITY and a FINGERPRINT from the three-argument call; the rest
    // are encoded with no key at all.
    const Bytes bytes = c.signedAndFingerprinted ? EncodeStun(m, key, true) : EncodeStun(m);
    // Every attribute is padded to 4 bytes after a 20-byte header, so any correct encoding is a
    // multiple of 4 long.
    ASSERT_EQ(bytes.size() % 4, 0u);
    // The message type is read big-endian from the first two bytes.
    EXPECT_EQ(bytes[0] << 8 | bytes[1], c.type);
    std::string why;
    const auto back = DecodeStun(bytes, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->method, m.method);
    EXPECT_EQ(back->kind, m.kind);
    EXPECT_EQ(back->transaction, m.transaction);
    EXPECT_EQ(back->username, m.username);
    EXPECT_EQ(back->realm, m.realm);
    EXPECT_EQ(back->nonce, m.nonce);
    EXPECT_EQ(back->error, m.error);
    EXPECT_EQ(back->xorMapped, m.xorMapped);
    EXPECT_EQ(back->mapped, m.mapped);
    EXPECT_EQ(back->xorRelayed, m.xorRelayed);
    EXPECT_EQ(back->xorPeer, m.xorPeer);
    EXPECT_EQ(back->requestedTransport, m.requestedTransport);
    EXPECT_EQ(back->lifetime, m.lifetime);
    EXPECT_EQ(back->channel, m.channel);
    EXPECT_EQ(back->data, m.data);
    EXPECT_EQ(back->dontFragment, m.dontFragment);
    // Every attribute the encoder writes must be one the decoder knows, or it would show up in
    // this list.
    EXPECT_TRUE(back->unknownRequired.empty());
    EXPECT_EQ(back->hasFingerprint, c.signedAndFingerprinted);
    // Unsigned cases expect false here, so the check also shows that a message with no
    // MESSAGE-INTEGRITY never passes.
    EXPECT_EQ(StunIntegrityMatches(bytes, *back, key), c.signedAndFingerprinted);
  }
}

// Takes head by value, appends tail to it and returns it, so each call builds a new vector and
// neither argument is changed.
Bytes Concat(Bytes head, const Bytes& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// Builds a datagram from a message type and raw attribute bytes; the header's length is that
// of the attributes unless given.
Bytes Datagram(std::uint16_t type, const Bytes& attributes, int length = -1) {
  // length lets a case put a false length in the header: Datagram(0x0001, {0, 0, 0, 0}, 0)
  // declares 0 attribute bytes but carries 4 of them.
  const std::size_t n = length < 0 ? attributes.size() : std::size_t(length);
  // The header is the type and the length, both big-endian, then the magic cookie, then a fixed
  // transaction ID of 1 to 12.
  Bytes out = {std::uint8_t(type >> 8), std::uint8_t(type), std::uint8_t(n >> 8), std::uint8_t(n),
               0x21, 0x12, 0xA4, 0x42, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  out.insert(out.end(), attributes.begin(), attributes.end());
  return out;
}

// Each datagram must be refused with a reason; only one thing is wrong with each of the built
// datagrams.
TEST(StunMessage, MalformedDatagramsAreRefused) {
  Bytes badFingerprint = kSampleIpv4Response;
  // Flipping the last byte changes the FINGERPRINT value itself, while the bytes it covers stay as
  // they were.
  badFingerprint.back() ^= 1;
  Bytes bitFlipBeforeFingerprint = kSampleIpv4Response;
  bitFlipBeforeFingerprint[30] ^= 1;  // inside SOFTWARE
  // A right FINGERPRINT followed by an empty SOFTWARE.
  Bytes afterFingerprint = Datagram(0x0001, {0x80, 0x28, 0, 4, 0, 0, 0, 0, 0x80, 0x22, 0, 0});
  // The FINGERPRINT value is computed here over the 20 header bytes that come before it, so it is
  // right, and only the SOFTWARE after it can cause the refusal.
  const std::uint32_t crc = Crc32(std::span(afterFingerprint).first(20)) ^ 0x5354554E;
  // Writes the value big-endian into bytes 24 to 27, which come right after the FINGERPRINT's own
  // 4-byte attribute header at offset 20.
  for (int i = 0; i < 4; ++i) afterFingerprint[24 + i] = std::uint8_t(crc >> (24 - 8 * i));
  Bytes wrongCookie = kSampleIpv4Response;
  // Byte 4 is the first byte of the magic cookie.
  wrongCookie[4] = 0x22;
  // The USERNAME case declares 513 bytes, and 513 rounded up to a multiple of 4 is 516, so the
  // padding is exact and only the size limit can cause the refusal.
  const Bytes longUser(516, 'u');

  struct Case {
    const char* name;
    Bytes bytes;
  };
  const Case cases[] = {
      {"empty", {}},
      {"header cut short", Bytes(kSampleRequest.begin(), kSampleRequest.begin() + 19)},
      {"datagram cut short", Bytes(kSampleRequest.begin(), kSampleRequest.end() - 4)},
      {"bytes beyond the length", Datagram(0x0001, {0, 0, 0, 0}, 0)},
      {"length not a multiple of 4", Datagram(0x0001, {0x80, 0x22, 0, 1, 'x', 0}, 6)},
      {"top bits set (ChannelData)", Datagram(0x4001, {})},
      {"wrong magic cookie", wrongCookie},
      {"unknown method", Datagram(0x000A, {})},
      {"Send as a request", Datagram(0x0006, {})},
      {"Data as a success", Datagram(0x0107, {})},
      {"attribute runs past the end", Datagram(0x0001, {0x80, 0x22, 0x00, 0x05, 'a', 'b', 'c', 'd'})},
      {"attribute padding missing at the end", Datagram(0x0001, {0x80, 0x22, 0x00, 0x01, 'a', 0, 0, 0, 0x80, 0x22, 0x00, 0x01})},
      {"wrong FINGERPRINT", badFingerprint},
      {"bit flipped under FINGERPRINT", bitFlipBeforeFingerprint},
      {"attribute after FINGERPRINT", afterFingerprint},
      {"FINGERPRINT of 8 bytes", Datagram(0x0001, {0x80, 0x28, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0})},
      {"MESSAGE-INTEGRITY of 16 bytes", Datagram(0x0001, Concat({0x00, 0x08, 0, 16}, Bytes(16, 0)))},
      {"XOR-MAPPED-ADDRESS of 4 bytes", Datagram(0x0101, {0x00, 0x20, 0, 4, 0, 1, 0, 0})},
      {"XOR-MAPPED-ADDRESS family 3", Datagram(0x0101, {0x00, 0x20, 0, 8, 0, 3, 0, 0, 1, 2, 3, 4})},
      {"MAPPED-ADDRESS IPv6", Datagram(0x0101, Concat({0x00, 0x01, 0, 20, 0, 2, 0, 0}, Bytes(16, 1)))},
      {"XOR-RELAYED-ADDRESS of 12 bytes", Datagram(0x0103, Concat({0x00, 0x16, 0, 12, 0, 1, 0, 0}, Bytes(8, 1)))},
      {"LIFETIME of 2 bytes", Datagram(0x0003, {0x00, 0x0D, 0, 2, 0, 1, 0, 0})},
      {"REQUESTED-TRANSPORT of 1 byte", Datagram(0x0003, {0x00, 0x19, 0, 1, 17, 0, 0, 0})},
      {"DONT-FRAGMENT with a value", Datagram(0x0003, {0x00, 0x1A, 0, 4, 0, 0, 0, 0})},
      {"channel 0x3FFF", Datagram(0x0009, {0x00, 0x0C, 0, 4, 0x3F, 0xFF, 0, 0})},
      {"channel 0x8000", Datagram(0x0009, {0x00, 0x0C, 0, 4, 0x80, 0x00, 0, 0})},
      {"ERROR-CODE class 7", Datagram(0x0113, {0x00, 0x09, 0, 4, 0, 0, 7, 0})},
      {"ERROR-CODE class 2", Datagram(0x0113, {0x00, 0x09, 0, 4, 0, 0, 2, 0})},
      {"ERROR-CODE number 100", Datagram(0x0113, {0x00, 0x09, 0, 4, 0, 0, 4, 100})},
      {"ERROR-CODE of 3 bytes", Datagram(0x0113, {0x00, 0x09, 0, 3, 0, 0, 4, 0})},
      {"USERNAME of 513 bytes", Datagram(0x0003, Concat({0x00, 0x06, 0x02, 0x01}, longUser))},
  };
  // A refusal must come with a reason, so a decoder that returns nothing and leaves why empty also
  // fails the test.
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(DecodeStun(c.bytes, &why)) << c.name;
    EXPECT_FALSE(why.empty()) << c.name;
  }
}

// Shows that a repeated attribute keeps its first value, that an unknown optional attribute is
// skipped, and that attributes placed after MESSAGE-INTEGRITY are dropped.
TEST(StunMessage, OnlyTheFirstOfRepeatsAndWhatTheIntegrityCoversIsBelieved) {
  // SOFTWARE, a second SOFTWARE (only the first counts), an unknown optional attribute,
  // MESSAGE-INTEGRITY, then a USERNAME and an XOR-PEER-ADDRESS that nobody signed.
  Bytes attributes = {0x80, 0x22, 0, 3, 'a', 'b', 'c', 0xEE, 0x80, 0x22, 0, 3, 'x', 'y', 'z', 0,
                      0xC0, 0x57, 0, 2, 9, 9, 0, 0, 0x00, 0x08, 0, 20};
  // Twenty filler bytes fill the MESSAGE-INTEGRITY value; decoding alone never checks it, so any
  // bytes will do here.
  attributes.resize(attributes.size() + 20, 0xAB);
  attributes.insert(attributes.end(), {0x00, 0x06, 0, 4, 'e', 'v', 'i', 'l', 0x00, 0x12, 0, 8, 0, 1, 0, 0, 1, 2, 3, 4});
  std::string why;
  const auto m = DecodeStun(Datagram(0x0101, attributes), &why);
  ASSERT_TRUE(m) << why;
  EXPECT_EQ(m->software, "abc");
  // The offset of MESSAGE-INTEGRITY is the 20-byte header plus 8 bytes for each of the three
  // attributes before it (4-byte header, value padded to 4): 20 + 24.
  EXPECT_EQ(m->integrityAt, 20u + 24u);
  // USERNAME and XOR-PEER-ADDRESS come after MESSAGE-INTEGRITY, so the decoder leaves both unset.
  EXPECT_FALSE(m->username);
  EXPECT_FALSE(m->xorPeer);
  // The unknown attribute is an optional one, so it is not listed with the required unknowns.
  EXPECT_TRUE(m->unknownRequired.empty());
}

TEST(StunMessage, EncoderRefusesValuesOverTheirBounds) {
  // Each case starts as a ChannelBind message and changes one field, so whatever is refused comes
  // from that one change.
  auto with = [](auto fill) {
    StunMessage m;
    m.method = StunMethod::ChannelBind;
    fill(m);
    return m;
  };
  const StunMessage cases[] = {
      with([](StunMessage& m) { m.channel = 0x3FFF; }),
      with([](StunMessage& m) { m.channel = 0x8000; }),
      with([](StunMessage& m) { m.error = StunErrorCode{299, ""}; }),
      with([](StunMessage& m) { m.error = StunErrorCode{700, ""}; }),
      with([](StunMessage& m) { m.username = std::string(513, 'u'); }),
      with([](StunMessage& m) { m.nonce = std::string(764, 'n'); }),
      with([](StunMessage& m) { m.method = StunMethod::Send; }),  // a Send request
      with([](StunMessage& m) { m.data = Bytes(0xFFFF, 0); }),  // the message outgrows its length field
  };
  // Every case must throw invalid_argument even with no key, so the bounds are checked before any
  // signing happens.
  for (const StunMessage& m : cases) EXPECT_THROW(EncodeStun(m), std::invalid_argument);
}

}  // namespace
}  // namespace tw::nettest
