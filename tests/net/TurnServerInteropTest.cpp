// Our STUN and TURN messages against a real TURN server: coturn, started here on 127.0.0.1 only,
// with the time-limited credentials a shared secret gives (coturn's use-auth-secret). Binding,
// the 401 challenge, Allocate, CreatePermission, Send and Data indications, ChannelBind and
// ChannelData to a UDP peer on loopback and back, and the allocation's release. Skips when
// coturn is not installed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <nettle/base64.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "net/StunHashes.h"
#include "net/StunMessage.h"
#include "net/TurnChannelData.h"

namespace tw::nettest {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kLoopback = 0x7F000001;
// The same secret goes on the server's command line and into TimeLimitedCredentials, so the HMAC
// password made here is the one the server expects.
const std::string kSecret = "tarnwick-test-secret";
const std::string kRealm = "tarnwick.test";

// A UDP socket on 127.0.0.1 with an ephemeral port.
class LoopbackSocket {
 public:
  // Binds to port 0 so the kernel picks the port, then reads it back with getsockname; if any step
  // fails, port_ stays 0.
  LoopbackSocket() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(kLoopback);
    socklen_t len = sizeof a;
    if (fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) == 0)
      port_ = ntohs(a.sin_port);
  }
  ~LoopbackSocket() {
    if (fd_ >= 0) ::close(fd_);
  }
  std::uint16_t Port() const { return port_; }
  StunAddress Address() const { return {kLoopback, port_}; }

  void SendTo(const StunAddress& to, std::span<const std::uint8_t> bytes) const {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(to.ip);
    a.sin_port = htons(to.port);
    // The send result is ignored; a datagram that is lost only shows up later as a receive
    // timeout.
    [[maybe_unused]] auto n = ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
  }
  // The next datagram within timeoutMs, with its sender.
  std::optional<std::pair<Bytes, StunAddress>> Receive(int timeoutMs) const {
    pollfd p{fd_, POLLIN, 0};
    // poll returns 0 on timeout and a negative number on error, and both give nullopt.
    if (::poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
    // 65536 bytes hold any UDP datagram, so recvfrom never cuts one short.
    Bytes buffer(65536);
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n < 0) return std::nullopt;
    buffer.resize(std::size_t(n));
    return std::pair{buffer, StunAddress{ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)}};
  }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
};

// Returns the first executable turnserver in these places, or an empty string, which SetUp treats
// as the reason to skip.
std::string TurnServerProgram() {
  for (const char* path : {"/usr/bin/turnserver", "/usr/sbin/turnserver", "/usr/local/bin/turnserver"})
    if (::access(path, X_OK) == 0) return path;
  return {};
}

// The REST-API credentials coturn's use-auth-secret expects: "expiry:name" and
// base64(HMAC-SHA1(secret, username)).
std::pair<std::string, std::string> TimeLimitedCredentials(const std::string& name) {
  // The expiry is the current time in seconds plus 600, which makes the name valid for ten
  // minutes.
  const auto expiry = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count() + 600;
  const std::string username = std::to_string(expiry) + ":" + name;
  const auto mac = HmacSha1(std::span(reinterpret_cast<const std::uint8_t*>(kSecret.data()), kSecret.size()),
                            std::span(reinterpret_cast<const std::uint8_t*>(username.data()), username.size()));
  // A 20-byte HMAC encodes to BASE64_ENCODE_RAW_LENGTH(20) characters; the extra byte, zeroed when
  // the array is set up, ends the string.
  char text[BASE64_ENCODE_RAW_LENGTH(20) + 1] = {};
  base64_encode_raw(text, mac.size(), mac.data());
  return {username, text};
}

class TurnServerInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string program = TurnServerProgram();
    // GTEST_SKIP in SetUp skips the test body, and TearDown copes with the empty dir_ and null
    // process left behind.
    if (program.empty()) GTEST_SKIP() << "coturn (turnserver) is not installed";
    char dirTemplate[] = "/tmp/tarnwick-turn-XXXXXX";
    ASSERT_NE(::mkdtemp(dirTemplate), nullptr);
    dir_ = dirTemplate;
    // A free port for the server: taken from the kernel, then handed over.
    {
      LoopbackSocket probe;
      // The probe is closed at the end of this block, which frees the port before coturn is
      // started on it.
      server_ = {kLoopback, probe.Port()};
    }
    const std::string port = std::to_string(server_.port);
    // The log, pid file and user database go into the temporary directory that TearDown removes;
    // loopback peers are allowed because peer_ sits on 127.0.0.1.
    server_process_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        program, "-n", "--listening-ip=127.0.0.1", "--relay-ip=127.0.0.1", "--listening-port=" + port,
        "--use-auth-secret", "--static-auth-secret=" + kSecret, "--realm=" + kRealm, "--no-tls", "--no-dtls",
        "--no-tcp", "--no-cli", "--allow-loopback-peers", "--no-stdout-log", "--log-file=" + dir_ + "/turn.log",
        "--pidfile=" + dir_ + "/turn.pid", "--userdb=" + dir_ + "/turndb", "--min-port=49152",
        "--max-port=65535", "--fingerprint"});
    ASSERT_TRUE(server_process_->Started());
  }
  void TearDown() override {
    server_process_.reset();  // stops the server, politely or not
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  // Sends the request until its answer comes (the server may still be starting), up to 10 s.
  std::optional<StunMessage> Transact(const StunMessage& request, std::span<const std::uint8_t> key = {},
                                      Bytes* raw = nullptr) {
    // A non-empty key signs the request and adds a FINGERPRINT; an empty key sends it bare.
    const Bytes bytes = EncodeStun(request, key, !key.empty());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Sends again every 200 ms and listens in 50 ms polls, so an answer delayed by server start-up
    // or a lost datagram is still caught before the 10 s run out.
    while (std::chrono::steady_clock::now() < deadline) {
      client_.SendTo(server_, bytes);
      const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
      while (std::chrono::steady_clock::now() < end) {
        auto got = client_.Receive(50);
        // Datagrams from any other sender, or ones that fail to decode or carry another
        // transaction ID, are ignored instead of ending the wait.
        if (!got || got->second != server_) continue;
        auto reply = DecodeStun(got->first);
        if (!reply || reply->transaction != request.transaction) continue;
        // The raw bytes are kept for callers that must check the reply's MESSAGE-INTEGRITY, which
        // needs the exact bytes that were received.
        if (raw) *raw = got->first;
        return reply;
      }
    }
    return std::nullopt;
  }

  // Each request gets a new transaction ID, so Transact cannot mistake a late answer to an earlier
  // request for this one.
  StunMessage Request(StunMethod method) {
    StunMessage m;
    m.method = method;
    m.kind = StunClass::Request;
    m.transaction = NewStunTransactionId();
    return m;
  }

  std::string dir_;
  StunAddress server_;
  std::unique_ptr<ChildProcess> server_process_;
  // client_ talks to the server; peer_ is the UDP endpoint the relay forwards to; each has its own
  // ephemeral port.
  LoopbackSocket client_, peer_;
};

// The steps depend on one another: the challenge supplies the nonce, the allocation supplies the
// relayed address, and the permission must come before data can reach the peer.
TEST_F(TurnServerInterop, BindingAllocationPermissionChannelAndRelayedDataBothWays) {
  // Binding: the server sees us at our own loopback address.
  const auto binding = Transact(Request(StunMethod::Binding));
  ASSERT_TRUE(binding) << "no Binding answer from coturn; see " << dir_;
  EXPECT_EQ(binding->kind, StunClass::Success);
  // On loopback nothing translates addresses, so the server sees the client's own address.
  EXPECT_EQ(binding->xorMapped, client_.Address());

  // An Allocate without credentials is challenged with our realm and a nonce.
  StunMessage allocate = Request(StunMethod::Allocate);
  allocate.requestedTransport = kTurnTransportUdp;
  // With no key this request goes unsigned, which is what makes the server answer with the
  // challenge.
  const auto challenge = Transact(allocate);
  ASSERT_TRUE(challenge);
  ASSERT_EQ(challenge->kind, StunClass::Error);
  ASSERT_TRUE(challenge->error);
  EXPECT_EQ(challenge->error->code, 401);
  ASSERT_EQ(challenge->realm, kRealm);
  ASSERT_TRUE(challenge->nonce);

  const auto [username, password] = TimeLimitedCredentials("fisher");
  const auto key = StunLongTermKey(username, kRealm, password);
  // Takes the message by value and adds username, realm and the challenge's nonce; the key is
  // passed to Transact separately, which signs the message there.
  auto sign = [&](StunMessage m) {
    m.username = username;
    m.realm = kRealm;
    m.nonce = challenge->nonce;
    return m;
  };

  // A password that is not the secret's is refused.
  {
    const auto wrongKey = StunLongTermKey(username, kRealm, "not-the-password");
    // A new ID each time, since the server may answer an identical transaction from its earlier
    // reply.
    allocate.transaction = NewStunTransactionId();
    const auto refused = Transact(sign(allocate), wrongKey);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->kind, StunClass::Error);
  }

  allocate.transaction = NewStunTransactionId();
  allocate.lifetime = 600;
  Bytes raw;
  const auto allocated = Transact(sign(allocate), key, &raw);
  ASSERT_TRUE(allocated);
  ASSERT_EQ(allocated->kind, StunClass::Success) << (allocated->error ? allocated->error->reason : "");
  // The server's answer is signed with the same long-term key, so its HMAC is checked against the
  // raw bytes it arrived in.
  EXPECT_TRUE(StunIntegrityMatches(raw, *allocated, key));
  ASSERT_TRUE(allocated->xorRelayed);
  EXPECT_EQ(allocated->xorRelayed->ip, kLoopback);
  EXPECT_EQ(allocated->xorMapped, client_.Address());
  ASSERT_TRUE(allocated->lifetime);
  EXPECT_GT(*allocated->lifetime, 0u);
  const StunAddress relayed = *allocated->xorRelayed;

  StunMessage permission = Request(StunMethod::CreatePermission);
  permission.xorPeer = peer_.Address();
  // No data can reach peer_ through the relay until its address has a permission.
  const auto permitted = Transact(sign(permission), key);
  ASSERT_TRUE(permitted);
  ASSERT_EQ(permitted->kind, StunClass::Success);

  // Send indication out, Data indication back.
  const Bytes hello = {'h', 'e', 'l', 'l', 'o'};
  StunMessage send;
  send.method = StunMethod::Send;
  send.kind = StunClass::Indication;
  send.transaction = NewStunTransactionId();
  send.xorPeer = peer_.Address();
  send.data = hello;
  // An indication gets no answer, so it is sent once, and the only check is what the peer
  // receives.
  client_.SendTo(server_, EncodeStun(send));
  auto atPeer = peer_.Receive(5000);
  ASSERT_TRUE(atPeer);
  EXPECT_EQ(atPeer->first, hello);
  // The peer sees the datagram come from the relayed address, not from the client.
  EXPECT_EQ(atPeer->second, relayed);

  const Bytes back = {'b', 'a', 'c', 'k'};
  // The permission lets the peer's reply through, and the server hands it to the client wrapped in
  // a Data indication.
  peer_.SendTo(relayed, back);
  auto atClient = client_.Receive(5000);
  ASSERT_TRUE(atClient);
  const auto dataIndication = DecodeStun(atClient->first);
  ASSERT_TRUE(dataIndication);
  EXPECT_EQ(dataIndication->method, StunMethod::Data);
  EXPECT_EQ(dataIndication->kind, StunClass::Indication);
  EXPECT_EQ(dataIndication->xorPeer, peer_.Address());
  EXPECT_EQ(dataIndication->data, back);

  // A channel for the peer: ChannelData both ways, odd lengths padded on the way out.
  constexpr std::uint16_t kChannel = 0x4000;
  StunMessage bind = Request(StunMethod::ChannelBind);
  bind.xorPeer = peer_.Address();
  bind.channel = kChannel;
  const auto bound = Transact(sign(bind), key);
  ASSERT_TRUE(bound);
  ASSERT_EQ(bound->kind, StunClass::Success);

  const Bytes out = {1, 2, 3, 4, 5, 6, 7};
  // Seven bytes are padded to eight by the encoder; the peer must receive only the seven.
  client_.SendTo(server_, EncodeChannelData(kChannel, out));
  atPeer = peer_.Receive(5000);
  ASSERT_TRUE(atPeer);
  EXPECT_EQ(atPeer->first, out);
  EXPECT_EQ(atPeer->second, relayed);

  const Bytes in = {9, 8, 7};
  peer_.SendTo(relayed, in);
  atClient = client_.Receive(5000);
  ASSERT_TRUE(atClient);
  // The reply is checked as ChannelData before decoding, since the channel now stands in for Data
  // indications.
  ASSERT_EQ(ClassifyTurnPacket(atClient->first), TurnPacketKind::ChannelData);
  const auto frame = DecodeChannelData(atClient->first);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->channel, kChannel);
  EXPECT_EQ(frame->data, in);

  // Refresh with a lifetime of 0 gives the allocation back.
  StunMessage release = Request(StunMethod::Refresh);
  // A lifetime of 0 ends the allocation; the request must still be signed with the same nonce and
  // key.
  release.lifetime = 0;
  const auto released = Transact(sign(release), key);
  ASSERT_TRUE(released);
  EXPECT_EQ(released->kind, StunClass::Success);
}

}  // namespace
}  // namespace tw::nettest
