#pragma once
// The spawner: what enters the water in a frame of play. Fish and objects come only where this
// copy of the game invents the world (alone, or as the host of a match, which announces them);
// bubbles come on every copy.
#include "world/Game.h"

namespace tw {

// Creates, with the game's odds, this frame's fish (1 in 50, at most 10 alive), object (1 in
// 200, at most 10) and bubble (1 in 400). The frame calls it once per frame in play.
void RunSpawner(TGame& game);

// True when the frame should run the spawner: in play, not while the resume timer holds the
// level (level banner, pause, question).
bool SpawnerRuns(const TGame& game);

}  // namespace tw
