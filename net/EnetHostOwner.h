#pragma once
// Owner of an ENet host: destroying the owner destroys the host (its socket and peers) with
// enet_host_destroy, so a host is never freed by hand or left open by an early exit. The host
// type is only declared here, so holding one does not bring ENet's header to the holder's users.
#include <memory>

struct _ENetHost;

namespace tw {

struct TEnetHostRelease {
  void operator()(_ENetHost* host) const;
};

using TEnetHostPtr = std::unique_ptr<_ENetHost, TEnetHostRelease>;

}  // namespace tw
