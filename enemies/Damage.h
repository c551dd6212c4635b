#pragma once
#include "enemies/Projectile.h"
#include "platform/component.h"

namespace Quorlin {

/// The damage an arrow does to the enemy it touches; set by the tower that shoots it.
class Damage final : public gw::Component, public Projectile {
public:
    int Damage_ = 1;

    int hitDamage() const override { return Damage_; }
};

}  // namespace Quorlin
