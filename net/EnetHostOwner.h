#pragma once
// Owner of an ENet host: destroying the owner destroys the host (its socket and peers) with
// enet_host_destroy, so a host is never freed by hand or left open by an early exit.
#include <enet/enet.h>

#include <memory>

namespace tw {

struct TEnetHostRelease {
  void operator()(ENetHost* host) const { enet_host_destroy(host); }
};

using TEnetHostPtr = std::unique_ptr<ENetHost, TEnetHostRelease>;

}  // namespace tw
