#pragma once
// The four sound effects on SDL2_mixer, loaded from Sound/<name>.wav beside the executable.
//
// Each effect keeps a pool of copies; a copy is a mixer channel of its own that plays only
// that clip. A play takes the first copy that has finished; when all are busy it adds a copy
// while the effect's limit allows (0 = no limit), and otherwise restarts the oldest one. So
// "Poimal" and "Over" never sound twice at once, while "Up" and "Level" overlap themselves.
// Channels are added at the end of the mixer's channel list, so two lists in one process
// never share one.
//
// An effect whose clip did not load, or any call while the mixer is closed, does nothing: the
// game goes on silent.
#include <filesystem>
#include <string_view>
#include <vector>

#include "audio/WaveList.h"

struct Mix_Chunk;

namespace tw {

class TSdlWaveList : public IWaveList {
 public:
  // Loads every clip from exeDir / "Sound" while the mixer is open; nothing otherwise.
  explicit TSdlWaveList(const std::filesystem::path& exeDir);
  // Stops the copies and frees the clips; call before the sound device closes.
  ~TSdlWaveList() override;
  TSdlWaveList(const TSdlWaveList&) = delete;
  TSdlWaveList& operator=(const TSdlWaveList&) = delete;

  void Play(std::string_view name) override;
  void Stop(std::string_view name) override;
  void StopAll() override;

  // True when the effect's clip loaded, so it can play.
  bool Initialized(std::string_view name) const;
  // The mixer channels of the effect's copies, oldest first.
  std::vector<int> Copies(std::string_view name) const;

 private:
  struct TItem {
    std::string_view name;
    std::size_t maxPlays;  // 0: as many as are asked for
    Mix_Chunk* clip = nullptr;
    std::vector<int> copies;  // channels, in pool order
  };

  TItem* Find(std::string_view name);
  const TItem* Find(std::string_view name) const;
  static int CopyToPlay(TItem& item);
  static void StopItem(TItem& item);

  std::vector<TItem> items_;
};

}  // namespace tw
