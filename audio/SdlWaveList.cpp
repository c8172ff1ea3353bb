#include "audio/SdlWaveList.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <string>

#include "audio/SdlSoundDevice.h"

namespace tw {

namespace {

struct TEffectKind {
  std::string_view name;
  std::size_t maxPlays;
};

// List order is the order StopAll stops them in.
constexpr TEffectKind kItems[] = {
    {"Up", 0},      // the reel: a new cast may overlap the last one
    {"Poimal", 1},  // the click: a second one restarts the first
    {"Level", 0},
    {"Over", 1},
};

// A channel of our own at the end of the mixer's list; -1 when the mixer cannot grow.
int NewChannel() {
  const int count = Mix_AllocateChannels(-1);
  return Mix_AllocateChannels(count + 1) == count + 1 ? count : -1;
}

}  // namespace

TSdlWaveList::TSdlWaveList(const std::filesystem::path& exeDir) {
  const bool open = MixerOpen();
  for (const auto& kind : kItems) {
    TItem item{kind.name, kind.maxPlays, nullptr, {}};
    if (open) {
      const auto file = exeDir / "Sound" / (std::string(kind.name) + ".wav");
      item.clip = Mix_LoadWAV(file.c_str());
    }
    items_.push_back(std::move(item));
  }
}

TSdlWaveList::~TSdlWaveList() {
  // Freeing a clip halts any channel still playing it.
  for (auto& item : items_)
    if (item.clip) Mix_FreeChunk(item.clip);
}

void TSdlWaveList::Play(std::string_view name) {
  TItem* item = Find(name);
  if (!item || !item->clip || !MixerOpen()) return;
  const int channel = CopyToPlay(*item);
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  // Full volume and centred; the mixer already plays the clip at its own rate.
  Mix_Volume(channel, MIX_MAX_VOLUME);
  Mix_SetPanning(channel, 255, 255);
  Mix_PlayChannel(channel, item->clip, 0);
}

void TSdlWaveList::Stop(std::string_view name) {
  TItem* item = Find(name);
  if (item && MixerOpen()) StopItem(*item);
}

void TSdlWaveList::StopAll() {
  if (!MixerOpen()) return;
  for (auto& item : items_) StopItem(item);
}

bool TSdlWaveList::Initialized(std::string_view name) const {
  const TItem* item = Find(name);
  return item && item->clip;
}

std::vector<int> TSdlWaveList::Copies(std::string_view name) const {
  const TItem* item = Find(name);
  return item ? item->copies : std::vector<int>{};
}

TSdlWaveList::TItem* TSdlWaveList::Find(std::string_view name) {
  auto it = std::find_if(items_.begin(), items_.end(), [&](const TItem& i) { return i.name == name; });
  return it == items_.end() ? nullptr : &*it;
}

const TSdlWaveList::TItem* TSdlWaveList::Find(std::string_view name) const {
  return const_cast<TSdlWaveList*>(this)->Find(name);
}

int TSdlWaveList::CopyToPlay(TItem& item) {
  for (int channel : item.copies)
    if (!Mix_Playing(channel)) return channel;
  if (item.maxPlays == 0 || item.copies.size() < item.maxPlays) {
    const int channel = NewChannel();
    if (channel >= 0) item.copies.push_back(channel);
    return channel;
  }
  // The pool is full: the oldest copy starts again and becomes the newest.
  std::rotate(item.copies.begin(), item.copies.begin() + 1, item.copies.end());
  return item.copies.back();
}

void TSdlWaveList::StopItem(TItem& item) {
  for (int channel : item.copies) Mix_HaltChannel(channel);
}

}  // namespace tw
