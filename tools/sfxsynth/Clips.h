#pragma once
// The game's four sound effects, each a synthesis recipe with its file format.
#include <string>
#include <vector>

#include "tools/sfxsynth/WaveFile.h"

namespace tw::sfx {

struct Clip {
  std::string name;             // file name without ".wav"
  WaveFormat format;
  std::vector<double> samples;  // interleaved, in [-1, 1]
};

// "Up": a reel's ratchet while the line winds in (22050 Hz, 16-bit, stereo, 4.67 s).
Clip makeUp();
// "Poimal": a short water pop for menu moves and catches (22050 Hz, 16-bit, stereo, 0.07 s).
Clip makePoimal();
// "Level": a bright rising jingle for a new level (12000 Hz, 16-bit, mono, 1.81 s).
Clip makeLevel();
// "Over": a falling phrase when time runs out (11025 Hz, 8-bit, mono, 0.78 s).
Clip makeOver();

// All four, in the game's list order.
std::vector<Clip> makeAllClips();

}  // namespace tw::sfx
