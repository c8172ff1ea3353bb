#pragma once
// The desktop's opener (xdg-open), started detached so the game never waits for it.
#include "app/Platform.h"

namespace tw {

class TXdgShell : public IShell {
 public:
  void Open(const std::string& target) override;
};

}  // namespace tw
