#include "net/EnetHostOwner.h"

#include <enet/enet.h>

#include <gtest/gtest.h>

namespace tw {
namespace {

// The owner is what closes the game socket: while it lives the port is taken, once it goes the
// port is free again.
TEST(EnetHostOwner, ReleasingTheOwnerClosesTheHostsSocket) {
  ASSERT_EQ(enet_initialize(), 0);
  ENetAddress any{ENET_HOST_ANY, 0};
  TEnetHostPtr first(enet_host_create(&any, 1, 1, 0, 0));
  ASSERT_TRUE(first);
  ENetAddress same{ENET_HOST_ANY, first->address.port};
  ASSERT_NE(same.port, 0);
  EXPECT_FALSE(TEnetHostPtr(enet_host_create(&same, 1, 1, 0, 0))) << "the port is still taken";
  first.reset();
  TEnetHostPtr second(enet_host_create(&same, 1, 1, 0, 0));
  EXPECT_TRUE(second) << "the port was not released";
  second.reset();
  enet_deinitialize();
}

}  // namespace
}  // namespace tw
