// Which pointer releases the real event loop turns into clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SdlEventLoop.h"

namespace tw {
namespace {

struct TStep {
  bool press;
  int button;
  int clicks;  // presses only: SDL's count within the click series
  bool inside;
};

// Runs the steps and returns, for each release, whether it was a click.
std::vector<bool> Clicks(const std::vector<TStep>& steps) {
  TClickSeries series;
  std::vector<bool> clicks;
  for (const TStep& s : steps) {
    if (s.press)
      series.Press(s.button, s.clicks, s.inside);
    else
      clicks.push_back(series.Release(s.button, s.inside));
  }
  return clicks;
}

TEST(ClickSeries, OnlyOddPressesOfASeriesAreClicks) {
  struct Case {
    const char* name;
    std::vector<TStep> steps;
    std::vector<bool> clicks;
  };
  const auto down = [](int clicks, int button = 1, bool inside = true) { return TStep{true, button, clicks, inside}; };
  const auto up = [](int button = 1, bool inside = true) { return TStep{false, button, 0, inside}; };
  const Case cases[] = {
      {"single click", {down(1), up()}, {true}},
      {"double-click: the second press is not a click", {down(1), up(), down(2), up()}, {true, false}},
      {"triple-click: the third is again", {down(1), up(), down(2), up(), down(3), up()}, {true, false, true}},
      {"fourth press of a series", {down(3), up(), down(4), up()}, {true, false}},
      {"right button never clicks", {down(1, 2), up(2)}, {false}},
      {"right release leaves a left click pending", {down(1), up(2), up()}, {false, true}},
      {"pressed outside the display", {down(1, 1, false), up()}, {false}},
      {"released outside the display", {down(1), up(1, false)}, {false}},
      {"a release without a press", {up()}, {false}},
      {"one press, one click however many releases", {down(1), up(), up()}, {true, false}},
  };
  for (const Case& c : cases) EXPECT_EQ(Clicks(c.steps), c.clicks) << c.name;
}

// A right release acts as a click in the menus: a right double-click must not act twice either,
// while every left release still reaches the game (it ends a held button).
TEST(ClickSeries, TheSecondRightPressOfADoubleClickIsNotHeard) {
  struct Case {
    const char* name;
    int button;
    std::vector<int> presses;  // SDL's counts, each press released at once
    std::vector<bool> heard;
  };
  const Case cases[] = {
      {"right single", 2, {1}, {true}},
      {"right double", 2, {1, 2}, {true, false}},
      {"right triple", 2, {1, 2, 3}, {true, false, true}},
      {"left double: both releases heard", 1, {1, 2}, {true, true}},
      {"middle double", 3, {1, 2}, {true, true}},
  };
  for (const Case& c : cases) {
    TClickSeries series;
    std::vector<bool> heard;
    for (int clicks : c.presses) {
      series.Press(c.button, clicks, true);
      heard.push_back(series.ReleaseHeard(c.button));
      series.Release(c.button, true);
    }
    EXPECT_EQ(heard, c.heard) << c.name;
  }
}

}  // namespace
}  // namespace tw
