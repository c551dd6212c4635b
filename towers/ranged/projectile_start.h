#pragma once
// The start shared by the archer's arrow and the mage's bolt.
#include "platform/component.h"
#include "platform/physics.h"
#include "towers/ranged/Fire_Pooling.h"

namespace Quorlin {

/// What a projectile finds when it starts: the level's flame pool, its own body and hit box.
struct Projectile_Parts {
    gw::Ref<Fire_Pooling> firelist;
    gw::Ref<gw::Rigidbody2D> body;
    gw::Ref<gw::Collider2D> hitbox;
};

/// Puts `shot` on the layer "tower" and finds its parts.
Projectile_Parts startProjectile(gw::Component& shot);

}  // namespace Quorlin
