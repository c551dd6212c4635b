#pragma once
// What an enemy reads of a projectile that touches it: the arrow's Damage and the mage's bolt
// implement this, so enemies take their hits without knowing the towers' code.

namespace Quorlin {

class Projectile {
public:
    virtual ~Projectile() = default;
    /// The points of life the hit takes.
    virtual int hitDamage() const = 0;
};

}  // namespace Quorlin
