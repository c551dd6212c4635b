#pragma once
// What the level controller gives an enemy it creates, before the enemy's own set-up runs: the
// enemy's controller implements this, so the level creates enemies without knowing their code.
#include <string>
#include <vector>

#include "platform/object.h"

namespace Quorlin {

class Spawned_Enemy {
public:
    virtual ~Spawned_Enemy() = default;
    /// False when the enemy cannot walk a road (its template lacks the road follower).
    virtual bool canWalk() const = 0;
    /// Its kind, its road (the waypoints, the end last), its speed and its life.
    virtual void prepare(const std::string& type, std::vector<gw::ObjectRef> road, float speed, int life) = 0;
};

}  // namespace Quorlin
