/*
 * Runs whole sessions in memory behind ISessionNetwork. Each created session is a Room holding raw
 * pointers to its LocalSession members in join order, and the first of them is the host. Every
 * operation takes the network's single mutex and pushes MeshNotice values straight into the other
 * members' NoticeQueues, so a message or an arrival is already waiting when the call returns. A
 * room is erased from the network once its last member departs, and a session's destructor departs
 * with a goodbye.
 */
#include "net/LocalSessionNetwork.h"

#include <algorithm>
#include <mutex>

#include "net/NoticeQueue.h"

namespace tw {

class LocalSession;

namespace {

struct Room {
  std::string appId;
  std::string name;
  dxwire::InstanceId instance{};
  int maxMembers = 6;
  // Hands each member of this room its seq, counting from 0 with the creator.
  std::uint32_t nextSeq = 0;
  std::vector<LocalSession*> members;  // in join order
};

}  // namespace

// One lock for the whole network: sessions hand notices to each other under it.
struct LocalSessionNetwork::State {
  std::mutex mutex;
  std::vector<std::shared_ptr<Room>> rooms;
  std::uint32_t nextId = 1;
  std::uint32_t nextInstance = 1;
};

class LocalSession final : public ISession {
 public:
  using State = LocalSessionNetwork::State;

  LocalSession(std::shared_ptr<State> state, std::shared_ptr<Room> room, MeshMember local,
               std::vector<MeshMember> initial, std::size_t queueLimitBytes)
      : state_(std::move(state)), room_(std::move(room)), local_(std::move(local)),
        initial_(std::move(initial)), notices_(queueLimitBytes) {}
  // Leaves with a goodbye, which does nothing if the member has already departed or been cut off.
  ~LocalSession() override { Leave(0); }

  const MeshMember& Local() const override { return local_; }
  std::vector<MeshMember> InitialMembers() const override { return initial_; }
  bool IsHost() const override {
    std::lock_guard lock(state_->mutex);
    // The host is whoever stands first in the room, so when the first member departs the next in
    // join order becomes host.
    return room_ && room_->members.front() == this;
  }
  std::vector<int> Fds() const override { return {}; }
  void SetNewFdListener(std::function<void(int)>) override {}
  // Nothing to service: every change is queued where it happens.
  bool Service() override { return false; }
  bool HasNotices() const override { return !notices_.Empty(); }
  bool Next(MeshNotice& out) override { return notices_.Pop(out); }
  bool Send(std::uint32_t to, std::span<const std::uint8_t> message) override {
    std::lock_guard lock(state_->mutex);
    // A broadcast (to 0) counts as delivered even with nobody else in the room or after leaving; a
    // message to one id is true only when that member is still in the room.
    bool matched = to == 0;
    if (!room_) return matched;
    for (LocalSession* m : room_->members) {
      if (m == this || (to != 0 && m->local_.id != to)) continue;
      matched = true;
      m->notices_.Push({MeshNotice::Kind::Message, local_.id, {}, {message.begin(), message.end()}});
    }
    return matched;
  }
  void SetMatchRunning(bool running) override {
    std::lock_guard lock(state_->mutex);
    running_ = running;
  }
  void Leave(int) override {
    std::lock_guard lock(state_->mutex);
    Depart(true);
  }
  // Under the lock: what this member would answer as the host.
  bool Running() const { return running_; }

  // Under the lock: a member comes in.
  void Greet(const MeshMember& newcomer) {
    notices_.Push({MeshNotice::Kind::Add, newcomer.id, newcomer.name, {}});
  }
  // Under the lock: leaves the room. Without a goodbye every side sees time-outs, and whoever
  // is left alone by one has lost the session, unless it is the host.
  void Depart(bool goodbye) {
    if (!room_) return;
    auto& members = room_->members;
    // Example with host A and member B: when B vanishes, A gets Delete B only, while B gets Delete
    // A, then Lost; when A vanishes, B gets Delete A, then Lost, while A gets Delete B and no
    // Lost.
    const bool wasHost = members.front() == this;
    members.erase(std::find(members.begin(), members.end(), this));
    for (LocalSession* other : members) {
      other->notices_.Push({MeshNotice::Kind::Delete, local_.id, {}, {}});
      if (!goodbye && members.size() == 1 && wasHost)
        other->notices_.Push({MeshNotice::Kind::Lost, 0, {}, {}});
      if (!goodbye) notices_.Push({MeshNotice::Kind::Delete, other->local_.id, {}, {}});
    }
    if (!goodbye && !members.empty() && !wasHost) notices_.Push({MeshNotice::Kind::Lost, 0, {}, {}});
    // Erasing by shared pointer drops the network's hold on an empty room; room_ is reset after,
    // so a second Depart or the destructor's Leave returns at once.
    if (members.empty()) std::erase(state_->rooms, room_);
    room_.reset();
  }

 private:
  std::shared_ptr<State> state_;
  std::shared_ptr<Room> room_;  // null once left or cut off
  MeshMember local_;
  std::vector<MeshMember> initial_;
  NoticeQueue notices_;
  bool running_ = false;
};

LocalSessionNetwork::LocalSessionNetwork() : state_(std::make_shared<State>()) {}
LocalSessionNetwork::~LocalSessionNetwork() = default;

std::vector<FoundSession> LocalSessionNetwork::Search(const MeshSettings& settings,
                                                      const std::string&, int) {
  std::lock_guard lock(state_->mutex);
  std::vector<FoundSession> out;
  for (const auto& room : state_->rooms)
    if (room->appId == settings.appId)
      out.push_back({room->name, room->instance, static_cast<int>(room->members.size()),
                     room->maxMembers, {}, room->members.front()->Running()});
  return out;
}

std::unique_ptr<ISession> LocalSessionNetwork::Create(const MeshSettings& settings,
                                                      const std::string& sessionName,
                                                      const std::string& playerName) {
  std::lock_guard lock(state_->mutex);
  auto room = std::make_shared<Room>();
  room->appId = settings.appId;
  room->name = sessionName;
  // Clamped into 1..255, so a zero or negative setting still leaves room for the creator.
  room->maxMembers = std::clamp(settings.maxMembers, 1, 255);
  std::uint32_t n = state_->nextInstance++;
  // The instance id is the counter's four bytes in memory order, followed by zeros, so it is
  // unique within this network.
  std::copy_n(reinterpret_cast<const std::uint8_t*>(&n), 4, room->instance.begin());
  MeshMember local{state_->nextId++, room->nextSeq++, playerName};
  auto session = std::make_unique<LocalSession>(state_, room, local, std::vector<MeshMember>{},
                                                settings.queueLimitBytes);
  room->members.push_back(session.get());
  state_->rooms.push_back(room);
  return session;
}

std::unique_ptr<ISession> LocalSessionNetwork::Join(const MeshSettings& settings,
                                                    const FoundSession& found,
                                                    const std::string& playerName) {
  std::lock_guard lock(state_->mutex);
  auto it = std::find_if(state_->rooms.begin(), state_->rooms.end(), [&](const auto& r) {
    return r->instance == found.instance && r->appId == settings.appId;
  });
  if (it == state_->rooms.end()) throw MeshError("no such session");
  auto room = *it;
  if (static_cast<int>(room->members.size()) >= room->maxMembers) throw MeshError("full");
  MeshMember local{state_->nextId++, room->nextSeq++, playerName};
  std::vector<MeshMember> initial;
  for (LocalSession* m : room->members) {
    initial.push_back(m->Local());
    // Existing members are greeted and listed before the newcomer is added, so the newcomer's
    // initial list holds only the earlier members and nobody greets itself.
    m->Greet(local);
  }
  auto session = std::make_unique<LocalSession>(state_, room, local, std::move(initial),
                                                settings.queueLimitBytes);
  room->members.push_back(session.get());
  return session;
}

void LocalSessionNetwork::Vanish(std::uint32_t memberId) {
  std::lock_guard lock(state_->mutex);
  for (const auto& room : state_->rooms) {
    for (LocalSession* m : room->members) {
      if (m->Local().id == memberId) {
        // Departing without a goodbye queues the time-out notices; only the first member found
        // with this id is cut off.
        m->Depart(false);
        return;
      }
    }
  }
}

}  // namespace tw
