/*
 * Checks the order of notifications the display sends its listeners, recovery of lost surfaces,
 * and failed initialisation, all against a THeadlessDisplay window. Each start sends Size,
 * Initialize, InitializeSurface and Restore. Each stop sends Finalize. Destroy comes last, when
 * the TDXDraw leaves scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Display.h"

namespace tw {
namespace {

using N = TDXDrawNotifyType;

TEST(Display, NotifiesListenersInOrderAcrossReinitialise) {
  THeadlessDisplay window;
  std::vector<N> seen;
  {
    TDXDraw display(window);
    display.RegisterListener([&](N n) { seen.push_back(n); });
    EXPECT_FALSE(display.ReadyToDraw());
    display.Initialize();
    EXPECT_TRUE(display.ReadyToDraw());
    display.FullScreen = true;
    display.Reinitialise();
    EXPECT_TRUE(window.fullScreen);
  }
  // Reinitialise sends a full Finalize, then the whole start sequence again. Destroy is only sent
  // when the display leaves the block, so the comparison has to follow the block.
  const std::vector<N> expected = {N::Size,     N::Initialize, N::InitializeSurface, N::Restore,
                                   N::Finalize, N::Size,       N::Initialize,        N::InitializeSurface,
                                   N::Restore,  N::Finalize,   N::Destroy};
  EXPECT_EQ(seen, expected);
}

TEST(Display, LostSurfacesAreRestoredBeforeDrawing) {
  THeadlessDisplay window;
  std::vector<N> seen;  // outlives the display, which still notifies as it goes
  TDXDraw display(window);
  display.Initialize();
  // Registered after Initialize, so only what the loss causes is recorded.
  display.RegisterListener([&](N n) { seen.push_back(n); });
  window.lost = true;
  EXPECT_TRUE(display.ReadyToDraw());
  EXPECT_EQ(seen, std::vector<N>{N::Restore});
  // A second call adds no Restore, so one loss leads to one restore.
  EXPECT_TRUE(display.ReadyToDraw());
  EXPECT_EQ(seen.size(), 1u);
}

TEST(Display, FailedInitialisationThrowsWithThePlatformsReasonAndPresentsNothing) {
  struct TRefusingWindow : THeadlessDisplay {
    std::string FailureReason() const override { return "No available video device"; }
  } window;
  window.canOpen = false;
  TDXDraw display(window);
  try {
    display.Initialize();
    FAIL() << "initialised without a window";
  } catch (const EDirectDrawError& e) {
    EXPECT_STREQ(e.what(), "The display cannot be initialized: No available video device");
  }
  // After the throw the display stays uninitialised, and Present shows nothing on the window.
  EXPECT_FALSE(display.Initialized());
  display.Present();
  EXPECT_EQ(window.presents, 0);
}

}  // namespace
}  // namespace tw
