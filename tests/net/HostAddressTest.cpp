// Typed host addresses: digits and dots are an address read in decimal, never a name to look up.
#include "net/HostAddress.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "PeerLoop.h"
#include "net/UdpSocket.h"

namespace tw::nettest {
namespace {

std::string Dotted(std::uint32_t networkOrder) {
  char text[INET_ADDRSTRLEN] = {};
  in_addr a{networkOrder};
  ::inet_ntop(AF_INET, &a, text, sizeof text);
  return text;
}

TEST(HostAddress, TypedTextsAreReadAsFourDecimalPartsOrAsNames) {
  struct Case {
    const char* text;
    HostTextKind kind;
    const char* address;  // nullptr: no address
  };
  const Case cases[] = {
      {"192.168.001.010", HostTextKind::Numeric, "192.168.1.10"},  // zeros, not octal
      {"10.0.0.1", HostTextKind::Numeric, "10.0.0.1"},
      {"000.000.000.000", HostTextKind::Numeric, "0.0.0.0"},
      {"255.255.255.255", HostTextKind::Numeric, "255.255.255.255"},
      {"0255.1.1.1", HostTextKind::Numeric, "255.1.1.1"},
      {"256.1.1.1", HostTextKind::Numeric, nullptr},
      {"1.2.3.999", HostTextKind::Numeric, nullptr},
      {"99999999999.1.1.1", HostTextKind::Numeric, nullptr},
      {"1.2.3", HostTextKind::Numeric, nullptr},  // half typed: never looked up
      {"1.2.3.", HostTextKind::Numeric, nullptr},
      {"1..2.3", HostTextKind::Numeric, nullptr},
      {".1.2.3", HostTextKind::Numeric, nullptr},
      {"1.2.3.4.5", HostTextKind::Numeric, nullptr},
      {"1234", HostTextKind::Numeric, nullptr},
      {"", HostTextKind::Invalid, nullptr},
      {"1.2.3.4:80", HostTextKind::Invalid, nullptr},
      {"1 .2.3.4", HostTextKind::Invalid, nullptr},
      {"-1.2.3.4", HostTextKind::Invalid, nullptr},
      {"0x7f.0.0.1", HostTextKind::Name, nullptr},
      {"localhost", HostTextKind::Name, nullptr},
      {"lake-side.example", HostTextKind::Name, nullptr},
      {"a.b.c.d", HostTextKind::Name, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ClassifyHostText(c.text), c.kind) << c.text;
    auto parsed = ParseIpv4Address(c.text);
    if (c.address) {
      ASSERT_TRUE(parsed) << c.text;
      EXPECT_EQ(Dotted(*parsed), c.address) << c.text;
    } else {
      EXPECT_FALSE(parsed) << c.text;
    }
  }
}

TEST(HostAddress, NamesResolveAndNumbersAreNeverLookedUp) {
  // Blanks around a typed address do not matter.
  auto typed = ResolveHostAddress(" 127.000.000.001 ", 3000);
  ASSERT_TRUE(typed);
  EXPECT_EQ(Dotted(*typed), "127.0.0.1");
  auto local = ResolveHostAddress("localhost", 3000);
  ASSERT_TRUE(local);
  EXPECT_TRUE(IsLoopback(*local));
  // The C library would take these as an address (octal, or one number): we do not.
  EXPECT_FALSE(ResolveHostAddress("2130706433", 3000));
  EXPECT_FALSE(ResolveHostAddress("127.1", 3000));
  EXPECT_FALSE(ResolveHostAddress("no-such-host.invalid", 3000));
}

// A search at an address that cannot be one, or at a name that does not resolve, fails in the
// transport's words; a typed address with zeros finds the session on this machine.
TEST(HostAddress, SearchesAtTypedAddresses) {
  const auto port = PortOfThisTest();
  PeerLoop host(port), searcher(port);
  host.Host("Lake", "Hugo");
  for (const char* bad : {"256.1.1.1", "1.2.3", "1.2.3.4.5", "no-such-host.invalid", "1,2"}) {
    searcher.SelectLoopback(bad);
    std::string error;
    try {
      searcher.Run([](TDXPlay& p) { p.RefreshSessionList(); });
    } catch (const EDXPlayError& e) {
      error = e.what();
    }
    EXPECT_EQ(error, "Session list cannot be acquired") << bad;
  }
  for (const char* good : {"127.000.000.001", "localhost"}) {
    searcher.SelectLoopback(good);
    auto list = searcher.Run([](TDXPlay& p) { return p.SessionList(); });
    ASSERT_EQ(list.size(), 1u) << good;
    EXPECT_EQ(list[0].Name, "Lake");
  }
}

// TCPIPSetting.Port 0 stands for the default discovery port; another port is searched as typed.
TEST(HostAddress, PortZeroMeansTheDefaultDiscoveryPort) {
  const auto port = PortOfThisTest();
  const auto other = TestPort("HostAddress.PortZeroMeansTheDefaultDiscoveryPort.other");
  PeerLoop host(port), searcher(port), elsewhere(other);
  host.Host("Lake", "Hugo");
  auto namesAt = [](PeerLoop& p, std::uint16_t typedPort) {
    p.Run([typedPort](TDXPlay& t) { t.TCPIPSetting.Port = typedPort; });
    p.SelectLoopback();
    return p.Run([](TDXPlay& t) { return t.SessionList().size(); });
  };
  EXPECT_EQ(namesAt(searcher, 0), 1u);
  EXPECT_EQ(namesAt(elsewhere, 0), 0u);
  EXPECT_EQ(namesAt(elsewhere, port), 1u);
  EXPECT_EQ(namesAt(searcher, other), 0u);
}

}  // namespace
}  // namespace tw::nettest
