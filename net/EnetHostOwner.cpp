/*
 * Gives the ENet host owner its deleter, which hands the host to enet_host_destroy.
 */
#include "net/EnetHostOwner.h"

#include <enet/enet.h>

namespace tw {

void TEnetHostRelease::operator()(_ENetHost* host) const { enet_host_destroy(host); }

}  // namespace tw
