#pragma once
#include "platform/component.h"

namespace gw {
class Collider2D;
class Rigidbody2D;
}  // namespace gw

namespace Quorlin {

class Fire_Pooling;

/// The archer's arrow: on its first frame it plans a ballistic launch through a point predicted
/// from its target's position and velocity, then flies under gravity, pulled a little towards
/// the target each frame. It stops at its first contact, or once it has fallen below its
/// target, and is removed a second later. The enemy it touches takes its Damage_.
class Parabolic_shot_Controller final : public gw::Component {
public:
    gw::ObjectRef target;    // the enemy aimed at
    int accuracy_mode = 3;   // the pull towards the target is delta time / accuracy_mode; 1 pulls harder
    float maxLaunch = 4.0f;  // launch speed; grows by 0.3 for each launch that finds no solution
    bool fire = false;       // leaves a trail of pooled flames

    /// Plans against the target's current position and launches (retrying faster as needed).
    void PreLaunch();
    /// Derives a lead time from the planned vertical speed; true once the arrow is launched.
    bool Calculation(float speedy);
    /// Aims `airtime` seconds ahead of the target; true once the arrow is launched.
    bool next_position(float airtime);
    /// Sets the launch velocity through the aim point; false when there is no solution at `maxLaunch`.
    bool Launch(float xTarget, float yTarget);
    void simulateRotation();
    void isFalling();
    void find_error();
    void CreateFire();
    void onDestroy();

private:
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(gw::Collider2D& other) override;
    void stop();
    void scheduleRemoval();

    bool activated = false;          // the launch has been made
    bool sw = false;                 // in flight
    gw::Vec3 latestpos{};            // the target's position as last seen
    gw::Ref<Fire_Pooling> firelist;  // the level's flame pool
    gw::Ref<gw::Rigidbody2D> body;
    gw::Ref<gw::Collider2D> hitbox;
};

}  // namespace Quorlin
