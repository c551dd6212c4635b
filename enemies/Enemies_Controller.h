#pragma once
#include <string>

#include "level/Spawned_Enemy.h"
#include "platform/component.h"

namespace gw {
class Animator;
}

namespace Quorlin {

class Master_Instance;
class PathFollower;

/// An enemy's life, drawn as the shrinking child "Lifebar": takes hits, strikes the knight
/// that holds it, dies when the bar cannot take a hit and pays its reward; the sorcerer
/// ("enemy2") casts runes on the towers whose range it enters.
class Enemies_Controller final : public gw::Component, public Spawned_Enemy {
public:
    int life = 0;              // set by the level controller at creation
    float attackDelay = 2.0f;  // seconds between two strikes at a knight
    int moneyWhenKill = 20;
    std::string type;  // the enemy's kind: its template name under "Enemies/"

    void reduceLife(int value);
    /// Life-bar width one point of life takes (set at creation from the full bar and life).
    float barPerLife() const { return point; }
    /// A saved level going on (after set-up): the life, the bar's width and its width per point
    /// as they were, so that the enemy dies at the same hit as it would have.
    void resumeLife(int life, float barWidth, float perLife);
    void enemyreduceLife();
    void attack_delay();
    void Turn_On();
    void DelayedDying();
    void CreateRunes(gw::ObjectRef go);
    /// The last direct child of `go` named "Runes", or an empty handle.
    gw::ObjectRef getChild(gw::ObjectRef go) const;

    bool canWalk() const override;
    void prepare(const std::string& type, std::vector<gw::ObjectRef> road, float speed, int life) override;

private:
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(gw::Collider2D& other) override;
    void setBools(bool walk, bool dead, bool attack);
    void playKindSound(const char* event, const char* fallback);

    gw::Ref<Master_Instance> masterPoint;
    float point = 0.0f;  // life-bar width per point of life
    gw::ObjectRef lifebar;
    bool Attack = false;  // a strike was made and the attack delay has not run out
    gw::Ref<PathFollower> properties_;
    int damage = 3;  // one strike at a knight
    gw::Ref<gw::Animator> anim;
    bool off = false;  // held by its own runes
    // The killing hit was taken: a brute still falling, or any enemy hit again in the frame it
    // died in, takes no more hits, so one enemy pays its reward and counts as a kill once.
    bool dying_ = false;
};

}  // namespace Quorlin
