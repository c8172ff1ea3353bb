#pragma once
// The clock ENet runs on in this game: the monotonic clock (EnetClock.cpp replaces the
// library's wall-clock enet_time_get).
#include <cstdint>

namespace tw {

// Milliseconds of CLOCK_MONOTONIC; ENet's enet_time_get returns the same, truncated to 32 bits.
std::uint64_t MonotonicMs();

}  // namespace tw
