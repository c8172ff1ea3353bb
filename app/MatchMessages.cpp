// One small function per message code; ReceiveMatchMessage finds the sender's boat and
// dispatches. Values a well-behaved member never sends are refused here, before they reach a
// sprite: the sprites trust their arguments.
#include "app/MatchMessages.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>

#include "app/CatchList.h"
#include "app/Form1.h"
#include "app/MatchLink.h"
#include "net/MatchWire.h"
#include "world/Ask.h"
#include "world/CatchRules.h"
#include "world/Fish.h"
#include "world/Kruk.h"
#include "world/Objcts.h"
#include "world/Player.h"
#include "world/Table.h"

namespace tw {

namespace {

namespace code = matchwire::code;

constexpr int kMaxLive = 10;         // fish or objects of one level at once
constexpr int kMaxObjectId = 100;
constexpr int kMaxLevels = 16;

struct TIncoming {
  TForm1& form;
  TMatchLink& link;
  int slot;         // the sender's slot in players
  TPlayer& sender;  // its boat
  std::uint32_t senderId;
};

// The fastest a fish or an object can be announced at: they move by 20/Speed and 25/Speed
// pixels a frame, so anything faster would stand still and hold one of the level's ten places.
constexpr int kFastestFish = 20;
constexpr int kFastestObject = 25;
// Where a sprite can be put: on the 800 x 600 surface.
constexpr int kSurfaceWidth = 800;
constexpr int kSurfaceHeight = 600;

// True while a match is being played here (its level, a banner or the exit question), with the
// results not yet up.
bool MatchInPlay(const TForm1& form) {
  const bool inPlay = form.sceneName == Scene::Game || form.sceneName == Scene::ExitGame;
  return inPlay && !form.singlePlayer && form.resultsBoard && !form.resultsBoard->Visible;
}

void ChargeLocalRemainingList(TForm1& form) {
  if (TPlayer* local = form.LocalPlayer()) local->Penalty = std::uint16_t(local->Penalty + RemainingListValue(form));
}

// The member that completed a level's list takes the level's bonus on every copy.
void CreditLevelWinner(TForm1& form, TPlayer& winner) {
  winner.Score.Add(std::int32_t(form.levelNumber) * 50);
  ++winner.LevelsWon;
  form.resultsDirty = true;
}

// A speed as the announcing host meant it: a signed 32-bit value the sprite can move by, neither
// 0 (it would never move or animate) nor beyond `fastest` either way.
bool UsableSpeed(std::uint32_t d, int fastest, std::int8_t& speed) {
  const auto wide = std::int32_t(d);
  if (wide < -fastest || wide > fastest || wide == 0) return false;
  speed = std::int8_t(wide);
  return true;
}

// Spawns come only from the member that invents the world (the session's host), and only while
// this copy plays a level and does not invent its own.
bool AcceptsSpawn(const TIncoming& in) {
  return MatchInPlay(in.form) && !in.form.InventsWorld() && in.senderId == in.link.HostId();
}

// A new fish or object wearing an id that a live one here still wears: the host reused the id,
// so it no longer has that one. Swimming free, it goes; on a hook, it keeps the catch but gives
// up the id, so that messages about the new one never reach it.
template <class T>
void RetireStale(T* stale, std::array<T*, 11>& table, std::uint8_t& liveCount) {
  if (!stale) return;
  if (stale->Caught) {
    stale->Id = 0;
    return;
  }
  if (liveCount > 0) --liveCount;
  for (T*& place : table)
    if (place == stale) place = nullptr;
  stale->Kill();
}

// The first free place of a receiver's table (0 when all ten are taken): places free themselves
// when their sprite dies, so a count never points at a place still in use.
template <class T>
std::size_t FreePlace(const std::array<T*, 11>& table) {
  for (std::size_t place = 1; place <= 10; ++place)
    if (!table[place]) return place;
  return 0;
}

void FishSpawn(TIncoming& in, const matchwire::TCoded& m) {
  TForm1& form = in.form;
  std::int8_t speed = 0;
  if (!AcceptsSpawn(in)) return;
  if (m.value < 1 || m.value > kMaxLive || m.b < 1 || m.b > 10 || m.c >= kSurfaceHeight) return;
  if (!UsableSpeed(m.d, kFastestFish, speed)) return;
  RetireStale(form.FishById(m.value), form.fishTable, form.fishCount);
  const std::size_t place = FreePlace(form.fishTable);
  if (form.fishCount >= kMaxLive || place == 0) return;
  ++form.fishCount;
  TFish& fish = Spawn<TFish>(form.Root(), speed, m.c, m.b, m.value);
  form.fishTable[place] = &fish;
  form.platform.log.Debug("match", FishSpawnText(fish.Id, fish.Species, std::uint16_t(fish.Y), fish.Speed));
}

void ObjectSpawn(TIncoming& in, const matchwire::TCoded& m) {
  TForm1& form = in.form;
  std::int8_t speed = 0;
  if (!AcceptsSpawn(in)) return;
  if (m.value < 1 || m.value > kMaxObjectId || m.b < 1 || m.b > 5) return;
  // The bottom kind lies at an X; every other kind swims at a Y.
  if (m.c >= (m.b == 5 ? kSurfaceWidth : kSurfaceHeight) || !UsableSpeed(m.d, kFastestObject, speed)) return;
  RetireStale(form.ObjectById(m.value), form.objectTable, form.objectCount);
  const std::size_t place = FreePlace(form.objectTable);
  if (form.objectCount >= kMaxLive || place == 0) return;
  ++form.objectCount;
  form.objectTable[place] = &Spawn<TObjcts>(form.Root(), speed, m.c, m.b, m.value);
}

void FishHooked(TIncoming& in, std::uint8_t id) {
  TFish* fish = id != 0 ? in.form.FishById(id) : nullptr;
  if (!fish) return;
  // A fish another hook holds is taken over all the same: the last announced catch wins.
  in.sender.HasCatch = true;
  fish->Caught = true;
  fish->Catcher = std::uint8_t(in.slot);
  fish->Angle = std::int8_t(fish->Species == 9 ? -in.form.Random(10) : -(in.form.Random(10) + 60));
}

void ObjectHooked(TIncoming& in, std::uint8_t id) {
  TObjcts* object = id != 0 ? in.form.ObjectById(id) : nullptr;
  if (!object || object->Caught) return;
  in.sender.HasCatch = true;
  object->Caught = true;
  object->Catcher = std::uint8_t(in.slot);
}

void ScoreReport(TIncoming& in, const matchwire::TCoded& m) {
  in.sender.Score = TMaskedScore::FromRaw(m.d);
  in.sender.Penalty = m.c;
  in.form.resultsDirty = true;
  // Only the answer to our own score query settles it; a periodic report must not swallow a
  // pending background query or join hello.
  if (in.link.lastRequest == code::ScoreQuery) in.link.lastRequest = 0;
}

// A member that joins while a match runs gets no boat here, yet it must hear that the match
// runs: the hello is answered whatever the sender's slot. The answers go to it alone; the
// others' counts must not be set back by a count that was current when the hello left.
void JoinHello(TForm1& form, TMatchLink& link, std::uint32_t fromPeerId, std::uint8_t value) {
  const TPlayer* local = form.LocalPlayer();
  link.SendShortTo(fromPeerId, code::ReadyReply, local ? local->ReadyState : 0);
  if (value == 1) link.SendShortTo(fromPeerId, code::LevelCount, form.levelsToPlay);
}

void ReadyReply(TIncoming& in, std::uint8_t value) {
  if (in.link.lastRequest != code::JoinHello || value > 2) return;
  in.sender.ReadyState = value;
  // Every member greeted answers; the first answer alone could come from one still in the room
  // while the others play.
  if (in.link.TakeHelloAnswer(in.sender.PeerId, value)) in.link.lastRequest = 0;
}

void ReadyChange(TIncoming& in, std::uint8_t value) {
  if (value <= 1) in.sender.ReadyState = value;
}

void LevelCount(TIncoming& in, std::uint8_t value) {
  // The host sets the count; another member's may be one the host has changed since.
  if (value < 2 || value > kMaxLevels || in.senderId != in.link.HostId()) return;
  in.form.levelsToPlay = value;
  in.form.config.levelCountSetting.Assign(std::to_string(value));
}

void MatchStart(TIncoming& in) {
  // Only the host starts a match, and only members waiting in the room follow it.
  if (in.form.sceneName != Scene::MP2 || in.link.IsHost()) return;
  in.link.SendShort(code::BackgroundQuery, 0);
}

void BackgroundReply(TIncoming& in, std::uint8_t value) {
  // 0 is the menu's background: a member that has played nothing yet answers with it, so wait
  // for the next answer instead.
  if (in.link.lastRequest != code::BackgroundQuery || in.form.sceneName != Scene::MP2) return;
  if (value < 1 || value > 3) return;
  in.link.lastRequest = 0;
  in.form.StartJoinedMatch(value);
}

void LevelEnd(TIncoming& in, std::uint8_t reason) {
  TForm1& form = in.form;
  if (!MatchInPlay(form) || (reason != 1 && reason != 5)) return;
  if (form.levelsLeft > 0) --form.levelsLeft;
  if (reason == 5) CreditLevelWinner(form, in.sender);
  ChargeLocalRemainingList(form);
  form.nextLevel(0);
}

void MatchEnd(TIncoming& in, std::uint8_t reason) {
  TForm1& form = in.form;
  if (reason != 1 && reason != 5) return;
  const bool inPlay = form.sceneName == Scene::Game || form.sceneName == Scene::ExitGame;
  if (form.singlePlayer || !form.resultsBoard || !inPlay) return;
  // Two members may finish the last level at once: each is credited on every copy, but the
  // results come up (and the list is charged) only once.
  if (reason == 5) CreditLevelWinner(form, in.sender);
  if (form.resultsBoard->Visible) return;

  if (form.sceneName == Scene::ExitGame) {
    // The question would hide the results and outlive the match.
    if (form.questionBox) form.questionBox->Kill();
    form.questionBox = nullptr;
    form.sceneName = Scene::Game;
  }
  for (TPlayer* player : form.players)
    if (player) player->Visible = false;
  ChargeLocalRemainingList(form);
  form.paused = true;
  form.levelBanner = false;
  form.Timer1.SetEnabled(false);
  form.Timer2.SetEnabled(true);
  form.resultsBoard->Visible = true;
  form.IgnoreKeysHeldNow();
  form.resultsDirty = true;
  form.Timer5.SetEnabled(false);
  form.setCursorVisible(true);
  in.link.SendShort(code::ScoreQuery, 0);
  form.platform.log.Debug("match", "results shown");
}

void Resume(TIncoming& in) {
  TForm1& form = in.form;
  // Another member dismissed its exit question. Outside a running level (our own question, the
  // room, the results) there is nothing to resume.
  // A level banner ends by itself, on its own time.
  if (form.sceneName != Scene::Game || !form.Timer2Running() || form.levelBanner) return;
  if (form.resultsBoard && form.resultsBoard->Visible) return;
  form.paused = false;
  form.Timer2.SetEnabled(false);
}

void Position(TIncoming& in, const matchwire::TPosition& m) {
  TForm1& form = in.form;
  TPlayer& p = in.sender;
  if (form.Timer2Running() || !p.Hook) return;
  // The boat is drawn one step ahead in the direction it moves, inside the local limits; a
  // position off the water is held to its edges.
  int x = std::min<int>(m.x, TPlayer::kRightEdge);
  if (x != p.SentX) {
    if (x < p.SentX && x > TPlayer::kLeftLimit)
      x -= TPlayer::kStep;
    else if (x > p.SentX && x < TPlayer::kRightEdge - p.Width / 2)
      x += TPlayer::kStep;
    p.X = x;
    p.SentX = x;
  }
  p.Hook->Y = std::clamp<int>(m.hookY, TPlayer::kHookTop, TPlayer::kHookBottom);
  p.PlaceTackle();
}

void Coded(TIncoming& in, const matchwire::TCoded& m) {
  switch (m.code) {
    case code::BackgroundQuery: in.link.SendShort(code::BackgroundReply, in.form.backgroundKind); break;
    case code::ScoreQuery:
      if (const TPlayer* local = in.form.LocalPlayer())
        in.link.SendLong(code::ScoreReport, 0, 0, local->Penalty, local->Score.Raw());
      break;
    case code::JoinHello: break;  // answered before the sender's boat is looked for
    case code::BackgroundReply: BackgroundReply(in, m.value); break;
    case code::ScoreReport: ScoreReport(in, m); break;
    case code::ReadyReply: ReadyReply(in, m.value); break;
    case code::LevelCount: LevelCount(in, m.value); break;
    case code::ObjectSpawn: ObjectSpawn(in, m); break;
    case code::FishHooked: FishHooked(in, m.value); break;
    case code::ObjectHooked: ObjectHooked(in, m.value); break;
    case code::MatchStart: MatchStart(in); break;
    case code::ReadyChange: ReadyChange(in, m.value); break;
    case code::MatchEnd: MatchEnd(in, m.value); break;
    case code::FishSpawn: FishSpawn(in, m); break;
    case code::Resume: Resume(in); break;
    case code::LevelEnd: LevelEnd(in, m.value); break;
    default: break;
  }
}

}  // namespace

void ReceiveMatchMessage(TForm1& form, TMatchLink& link, std::uint32_t fromPeerId,
                         std::span<const std::uint8_t> bytes) {
  const auto message = matchwire::Decode(bytes);
  if (!message || fromPeerId == 0 || fromPeerId == link.LocalId()) return;
  const auto* coded = std::get_if<matchwire::TCoded>(&*message);
  if (coded && coded->code == code::JoinHello) {
    if (link.HasMember(fromPeerId)) JoinHello(form, link, fromPeerId, coded->value);
    return;
  }
  // Slots follow members by id: a member that left (or was never seen) has none.
  const int slot = form.SlotOfPeer(fromPeerId);
  TPlayer* sender = form.PlayerAt(slot);
  if (!sender || slot == form.localPlayer) return;
  TIncoming in{form, link, slot, *sender, fromPeerId};
  if (coded)
    Coded(in, *coded);
  else
    Position(in, std::get<matchwire::TPosition>(*message));
}

}  // namespace tw
