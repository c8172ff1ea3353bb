#pragma once
// LocalSessionNetwork: sessions in memory, for headless tests. Every TDXPlay built on the same
// LocalSessionNetwork sees the others' sessions as if they shared one local network; searches,
// joins and messages take effect at once, with no sockets, no threads and no waiting, and the
// events fire at each member's next Poll(). Members may live on different threads.
#include <cstdint>
#include <memory>

#include "net/SessionNetwork.h"

namespace tw {

class LocalSessionNetwork final : public ISessionNetwork {
 public:
  LocalSessionNetwork();
  ~LocalSessionNetwork() override;
  LocalSessionNetwork(const LocalSessionNetwork&) = delete;
  LocalSessionNetwork& operator=(const LocalSessionNetwork&) = delete;

  // Every session of the application; the host name does not matter here.
  std::vector<FoundSession> Search(const MeshSettings& settings, const std::string& hostName,
                                   int searchMs) override;
  std::unique_ptr<ISession> Create(const MeshSettings& settings, const std::string& sessionName,
                                   const std::string& playerName) override;
  std::unique_ptr<ISession> Join(const MeshSettings& settings, const FoundSession& session,
                                 const std::string& playerName) override;

  // Cuts a member off without a goodbye, as a killed game or a pulled cable would: the others
  // see it leave by time-out, and it sees all of them go and loses the session.
  void Vanish(std::uint32_t memberId);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace tw
