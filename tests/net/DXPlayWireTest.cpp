// Byte-exact checks of every datagram and packet the transport sends, and of the decoders'
// refusal of anything that is not exactly well formed.
#include "net/DXPlayWire.h"

#include <gtest/gtest.h>

#include <random>

namespace tw::dxwire {
namespace {

// Joins byte vectors in the order given, so each expected encoding below can be written as the
// fields it is made of, in wire order.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Builds a string field as the encoders are expected to write it: one length byte, then the
// characters with no terminator, so "Lake" becomes {4, 'L', 'a', 'k', 'e'}.
Bytes Str(const std::string& s) {
  Bytes out;
  out.push_back(static_cast<std::uint8_t>(s.size()));
  for (char c : s) out.push_back(static_cast<std::uint8_t>(c));
  return out;
}

const std::string kApp = "{D32OR6U6-V98A-42VA-833Z-054165599ERO}";
// Sixteen distinct bytes, so a reordered or shifted instance field shows up as a mismatch.
const InstanceId kInstance{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const Bytes kInstanceBytes(kInstance.begin(), kInstance.end());
// Every discovery datagram starts the same way: the four magic bytes, a version byte at offset 4
// (1), a kind byte at offset 5 (1 query, 2 reply, 3 relay), then the application identifier as a
// length-prefixed string.
const Bytes kHeaderQuery = Cat({{'T', 'W', 'N', 'K', 1, 1}, Str(kApp)});
const Bytes kHeaderReply = Cat({{'T', 'W', 'N', 'K', 1, 2}, Str(kApp)});
const Bytes kHeaderRelay = Cat({{'T', 'W', 'N', 'K', 1, 3}, Str(kApp)});

// A query is padded with zeros to its fixed size.
Bytes Padded(Bytes b) {
  // Fills with zero bytes up to kQuerySize; the decoder refuses a query of any other length or
  // with any nonzero padding byte.
  b.resize(kQuerySize, 0);
  return b;
}

SearchReply SampleReply() {
  // The nonce is 0x11223344, the game port is 29741 (0x742D), and there are 3 members of at most
  // 6; the byte-exact checks below spell out each of these.
  return {kApp, 0x11223344, kInstance, 29741, 3, 6, "Lake"};
}

Welcome SampleWelcome() {
  // The joiner's id 0xA1B2C3D4, a 4-byte field of 7 and a maximum of 6, then two entries; two
  // entries under a maximum of 6 leave the room the decoder demands.
  return {0xA1B2C3D4, 7, 6,
          {{0x01020304, 0, {0, 0, 0, 0}, 29741, "Host"},
           {0x0A0B0C0D, 2, {192, 168, 1, 20}, 40000, "Anna"}}};
}

TEST(DXPlayWire, DiscoveryDatagramsAreByteExact) {
  // A query is the header, the nonce little-endian (0x11223344 gives 44 33 22 11) and a flags byte
  // whose bit 0 is set when relay is true, then zeros up to kQuerySize.
  EXPECT_EQ(Encode(SearchQuery{kApp, 0x11223344, true}),
            Padded(Cat({kHeaderQuery, {0x44, 0x33, 0x22, 0x11, 0x01}})));
  EXPECT_EQ(Encode(SearchQuery{kApp, 1, false}), Padded(Cat({kHeaderQuery, {1, 0, 0, 0, 0}})));
  // No reply, not even the largest, outgrows a query.
  SearchReply largest = SampleReply();
  largest.appId = std::string(kMaxAppId, 'a');
  largest.sessionName = std::string(kMaxName, 'b');
  // The largest reply has both strings at their maximum lengths, and it must still stay within 63%
  // of a query (integer division), not merely at or below the query's size.
  EXPECT_LE(Encode(largest).size(), kQuerySize * 63 / 100);
  // A relay is not padded: the nonce, the searcher's four address bytes in the order given, then
  // its port little-endian (0xBEEF gives EF BE).
  EXPECT_EQ(Encode(SearchRelay{kApp, 0x11223344, {10, 0, 0, 7}, 0xBEEF}),
            Cat({kHeaderRelay, {0x44, 0x33, 0x22, 0x11, 10, 0, 0, 7, 0xEF, 0xBE}}));
  // A reply carries the nonce, the 16 instance bytes, the game port little-endian (29741 = 0x742D
  // gives 2D 74), members, maxMembers, the name, and finally a flags byte.
  EXPECT_EQ(Encode(SampleReply()),
            Cat({kHeaderReply, {0x44, 0x33, 0x22, 0x11}, kInstanceBytes,
                 {0x2D, 0x74, 3, 6}, Str("Lake"), {0}}));
  SearchReply running = SampleReply();
  // Setting running changes only the final flags byte, from 0 to 1.
  running.running = true;
  EXPECT_EQ(Encode(running), Cat({kHeaderReply, {0x44, 0x33, 0x22, 0x11}, kInstanceBytes,
                                  {0x2D, 0x74, 3, 6}, Str("Lake"), {1}}));
}

TEST(DXPlayWire, DiscoveryDatagramsDecodeToWhatWasEncoded) {
  auto q = DecodeDiscovery(Encode(SearchQuery{kApp, 99, true}));
  ASSERT_TRUE(q && std::holds_alternative<SearchQuery>(*q));
  EXPECT_EQ(std::get<SearchQuery>(*q).nonce, 99u);
  EXPECT_TRUE(std::get<SearchQuery>(*q).relay);

  auto r = DecodeDiscovery(Encode(SearchRelay{kApp, 5, {127, 0, 0, 1}, 4000}));
  ASSERT_TRUE(r && std::holds_alternative<SearchRelay>(*r));
  EXPECT_EQ(std::get<SearchRelay>(*r).searcher, (Ipv4{127, 0, 0, 1}));
  EXPECT_EQ(std::get<SearchRelay>(*r).searcherPort, 4000);

  auto p = DecodeDiscovery(Encode(SampleReply()));
  ASSERT_TRUE(p && std::holds_alternative<SearchReply>(*p));
  const auto& reply = std::get<SearchReply>(*p);
  EXPECT_EQ(reply.appId, kApp);
  EXPECT_EQ(reply.instance, kInstance);
  EXPECT_EQ(reply.gamePort, 29741);
  EXPECT_EQ(reply.members, 3);
  EXPECT_EQ(reply.maxMembers, 6);
  EXPECT_EQ(reply.sessionName, "Lake");
  EXPECT_FALSE(reply.running);

  // The running flag travels; a reply that ends after the name (an earlier host) is read as a
  // session whose match has not begun.
  SearchReply running = SampleReply();
  running.running = true;
  auto pr = DecodeDiscovery(Encode(running));
  ASSERT_TRUE(pr && std::holds_alternative<SearchReply>(*pr));
  EXPECT_TRUE(std::get<SearchReply>(*pr).running);
  // Removing the flags byte leaves the shorter reply form, which still decodes, with running read
  // as false.
  Bytes earlier = Encode(running);
  earlier.pop_back();
  auto pe = DecodeDiscovery(earlier);
  ASSERT_TRUE(pe && std::holds_alternative<SearchReply>(*pe));
  EXPECT_FALSE(std::get<SearchReply>(*pe).running);
  EXPECT_EQ(std::get<SearchReply>(*pe).sessionName, "Lake");
}

TEST(DXPlayWire, SessionPacketsAreByteExact) {
  EXPECT_EQ(Encode(JoinRequest{kApp, kInstance, "Anna"}),
            Cat({{1, 2}, Str(kApp), kInstanceBytes, Str("Anna")}));
  EXPECT_EQ(Encode(SampleWelcome()),
            Cat({{2, 0xD4, 0xC3, 0xB2, 0xA1, 7, 0, 0, 0, 6, 2},
                 {0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0x2D, 0x74}, Str("Host"),
                 {0x0D, 0x0C, 0x0B, 0x0A, 2, 0, 0, 0, 192, 168, 1, 20, 0x40, 0x9C}, Str("Anna")}));
  EXPECT_EQ(Encode(Refuse{RefuseReason::Full}), (Bytes{3, 1}));
  EXPECT_EQ(Encode(Refuse{RefuseReason::NotHost}), (Bytes{3, 3}));
  EXPECT_EQ(Encode(Meet{kApp, kInstance, 0x01020304, 9, "Bo"}),
            Cat({{4, 2}, Str(kApp), kInstanceBytes, {4, 3, 2, 1, 9, 0, 0, 0}, Str("Bo")}));
  EXPECT_EQ(Encode(Met{}), (Bytes{5}));
  EXPECT_EQ(Encode(Admit{0x01020304, 9, "Bo"}), Cat({{7, 4, 3, 2, 1, 9, 0, 0, 0}, Str("Bo")}));
  const Bytes position{0x10, 0x01, 0xF4, 0x01};
  EXPECT_EQ(EncodeGameData(position), (Bytes{6, 0x10, 0x01, 0xF4, 0x01}));
}

TEST(DXPlayWire, SessionPacketsDecodeToWhatWasEncoded) {
  auto w = DecodePacket(Encode(SampleWelcome()));
  ASSERT_TRUE(w && std::holds_alternative<Welcome>(*w));
  const auto& welcome = std::get<Welcome>(*w);
  EXPECT_EQ(welcome.yourId, 0xA1B2C3D4u);
  ASSERT_EQ(welcome.members.size(), 2u);
  EXPECT_EQ(welcome.members[1].address, (Ipv4{192, 168, 1, 20}));
  EXPECT_EQ(welcome.members[1].port, 40000);
  EXPECT_EQ(welcome.members[1].name, "Anna");

  auto m = DecodePacket(Encode(Meet{kApp, kInstance, 77, 9, "Bo"}));
  ASSERT_TRUE(m && std::holds_alternative<Meet>(*m));
  EXPECT_EQ(std::get<Meet>(*m).id, 77u);
  EXPECT_EQ(std::get<Meet>(*m).seq, 9u);

  auto a = DecodePacket(Encode(Admit{77, 9, "Bo"}));
  ASSERT_TRUE(a && std::holds_alternative<Admit>(*a));
  EXPECT_EQ(std::get<Admit>(*a).id, 77u);
  EXPECT_EQ(std::get<Admit>(*a).seq, 9u);
  EXPECT_EQ(std::get<Admit>(*a).playerName, "Bo");

  const Bytes twelve{22, 0, 0, 0, 5, 0, 0, 0, 0x65, 0x16, 0, 0};
  const Bytes packet = EncodeGameData(twelve);
  auto d = DecodePacket(packet);
  ASSERT_TRUE(d && std::holds_alternative<GameData>(*d));
  const auto& payload = std::get<GameData>(*d).payload;
  EXPECT_EQ(Bytes(payload.begin(), payload.end()), twelve);
}

// Every proper prefix of a valid encoding is refused (but a reply without its trailing flags,
// the earlier form), and so is one byte too many.
TEST(DXPlayWire, TruncatedOrOverlongInputIsRefused) {
  // The query is padded and the relay is not; the reply is the only form whose one-byte-short
  // prefix is also valid.
  const std::vector<Bytes> discovery{Encode(SearchQuery{kApp, 1, true}),
                                     Encode(SearchRelay{kApp, 1, {127, 0, 0, 1}, 9}),
                                     Encode(SampleReply())};
  for (const auto& valid : discovery) {
    ASSERT_TRUE(DecodeDiscovery(valid));
    // Every proper prefix must be refused, except the reply one byte short of its full length,
    // which is the form without flags; for the query this also means that any loss of padding is
    // refused.
    const bool reply = std::holds_alternative<SearchReply>(*DecodeDiscovery(valid));
    for (std::size_t n = 0; n < valid.size(); ++n)
      EXPECT_EQ(DecodeDiscovery(std::span(valid.data(), n)).has_value(), reply && n == valid.size() - 1)
          << "prefix " << n;
    // A trailing zero is refused too, even after a query's zero padding, so a datagram must match
    // its form's length exactly.
    Bytes longer = valid;
    longer.push_back(0);
    EXPECT_FALSE(DecodeDiscovery(longer));
  }
  // Session packets have no shorter form, so every proper prefix of each of them must fail.
  const std::vector<Bytes> packets{Encode(JoinRequest{kApp, kInstance, "Anna"}),
                                   Encode(SampleWelcome()), Encode(Refuse{RefuseReason::Full}),
                                   Encode(Meet{kApp, kInstance, 5, 1, "Bo"}), Encode(Met{}),
                                   Encode(Admit{5, 1, "Bo"})};
  for (const auto& valid : packets) {
    ASSERT_TRUE(DecodePacket(valid));
    for (std::size_t n = 0; n < valid.size(); ++n)
      EXPECT_FALSE(DecodePacket(std::span(valid.data(), n))) << "prefix " << n;
    Bytes longer = valid;
    longer.push_back(0);
    EXPECT_FALSE(DecodePacket(longer));
  }
}

TEST(DXPlayWire, HostileFieldsAreRefused) {
  // Each helper changes one field of a valid sample and encodes the result, so a refusal can only
  // come from that field; the cases rely on Encode writing such values as given.
  auto reply = [](auto change) {
    SearchReply r = SampleReply();
    change(r);
    return Encode(r);
  };
  auto welcome = [](auto change) {
    Welcome w = SampleWelcome();
    change(w);
    return Encode(w);
  };
  // The offsets follow the header layout: bytes 0 to 3 are the magic, 4 is the version and 5 is
  // the kind.
  Bytes badMagic = Encode(SampleReply());
  badMagic[0] = 'X';
  Bytes badVersion = Encode(SampleReply());
  badVersion[4] = 2;
  Bytes badKind = Encode(SampleReply());
  badKind[5] = 9;
  // In join and meet packets, byte 0 is the packet kind and byte 1 the version (2 in the encodings
  // above); setting it to 1 makes another version.
  Bytes joinVersion = Encode(JoinRequest{kApp, kInstance, "Anna"});
  joinVersion[1] = 1;
  Bytes meetVersion = Encode(Meet{kApp, kInstance, 5, 1, "Bo"});
  meetVersion[1] = 1;
  // The header is followed by the 4-byte nonce, so this is where the query's flags byte sits; 0x81
  // keeps the relay bit and adds an undefined one.
  const std::size_t flagsAt = kHeaderQuery.size() + 4;
  Bytes queryFlags = Encode(SearchQuery{kApp, 1, true});
  queryFlags[flagsAt] = 0x81;
  Bytes queryPadding = Encode(SearchQuery{kApp, 1, true});
  // The last byte of a padded query is always padding.
  queryPadding.back() = 1;
  Bytes queryUnpadded = Encode(SearchQuery{kApp, 1, true});
  // This keeps everything up to the flags byte and drops all of the padding.
  queryUnpadded.resize(flagsAt + 1);
  Bytes replyFlags = Encode(SampleReply());
  // The last byte of a full reply is its flags; 0x02 sets only an undefined bit.
  replyFlags.back() = 0x02;

  struct Case {
    const char* what;
    Bytes bytes;
    bool discovery;
  };
  // The accepted ranges, as these cases pin them: an identifier or name of 1 to 64 bytes with no
  // control characters, 1 to maxMembers members, nonzero ports and ids, distinct Welcome ids,
  // refuse reasons 1 to 3, and game messages of 4 to 4096 bytes.
  const std::vector<Case> cases{
      {"bad magic", badMagic, true},
      {"unknown version", badVersion, true},
      {"unknown kind", badKind, true},
      {"unknown query flag", queryFlags, true},
      {"query padded with other than zeros", queryPadding, true},
      {"query without its padding", queryUnpadded, true},
      {"unknown reply flag", replyFlags, true},
      {"empty identifier", Encode(SearchQuery{"", 1, false}), true},
      {"identifier of 65 bytes", Encode(SearchQuery{std::string(65, 'x'), 1, false}), true},
      {"empty session name", reply([](SearchReply& r) { r.sessionName = ""; }), true},
      {"session name of 65 bytes", reply([](SearchReply& r) { r.sessionName = std::string(65, 'a'); }), true},
      {"control character in name", reply([](SearchReply& r) { r.sessionName = "La\nke"; }), true},
      {"more members than maximum", reply([](SearchReply& r) { r.members = 7; }), true},
      {"no members", reply([](SearchReply& r) { r.members = 0; }), true},
      {"game port 0", reply([](SearchReply& r) { r.gamePort = 0; }), true},
      {"relay to port 0", Encode(SearchRelay{kApp, 1, {127, 0, 0, 1}, 0}), true},
      {"welcome without entries", welcome([](Welcome& w) { w.members.clear(); }), false},
      {"welcome entries fill the session", welcome([](Welcome& w) { w.maxMembers = 2; }), false},
      {"welcome id 0", welcome([](Welcome& w) { w.yourId = 0; }), false},
      {"welcome entry with id 0", welcome([](Welcome& w) { w.members[1].id = 0; }), false},
      {"welcome entry with the joiner's id", welcome([](Welcome& w) { w.members[1].id = w.yourId; }), false},
      {"welcome entries with one id", welcome([](Welcome& w) { w.members[1].id = w.members[0].id; }), false},
      {"welcome member without port", welcome([](Welcome& w) { w.members[1].port = 0; }), false},
      {"join of another version", joinVersion, false},
      {"meet of another version", meetVersion, false},
      {"admit with id 0", Encode(Admit{0, 1, "Bo"}), false},
      {"admit without a valid name", Encode(Admit{5, 1, "B\x01o"}), false},
      {"meet with id 0", Encode(Meet{kApp, kInstance, 0, 1, "Bo"}), false},
      {"player name with control character", Encode(JoinRequest{kApp, kInstance, std::string("A\0B", 3)}), false},
      {"refuse reason 0", Bytes{3, 0}, false},
      {"refuse reason 4", Bytes{3, 4}, false},
      {"unknown packet kind", Bytes{9, 1, 2, 3, 4}, false},
      {"game message of 3 bytes", EncodeGameData(Bytes{1, 2, 3}), false},
      {"empty game message", EncodeGameData(Bytes{}), false},
      {"game message of 4097 bytes", EncodeGameData(Bytes(4097, 1)), false},
  };
  for (const auto& c : cases) {
    // The two decoders read different formats, so each case is fed only to the decoder its bytes
    // are meant for.
    bool decoded = c.discovery ? DecodeDiscovery(c.bytes).has_value() : DecodePacket(c.bytes).has_value();
    EXPECT_FALSE(decoded) << c.what;
  }
  // These are the two bounds next to the refused 3- and 4097-byte messages.
  EXPECT_TRUE(DecodePacket(EncodeGameData(Bytes(4096, 1))));
  EXPECT_TRUE(DecodePacket(EncodeGameData(Bytes{1, 2, 3, 4})));
}

// Random bytes, and valid encodings with random bytes changed: the decoders must never read out
// of bounds (the sanitizer run checks) and what they accept must be consistent.
TEST(DXPlayWire, RandomBytesNeverBreakTheDecoders) {
  // A fixed seed makes every run produce the same 20000 inputs, so a failure can be reproduced.
  std::mt19937 rng(1234);
  const std::vector<Bytes> seeds{Encode(SampleReply()), Encode(SampleWelcome()),
                                 Encode(Meet{kApp, kInstance, 5, 1, "Bo"}),
                                 Encode(SearchRelay{kApp, 1, {127, 0, 0, 1}, 9})};
  for (int i = 0; i < 20000; ++i) {
    Bytes b;
    // Even rounds are 0 to 299 purely random bytes; odd rounds overwrite three random positions of
    // a valid encoding, sometimes the same position twice, so some inputs get past the header
    // checks.
    if (i % 2 == 0) {
      b.resize(rng() % 300);
      for (auto& x : b) x = static_cast<std::uint8_t>(rng());
    } else {
      b = seeds[rng() % seeds.size()];
      for (int k = 0; k < 3; ++k) b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
    }
    // Whatever is accepted must still satisfy the rules the hostile-field cases enforce: a valid
    // session name and no more members than the maximum.
    if (auto d = DecodeDiscovery(b)) {
      if (auto* r = std::get_if<SearchReply>(&*d)) {
        EXPECT_TRUE(ValidName(r->sessionName));
        EXPECT_LE(r->members, r->maxMembers);
      }
    }
    // Every input also goes through the packet decoder, whether or not it looks like a discovery
    // datagram.
    if (auto p = DecodePacket(b)) {
      if (auto* w = std::get_if<Welcome>(&*p)) {
        // The comparison is strict because a Welcome's entries must leave a place for the joiner.
        EXPECT_LT(w->members.size(), w->maxMembers);
      }
    }
  }
}

}  // namespace
}  // namespace tw::dxwire
