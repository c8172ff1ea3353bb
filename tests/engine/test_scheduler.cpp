/*
 * Tests for the timer scheduler, run against a manual clock so that time only moves when a test
 * moves it. Plain timers and the frame timer all register with one TScheduler. AdvanceTo steps the
 * clock and fires whatever falls due on the way, while RunDue fires only what is due at the
 * clock's current time. The tests check that timers stay on a fixed grid instead of restarting
 * from the moment they fire, and that a disabled timer reports kNever. They also check that
 * handler exceptions reach OnError without stopping other timers, and that the frame timer reports
 * lag and frame rate and pauses while the application is inactive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DXTimer.h"
#include "engine/Scheduler.h"

namespace tw {
namespace {

// The scheduler is built from a reference to the clock, so the clock must be declared first;
// members are constructed in declaration order.
struct SchedulerFixture : ::testing::Test {
  TManualClock clock;
  TScheduler scheduler{clock};
};

TEST_F(SchedulerFixture, LevelClockTicksTwiceInSomeFrameIntervals) {
  // A 10 ms clock against 16 ms frames: the clock keeps its own cadence, so now and then two
  // of its ticks fall between two frames.
  std::vector<char> order;
  TTimer levelClock(scheduler, 10);
  levelClock.OnTimer = [&] { order.push_back('t'); };
  TDXTimer frames(scheduler);
  frames.SetInterval(16);
  frames.OnTimer = [&](int) { order.push_back('F'); };
  levelClock.SetEnabled(true);

  scheduler.AdvanceTo(clock, 160);
  // Traced: ticks fall at 10, 20, ..., 160 (16 of them) and frames at 16, 32, ..., 160 (10 of
  // them). Where both fall at 80 and at 160, the tick is listed before the frame.
  EXPECT_EQ(std::string(order.begin(), order.end()), "tFttFtFttFttFtFttFtFttFttF");
  // Counts a frame followed by two ticks, for example the frame at 16 followed by the ticks at 20
  // and 30, before the next frame at 32.
  int doubles = 0;
  for (std::size_t i = 2; i < order.size(); ++i)
    if (order[i - 2] == 'F' && order[i - 1] == 't' && order[i] == 't') ++doubles;
  EXPECT_GT(doubles, 0);
}

TEST_F(SchedulerFixture, LateTimerFiresOnceAndKeepsItsCadence) {
  std::vector<std::int64_t> fired;
  TTimer timer(scheduler, 10);
  timer.OnTimer = [&] { fired.push_back(clock.NowMs()); };
  timer.SetEnabled(true);
  clock.Set(55);  // the loop was busy for 55 ms
  // Five intervals have passed, but the handler is expected to run only once.
  scheduler.RunDue();
  EXPECT_EQ(fired, (std::vector<std::int64_t>{55}));
  EXPECT_EQ(scheduler.NextDue(), 60);  // back on the 10 ms grid, not 65
}

TEST_F(SchedulerFixture, StoppedTimerIsNeverDueAndRestartsWithAFullInterval) {
  int ticks = 0;
  TTimer timer(scheduler, 2000);
  timer.OnTimer = [&] { ++ticks; };
  timer.SetEnabled(true);
  // The timer was enabled at 0 and is due at 2000, so stopping it at 1500 comes before its first
  // tick.
  scheduler.AdvanceTo(clock, 1500);
  timer.SetEnabled(false);
  EXPECT_EQ(scheduler.NextDue(), TScheduler::kNever);
  scheduler.AdvanceTo(clock, 2500);
  // Re-enabling at 2500 starts a fresh interval, so the next tick is due at 4500 and not at 4000
  // on the old grid.
  timer.SetEnabled(true);
  scheduler.AdvanceTo(clock, 4499);
  EXPECT_EQ(ticks, 0);
  scheduler.AdvanceTo(clock, 4500);
  EXPECT_EQ(ticks, 1);
}

TEST_F(SchedulerFixture, HandlerErrorsGoToTheErrorHandlerAndOthersStillRun) {
  std::vector<std::string> errors;
  // The handler receives an exception_ptr and must rethrow it to read the message.
  scheduler.OnError = [&](std::exception_ptr e) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      errors.push_back(x.what());
    }
  };
  TTimer failing(scheduler, 10), fine(scheduler, 10);
  int fineTicks = 0;
  failing.OnTimer = [] { throw std::runtime_error("boom"); };
  fine.OnTimer = [&] { ++fineTicks; };
  failing.SetEnabled(true);
  fine.SetEnabled(true);
  // Both timers are due at 10 and 20, so the failing one throws twice and the other still ticks on
  // both passes.
  scheduler.AdvanceTo(clock, 20);
  EXPECT_EQ(errors, (std::vector<std::string>{"boom", "boom"}));
  EXPECT_EQ(fineTicks, 2);
}

TEST_F(SchedulerFixture, FrameTimerCountsLagAndFrameRateAndStopsWhileInactive) {
  TDXTimer frames(scheduler);
  std::vector<int> lags;
  int activations = 0, deactivations = 0;
  frames.OnTimer = [&](int lag) { lags.push_back(lag); };
  frames.OnActivate = [&] { ++activations; };
  frames.OnDeactivate = [&] { ++deactivations; };

  // The frame timer's default interval is 16 ms, since 1008 / 16 = 63 frames.
  scheduler.AdvanceTo(clock, 1008);  // 63 frames of 16 ms
  EXPECT_EQ(lags.size(), 63u);
  EXPECT_EQ(frames.FrameRate(), 62);  // 62.5 rounds to even

  // From 1008 to 1058 is 50 ms, or 3.125 frame intervals. The timer calls the handler once and
  // passes the whole count as the lag, rather than calling it three times.
  clock.Set(1008 + 50);  // a slow moment: one tick, lag 3
  scheduler.RunDue();
  EXPECT_EQ(lags.back(), 3);

  // While inactive, no frames fire all the way to 3000.
  frames.SetApplicationActive(false);
  const auto before = lags.size();
  scheduler.AdvanceTo(clock, 3000);
  EXPECT_EQ(lags.size(), before);
  // Reactivating at 3000 schedules the next frame one interval later, at 3016.
  frames.SetApplicationActive(true);
  scheduler.AdvanceTo(clock, 3016);
  EXPECT_EQ(lags.size(), before + 1);
  EXPECT_EQ(lags.back(), 1);  // restarted, not a lag of two seconds
  // Each switch of the active state raises its callback once; the starting active state raises
  // none.
  EXPECT_EQ(activations, 1);
  EXPECT_EQ(deactivations, 1);
}

}  // namespace
}  // namespace tw
