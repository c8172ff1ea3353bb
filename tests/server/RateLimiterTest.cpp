// The per-address request limit: its penalty, its end, and its memory.
#include <gtest/gtest.h>

#include "server/RateLimiter.h"

namespace tw::scores {
namespace {

TEST(RateLimiter, APenaltyEndsOnTimeEvenForAClientThatKeepsAsking) {
  TRateLimiter limiter(5, 300);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(limiter.Allow("10.0.0.1", 1000));
  EXPECT_FALSE(limiter.Allow("10.0.0.1", 1000));
  EXPECT_TRUE(limiter.Allow("10.0.0.2", 1000));  // others are not touched
  // Asking every ten seconds through the penalty does not lengthen it.
  for (std::int64_t t = 1010; t < 1300; t += 10) EXPECT_FALSE(limiter.Allow("10.0.0.1", t)) << t;
  EXPECT_TRUE(limiter.Allow("10.0.0.1", 1300));
  // After the penalty, a fresh minute with the whole allowance.
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(limiter.Allow("10.0.0.1", 1301));
  EXPECT_FALSE(limiter.Allow("10.0.0.1", 1301));
}

TEST(RateLimiter, RemembersABoundedNumberOfAddressesAndKeepsRefusingTheRefused) {
  TRateLimiter limiter(2, 300, 100);
  for (int i = 0; i < 3; ++i) limiter.Allow("198.51.100.1", 0);
  ASSERT_FALSE(limiter.Allow("198.51.100.1", 0));
  // A flood of fresh addresses within the same minute, then a minute later.
  for (int i = 0; i < 20000; ++i) limiter.Allow("10.1." + std::to_string(i / 256) + "." + std::to_string(i % 256), 1);
  EXPECT_LE(limiter.Tracked(), 100u);
  EXPECT_FALSE(limiter.Allow("198.51.100.1", 2)) << "a flood of addresses pushed the refused client out";
  for (int i = 0; i < 20000; ++i) limiter.Allow("10.2." + std::to_string(i / 256) + "." + std::to_string(i % 256), 90);
  EXPECT_LE(limiter.Tracked(), 100u);
  EXPECT_FALSE(limiter.Allow("198.51.100.1", 91));
}

}  // namespace
}  // namespace tw::scores
