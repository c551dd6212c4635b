#pragma once
#include "enemies/Projectile.h"
#include "platform/component.h"
#include "platform/routine.h"

namespace gw {
class Collider2D;
class Rigidbody2D;
}  // namespace gw

namespace Quorlin {

class Fire_Pooling;

/// The mage's bolt: spins and homes on its target in a straight line at 2 units a second,
/// from its second motion step on (per frame; per physics step on Android phones). It is gone
/// at its first contact or as soon as its target is; the enemy it touches takes its Damage_.
class MT_Bullet final : public gw::Component, public Projectile {
public:
    gw::ObjectRef target;  // the enemy homed on
    bool fire = false;     // flame trail and burning add-ons
    bool ice = false;      // carried from the tower; nothing reads it
    int Damage_ = 0;       // set by the tower

    int hitDamage() const override { return Damage_; }

    /// Places one trail flame at the bolt (platforms other than Android).
    void CreateFire();
    /// Places one trail flame in the next frame (Android phones).
    gw::Routine CreateFire_();
    void onDestroy();

private:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(gw::Collider2D& other) override;
    void move(float dt);

    bool activated = false;  // the first motion step was made (it does not move the bolt)
    bool sw = false;         // in flight until the first contact
    gw::Ref<Fire_Pooling> firelist;
    bool on = false;  // a flame routine is pending (Android)
    gw::Ref<gw::Rigidbody2D> body;
    gw::Ref<gw::Collider2D> hitbox;
    bool android = false;
};

}  // namespace Quorlin
