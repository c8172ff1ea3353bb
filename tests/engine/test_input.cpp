/*
 * Checks how TDXInput turns held keys and joystick readings from a THeldInput into state bits.
 * UpdateInput must run after each change before States shows it. The fixture rebinds slots 0 and 2
 * of isDown, so Ctrl, Down and Space lower the hook. According to the test, J no longer does.
 */
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/VirtualKeys.h"

namespace tw {
namespace {

struct InputFixture : ::testing::Test {
  THeldInput keys;
  // input is built from keys, so keys must be declared first to exist when input is initialised.
  TDXInput input{keys};
  void SetUp() override {
    // The game's binding: the hook goes down with Ctrl, the Down arrow or Space.
    input.KeyAssigns[isDown][0] = vk::Control;
    input.KeyAssigns[isDown][2] = vk::Space;
  }
  bool Down() {
    input.UpdateInput();
    // Updates before reading, so each check sees the keys as they are at that moment.
    return input.States[isDown];
  }
};

TEST_F(InputFixture, DownStaysOnUntilEveryKeyOfItIsReleased) {
  keys.Press(vk::Space);
  EXPECT_TRUE(Down());
  keys.Press(vk::Down);
  EXPECT_TRUE(Down());
  keys.Release(vk::Space);
  EXPECT_TRUE(Down());
  keys.Release(vk::Down);
  EXPECT_FALSE(Down());
  keys.Press(vk::Control);
  EXPECT_TRUE(Down());
  keys.Release(vk::Control);
  keys.Press(0x4A);  // J no longer lowers the hook
  EXPECT_FALSE(Down());
}

TEST_F(InputFixture, StateTakenAwayByAReaderStaysOffUntilPressedAgain) {
  keys.Press(vk::Left);
  input.UpdateInput();
  // Clearing the bit stands for a reader taking the press. While the key stays held, UpdateInput
  // does not set it again; only a release followed by a new press does.
  input.States.reset(isLeft);
  input.UpdateInput();
  EXPECT_FALSE(input.States[isLeft]);
  keys.Release(vk::Left);
  input.UpdateInput();
  keys.Press(vk::Left);
  input.UpdateInput();
  EXPECT_TRUE(input.States[isLeft]);
}

TEST_F(InputFixture, NothingIsReadWithoutTheFocus) {
  keys.Press(vk::Right);
  // Without focus the held key is ignored; it shows up once focus returns.
  keys.focus = false;
  input.UpdateInput();
  EXPECT_FALSE(input.States[isRight]);
  keys.focus = true;
  input.UpdateInput();
  EXPECT_TRUE(input.States[isRight]);
}

TEST_F(InputFixture, JoystickAxesHaveADeadZoneAndButtonsMapToButtonStates) {
  struct Case {
    int x, y;
    bool left, right, up, down;
  };
  // Axes span signed 16 bits. ±1500 stays off, while full deflection or −20000 turns a direction
  // on. A positive y means down.
  const Case cases[] = {
      {0, 0, false, false, false, false},
      {1500, -1500, false, false, false, false},  // inside the dead zone (about 45 of 1000)
      {-32768, 0, true, false, false, false},
      {32767, 32767, false, true, false, true},
      {0, -20000, false, false, true, false},
  };
  keys.joystick.present = true;
  for (const Case& c : cases) {
    keys.joystick.x = c.x;
    keys.joystick.y = c.y;
    input.UpdateInput();
    EXPECT_EQ(input.States[isLeft], c.left) << c.x << "," << c.y;
    EXPECT_EQ(input.States[isRight], c.right) << c.x << "," << c.y;
    EXPECT_EQ(input.States[isUp], c.up) << c.x << "," << c.y;
    EXPECT_EQ(input.States[isDown], c.down) << c.x << "," << c.y;
  }
  // Buttons are numbered from one: bit 0 gives ButtonState(1) and bit 31 gives ButtonState(32).
  keys.joystick.buttons = 1u | (1u << 31);
  input.UpdateInput();
  EXPECT_TRUE(input.States[ButtonState(1)]);
  EXPECT_TRUE(input.States[ButtonState(32)]);
  EXPECT_FALSE(input.States[ButtonState(2)]);
}

}  // namespace
}  // namespace tw
