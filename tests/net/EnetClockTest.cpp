// ENet runs on the monotonic clock, not the wall clock: a step of the system clock (minutes
// either way, as a time server or a user may make) moves none of its time-outs. The wall
// clock cannot be stepped in a test; what can be shown is that ENet no longer reads it.
#include "net/EnetClock.h"

#include <enet/enet.h>
#include <gtest/gtest.h>
#include <sys/time.h>

#include <cstdlib>

#include "net/DXPlay.h"

namespace tw {
namespace {

TEST(EnetClock, EnetTellsMonotonicTimeNotWallTime) {
  TDXPlay play;  // as the game uses ENet
  timeval wall{};
  ::gettimeofday(&wall, nullptr);
  const auto wallMs = static_cast<enet_uint32>(static_cast<std::uint64_t>(wall.tv_sec) * 1000u + wall.tv_usec / 1000);
  const enet_uint32 enet = enet_time_get();
  const auto monotonic = static_cast<enet_uint32>(MonotonicMs());
  // A whole second of slack for a loaded machine; the two clocks lie days or years apart.
  EXPECT_LE(static_cast<enet_uint32>(enet - monotonic), 1000u) << "ENet reads another clock";
  EXPECT_GT(std::abs(static_cast<std::int64_t>(enet) - static_cast<std::int64_t>(wallMs)), 60000)
      << "ENet still reads the wall clock";
  // Setting ENet's time base cannot move it either.
  enet_time_set(0);
  EXPECT_LE(static_cast<enet_uint32>(enet_time_get() - monotonic), 1000u);
}

}  // namespace
}  // namespace tw
