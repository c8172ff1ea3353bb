// Keeping the window centred while a window manager settles after full screen ends.
#include <gtest/gtest.h>

#include "engine/WindowSettle.h"

namespace tw {
namespace {

constexpr int kX = 560, kY = 240;  // the centred place

TEST(WindowSettle, AManagerMovingTheWindowAwayIsAnsweredWhileItSettles) {
  TWindowSettle settle;
  EXPECT_FALSE(settle.ShouldPlaceAgain(0, 0, 0, kX, kY)) << "nothing is watched before full screen ends";

  settle.Arm(1000);
  EXPECT_FALSE(settle.ShouldPlaceAgain(1010, kX, kY, kX, kY)) << "in place: nothing to do";
  EXPECT_TRUE(settle.ShouldPlaceAgain(1200, 0, 0, kX, kY)) << "moved to the corner by the manager";
  EXPECT_FALSE(settle.ShouldPlaceAgain(1210, kX, kY, kX, kY));
  EXPECT_TRUE(settle.ShouldPlaceAgain(1000 + TWindowSettle::kWatchMs, 0, 0, kX, kY)) << "last moment of the watch";
  EXPECT_TRUE(settle.Watching());

  // Past the watch, a move is the player's own.
  EXPECT_FALSE(settle.ShouldPlaceAgain(1001 + TWindowSettle::kWatchMs, 0, 0, kX, kY));
  EXPECT_FALSE(settle.Watching());
  EXPECT_FALSE(settle.ShouldPlaceAgain(1002, 0, 0, kX, kY)) << "ended for good until the next arming";
}

TEST(WindowSettle, AManagerThatInsistsIsAnsweredOnlyAFewTimes) {
  TWindowSettle settle;
  settle.Arm(0);
  for (int i = 0; i < TWindowSettle::kMaxReplacements; ++i) EXPECT_TRUE(settle.ShouldPlaceAgain(10 + i, 7, 7, kX, kY));
  EXPECT_FALSE(settle.ShouldPlaceAgain(20, 7, 7, kX, kY));
  EXPECT_FALSE(settle.Watching());

  // Every full screen left starts a fresh watch.
  settle.Arm(5000);
  EXPECT_TRUE(settle.ShouldPlaceAgain(5001, 7, 7, kX, kY));
}

}  // namespace
}  // namespace tw
