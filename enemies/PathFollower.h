#pragma once
#include <vector>

#include "platform/component.h"
#include "platform/ui.h"

namespace Quorlin {

/// Walks an enemy along its road to the end point, facing its way; stops to fight a knight,
/// can be slowed by traps and held by runes; at the end costs a life or ends the level.
class PathFollower final : public gw::Component {
public:
    /// A trap's strike slows to this share of the speed for kSlowSeconds (reduceSpeed).
    static constexpr float kSlowFactor = 0.5f;
    static constexpr float kSlowSeconds = 2.0f;

    std::vector<gw::ObjectRef> path;  // numbered waypoints, then the end point
    float speed = 0.0f;               // world units per second
    int currentPoint = 0;             // index in `path` of the waypoint walked to
    bool fighting = false;            // a knight has engaged this enemy
    bool faceright = true;            // the art faces right
    bool auxfight = false;            // stands to fight
    gw::ObjectRef target;             // the knight fought
    std::vector<gw::Vec3> custom;     // the waypoints moved by a small random offset

    void setFight();
    void Turn_Off();
    void Turn_On();
    void reduceSpeed();
    void setSpeed();
    void Flip();
    void needFlip(gw::Vec3 customPos);
    void randomizePath();
    void End();
    /// The speed without a trap's slowing (known once the enemy has begun to walk).
    float baseSpeed() const { return randomized ? auxspeed : speed; }
    /// A saved level going on: the enemy walks the waypoints it had drawn, at `base` unslowed.
    void resumeWalk(float base, std::vector<gw::Vec3> waypoints);

private:
    void Start() override;
    void Update() override;
    void arrive();

    float auxspeed = 0.0f;  // the base speed
    gw::Ref<gw::Text> life;
    gw::ObjectRef LifeBtn;
    float seed = 0.2f;  // largest random offset of a walking target along x and y
    bool randomized = false;
    float rand = 0.0f;
    bool off = false;  // held by runes
};

}  // namespace Quorlin
