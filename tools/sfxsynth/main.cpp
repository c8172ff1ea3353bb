// sfxsynth <folder>: writes the game's sound effects (Up, Poimal, Level, Over) as WAVE files.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "tools/sfxsynth/Clips.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: sfxsynth <output folder>\n";
    return 2;
  }
  // Clips are written in turn; a failure stops the run, leaving the clips already written in
  // place.
  for (const tw::sfx::Clip& clip : tw::sfx::makeAllClips()) {
    const std::string path = std::string(argv[1]) + "/" + clip.name + ".wav";
    const std::vector<uint8_t> bytes = tw::sfx::encodeWave(clip.format, clip.samples);
    // Writing to a .part file and renaming only after a clean close means a failed write never
    // replaces an existing clip with a truncated one.
    const std::string temp = path + ".part";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out || std::rename(temp.c_str(), path.c_str()) != 0) {
      std::cerr << path << ": cannot write\n";
      return 1;
    }
  }
  return 0;
}
