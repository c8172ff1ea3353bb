#include "ui/TextEntry.h"

namespace tw {

namespace {

bool IsDigitKey(int key) { return key >= vk::Key0 && key <= vk::Key0 + 9; }
bool IsNumpadDigitKey(int key) { return key >= vk::Numpad0 && key <= vk::Numpad0 + 9; }
bool IsLetterKey(int key) { return key >= vk::KeyA && key <= vk::KeyA + 25; }
bool IsDotKey(int key) { return key == vk::Decimal || key == vk::OemPeriod; }

// The digit a main or numeric-pad digit key stands for, or 0.
char DigitOf(int key) {
  if (IsDigitKey(key)) return char(key);
  if (IsNumpadDigitKey(key)) return char(key - vk::Numpad0 + '0');
  return 0;
}

// A part of the address has its three digits: the dot follows at once, up to the third dot.
void CloseFullPart(TGame& game) {
  if (game.hostOctetDigits > 2 && game.hostDots < 3) {
    game.hostAddressText += '.';
    ++game.hostDots;
    game.hostOctetDigits = 0;
  }
}

void EraseHostAddress(TGame& game) {
  std::string& text = game.hostAddressText;
  if (text.empty()) return;
  if (text.back() == '.' && game.hostDots > 0) {
    // Back over a dot: the part before it counts as full again.
    --game.hostDots;
    game.hostOctetDigits = 3;
  } else if (game.hostOctetDigits > 0) {
    --game.hostOctetDigits;
  }
  text.pop_back();
}

}  // namespace

char TypedCharacter(const TKeyEvent& key) {
  if (IsDigitKey(key.key)) return char(key.key);
  if (IsLetterKey(key.key)) return (key.shift || key.capsLock) ? char(key.key) : char(key.key + 32);
  return 0;
}

void TypeCharacter(TGame& game, char c) {
  TConfigRecord& config = game.config;
  if (game.editingOptionsName) {
    config.optionsName.Append(c);
  } else if (game.editingGameName) {
    config.newGameName.Append(c);
  } else if (game.editingPlayerName) {
    config.lobbyPlayerName.Append(c);
  } else if (game.sceneName == Scene::EnterName) {
    if (game.highScoreName.size() < kHighScoreNameLength) game.highScoreName += c;
  }
}

void TypeLevelCountDigit(TGame& game, int key) {
  if (!game.editingLevelCount) return;
  if (const char digit = DigitOf(key)) game.levelCountText += digit;
}

void EraseCharacter(TGame& game) {
  if (game.editingOptionsName) game.config.optionsName.PopBack();
  if (game.editingGameName) game.config.newGameName.PopBack();
  if (game.editingPlayerName) game.config.lobbyPlayerName.PopBack();
  if (game.editingLevelCount && !game.levelCountText.empty()) game.levelCountText.pop_back();
  if (game.sceneName == Scene::EnterName && !game.highScoreName.empty()) game.highScoreName.pop_back();
}

void TypeHostAddress(TGame& game, int key) {
  // Backspace is always taken, also once the address is complete: otherwise a full address
  // could never be corrected.
  if (key == vk::Back) {
    EraseHostAddress(game);
    return;
  }
  const bool room = game.hostDots < 3 || (game.hostDots == 3 && game.hostOctetDigits < 3);
  if (!room || !(DigitOf(key) || IsDotKey(key))) return;

  std::string& text = game.hostAddressText;
  // An address cannot start with a dot.
  if (IsDotKey(key) && text.empty()) return;

  CloseFullPart(game);
  if (const char digit = DigitOf(key)) {
    text += digit;
    ++game.hostOctetDigits;
  } else if (text.back() != '.') {
    // Never two dots in a row, and a refused dot counts for nothing.
    text += '.';
    ++game.hostDots;
    game.hostOctetDigits = 0;
  }
  CloseFullPart(game);
}

}  // namespace tw
