/*
 * Drives one knight. After a two-second start it walks to its own flag point and heals there or on
 * the way, until pairing sets fighting and target from outside. In a fight with an enemy that
 * faces right it heads for that enemy's right point and strikes through delayed calls. The life
 * bar is more than a display: its width, measured in the width of one life point, decides when the
 * knight dies.
 */
#include "towers/knights/Knights_Controller.h"

#include <cmath>

#include "core/master.h"
#include "core/names.h"
#include "core/sounds.h"
#include "enemies/Enemies_Controller.h"
#include "enemies/PathFollower.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/time.h"

namespace Quorlin {

namespace {
constexpr float kSpeed = 1.0f / 3.0f;  // units per second

// The limit is on the squared distance, so it means within 0.00001 units. moveTowards can meet it
// because its last step lands exactly on the goal.
bool reached2(gw::Vec3 a, gw::Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy < 1e-10f;
}
bool reached3(gw::Vec3 a, gw::Vec3 b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz < 1e-10f;
}
}  // namespace

void Knights_Controller::Start() {
    schedule("activation", 2.0f);
    master::setLayer("tower", object());
    lifebar = master::getChildFrom(names::kLifebar, object());
    // The full bar's scale, kept so that resetLife can restore it.
    if (lifebar) auxbar = lifebar->transform.localScale();
    anim = gw::Ref<gw::Animator>(gameObject().getComponent<gw::Animator>());
    if (anim) {
        anim->SetBool("walk", false);
        anim->SetBool("dead", false);
        anim->SetBool("attack", false);
    }
}

void Knights_Controller::Update() {
    const gw::Vec3 here = transform().position();
    transform().setPosition({here.x, here.y, here.y});
    if (shield && anim && anim->layerCount() > 1) anim->SetLayerWeight(1, 1.0f);
    // Dropped once the animation has begun, so that one blow asks for one swing.
    if (anim && anim->currentStateName(0) == "Attack") anim->SetBool("attack", false);
    // Runs until full life is recorded, since the tower fills in life only after making the
    // knight. A bar 1.0 wide with life 20 gives a point of 0.05, then auxlife becomes 20 and both
    // lines rest.
    if (life != 0 && auxlife == 0) getPoint();
    if (point != 0.0f && auxlife == 0) auxlife = life;
    if (!isActive) return;

    // The point is named after the knight: Knight2 looks for "Knight2p" under the flag.
    const gw::ObjectRef spot = master::getChildFrom(gameObject().name() + "p", flag);
    if (!fighting) {
        if (!spot) {
            if (!warnedNoSpot)
                gw::Log::error("knight \"" + gameObject().name() + "\" has no flag point \"" + gameObject().name() +
                               "p\" under its flag; it stays where it is");
            warnedNoSpot = true;
        } else {
            const gw::Vec3 p = spot->transform.position();
            if (reached2(transform().position(), p)) {
                if (anim) anim->SetBool("walk", false);
            } else {
                needFlip(p);
                moveTowards(p);
            }
        }
        // healing keeps a single call pending; increaseLife clears it, so the next portion is
        // scheduled only after the last has landed.
        if (life < auxlife && !healing) {
            healing = true;
            schedule("increaseLife", healingdelay);
        }
        return;
    }
    // The enemy is gone, so the knight drops the fight and walks back to its flag point from the
    // next frame.
    if (!target) {
        fighting = false;
        move = false;
        Attack = false;
        return;
    }
    auto* follower = target->getComponent<PathFollower>();
    if (follower) follower->fighting = true;
    const gw::ObjectRef R = master::getChildFrom(names::kRightPoint, target);
    const gw::ObjectRef L = master::getChildFrom(names::kLeftPoint, target);
    if (!R || !L) {  // an enemy without its fighting spots cannot be fought
        if (!warnedNoFightSpots) {
            warnedNoFightSpots = true;
            gw::Log::error("knight \"" + gameObject().path() + "\": enemy \"" + target->path() +
                           "\" has no child \"RightPoint\" or \"LeftPoint\"; the knight does not fight it");
        }
        return;
    }
    if (!follower || follower->faceright) {
        const gw::Vec3 r = R->transform.position();
        if (reached2(transform().position(), r)) {
            needFlip(target->transform.position());
            // Must follow needFlip, which switches the walking animation on whether or not it
            // turns the knight.
            if (anim) anim->SetBool("walk", false);
            move = false;
        } else {
            needFlip(r);
            moveTowards(r);
            if (move) return;
        }
        blow();
    } else if (reached3(transform().position(), L->transform.position())) {
        move = false;
    }
}

void Knights_Controller::blow() {
    // Called each frame at the enemy's side; Attack holds further blows back until attack_delay
    // clears it.
    if (Attack) return;
    if (anim) anim->SetBool("attack", true);
    Attack = true;
    // The damage lands a little after the swing starts, and enemyreduceLife checks the target
    // again because it may be gone by then.
    schedule("enemyreduceLife", 0.1f);
    schedule("attack_delay", delay);
    gw::playSound(engine(), sound::KnightStrike);
}

void Knights_Controller::moveTowards(gw::Vec3 p) {
    const gw::Vec3 at = transform().position();
    const float step = time().deltaTime() * kSpeed;
    const float dx = p.x - at.x, dy = p.y - at.y;
    const float dist = std::sqrt(dx * dx + dy * dy);
    gw::Vec3 next{p.x, p.y, at.z};
    // Within one step the knight goes straight to the goal; otherwise it covers a step along the
    // line, 0.01 units for a frame of 0.03 s.
    if (dist > step && dist > 0.0f) next = {at.x + dx / dist * step, at.y + dy / dist * step, at.z};
    // Depth is set to the new y, the same rule Update applies.
    transform().setPosition({next.x, next.y, next.y});
}

void Knights_Controller::getPoint() {
    // A life of zero would divide by zero, so point then keeps its old value.
    if (lifebar && life != 0) point = lifebar->transform.localScale().x / static_cast<float>(life);
}

void Knights_Controller::needFlip(gw::Vec3 customPos) {
    const float x = transform().position().x;
    if (customPos.x >= x && !faceright)
        Flip();
    else if (customPos.x < x && faceright)
        Flip();
    if (anim) anim->SetBool("walk", true);
}

void Knights_Controller::Flip() {
    faceright = !faceright;
    const gw::Vec3 s = transform().localScale();
    transform().setLocalScale({-s.x, s.y, s.z});
}

void Knights_Controller::activation() { isActive = true; }

void Knights_Controller::increaseLife() {
    life += healingvalue;
    if (lifebar) {
        const gw::Vec3 s = lifebar->transform.localScale();
        // The bar grows in step with life: at 0.05 a point, healing 2 widens it by 0.1.
        lifebar->transform.setLocalScale({s.x + point * static_cast<float>(healingvalue), s.y, s.z});
    }
    healing = false;
}

void Knights_Controller::enemyreduceLife() {
    if (!target) return;
    if (auto* enemy = target->getComponent<Enemies_Controller>()) enemy->reduceLife(damage);
}

void Knights_Controller::attack_delay() { Attack = false; }

void Knights_Controller::onDestroy() { destroy(object()); }

void Knights_Controller::reduceLife(int value) {
    instantiate(names::tpl::kBlood, transform().position());
    life -= value;
    // Death is read off the bar; a knight without one dies when its life goes below zero.
    const gw::Vec3 s = lifebar ? lifebar->transform.localScale() : gw::Vec3{};
    // With a bar of 1.0 and 0.05 a point, a hit of 3 leaves 0.85; without a bar, -1 stands for
    // death.
    const float w = lifebar ? s.x - point * static_cast<float>(value) : (life < 0 ? -1.0f : 0.0f);
    if (w < 0.0f) {
        if (lifebar) lifebar->transform.setLocalScale({0.0f, s.y, s.z});
        if (anim) anim->SetBool("dead", true);
        destroy(master::getChildFrom(names::kShadow, object()));
        // Stops Update from walking or starting new blows in the second before the object is
        // removed.
        isActive = false;
        schedule("onDestroy", 1.0f);
    } else if (lifebar) {
        lifebar->transform.setLocalScale({w, s.y, s.z});
    }
}

void Knights_Controller::resetLife(int newlife) {
    // Restored before getPoint, which divides the bar's current width: a full bar of 1.0 and life
    // 25 give 0.04. A wounded bar would give too small a share.
    if (lifebar) lifebar->transform.setLocalScale(auxbar);
    auxlife = newlife;
    life = newlife;
    getPoint();
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Knights_Controller, GW_FIELDS(life, damage, flag, target, fighting, move, faceright, shield),
             GW_METHODS(activation, increaseLife, enemyreduceLife, attack_delay, onDestroy))
