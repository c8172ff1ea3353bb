#include "world/Fon.h"

#include <array>

#include "world/Game.h"
#include "world/Vodorosl.h"

namespace tw {

namespace {

struct TWeedPlace {
  const char* picture;
  int x, y;
};

// Seaweed of the game backgrounds 1..3. Backgrounds with two plants get an off-screen third one
// so that every game background fills all three slots.
constexpr TWeedPlace kPlaceholder{"Vodorosl2", -200, 0};
constexpr std::array<std::array<TWeedPlace, 3>, 3> kWeeds{{
    {{{"Vodorosl1", 78, 305}, {"Vodorosl1", 590, 312}, kPlaceholder}},
    {{{"Vodorosl1", 622, 313}, {"Vodorosl2", 376, 417}, kPlaceholder}},
    {{{"Vodorosl1", 179, 311}, {"Vodorosl1", 600, 314}, {"Vodorosl2", 321, 420}}},
}};

}  // namespace

TFon::TFon(TSprite& parent, std::uint8_t kind) : TImageSprite(parent) {
  TGame& game = Engine()->ContextAs<TGame>();
  ImageItem = &game.DXImageList1.Items.ItemAt(kind);
  Width = ImageItem->CellWidth();
  Height = ImageItem->CellHeight();
  FrameCount = ImageItem->PatternTotal();
  X = 0;
  Y = 0;
  SetZ(-10);
  if (kind < 1 || kind > 3) return;
  game.backgroundKind = kind;
  const auto& weeds = kWeeds[kind - 1];
  try {
    Weed1 = &Spawn<TVodorosl>(parent, weeds[0].x, weeds[0].y, weeds[0].picture);
    Weed2 = &Spawn<TVodorosl>(parent, weeds[1].x, weeds[1].y, weeds[1].picture);
    Weed3 = &Spawn<TVodorosl>(parent, weeds[2].x, weeds[2].y, weeds[2].picture);
  } catch (...) {
    // A missing picture fails the background; the plants already made must not stay behind.
    for (TVodorosl* weed : {Weed1, Weed2, Weed3})
      if (weed) weed->Kill();
    throw;
  }
}

TFon::~TFon() {
  TGame& game = Engine()->ContextAs<TGame>();
  if (game.background == this) game.background = nullptr;
}

void TFon::KillWithWeeds() {
  // The menu background has no seaweed; its empty slots are simply skipped.
  for (TVodorosl** weed : {&Weed1, &Weed2, &Weed3}) {
    if (*weed) (*weed)->Kill();
    *weed = nullptr;
  }
  Kill();
}

}  // namespace tw
