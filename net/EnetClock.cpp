// ENet's clock, replaced. The library reads the wall clock (gettimeofday) for every time-out,
// ping and retransmission, so setting the system clock by a few seconds or minutes would look
// like every member going silent at once, or like none ever being silent. The library calls
// enet_time_get through its own symbol table, so this definition in the program takes its
// place: milliseconds of the monotonic clock, which never steps. ENet keeps its 32-bit
// wrap-around arithmetic. Nothing in the game sets ENet's time base, so enet_time_set does
// nothing.
#include <enet/enet.h>
#include <enet/time.h>
#include <time.h>

#include "net/EnetClock.h"

extern "C" enet_uint32 enet_time_get(void) {
  return static_cast<enet_uint32>(tw::MonotonicMs());
}

extern "C" void enet_time_set(enet_uint32) {}

namespace tw {

std::uint64_t MonotonicMs() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
}

}  // namespace tw
