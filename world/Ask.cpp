#include "world/Ask.h"

#include "engine/SpriteEngine.h"
#include "world/Game.h"

namespace tw {

TAsk::TAsk(TSprite& parent, const std::string& name)
    : TImageSprite(parent), game_(Engine()->ContextAs<TGame>()) {
  ImageItem = &game_.DXImageList1.Items.FindByName(name);
  Width = ImageItem->CellWidth();
  Height = ImageItem->CellHeight();
  // The exit questions stand higher, clear of the game's bottom bar text.
  const bool exitQuestion = game_.sceneName == Scene::Exit || game_.sceneName == Scene::ExitGame;
  X = exitQuestion ? 220 : 200;
  Y = exitQuestion ? 120 : 187;
  SetZ(5);
}

TAsk::~TAsk() {
  if (game_.questionBox == this) game_.questionBox = nullptr;
}

}  // namespace tw
