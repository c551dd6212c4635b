/*
 * Flies a spinning bolt towards its target and removes it on contact or when the target is gone.
 * Update and FixedUpdate both lead to move(), but the platform flag lets just one of them through.
 * With fire set, move() also leaves pooled flames along the path.
 */
#include "towers/ranged/MT_Bullet.h"

#include <cmath>

#include "core/master.h"
#include "core/names.h"
#include "towers/ranged/projectile_start.h"
#include "platform/engine.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "towers/ranged/Fire_Pooling.h"
#include "towers/ranged/MT_AddFire.h"

namespace Quorlin {

namespace {
constexpr float kSpin = 400.0f;  // degrees per second
constexpr float kSpeed = 2.0f;   // units per second
constexpr float kTrailScale = 0.03250099f;
constexpr float kTrailScaleAndroid = 0.04f;

gw::Vec3 moveTowards3(gw::Vec3 from, gw::Vec3 to, float maxDelta) {
    const gw::Vec3 d = to - from;
    const float sq = d.sqrMagnitude();
    // Returning the goal itself prevents overshoot and, at zero distance, a division by zero. A
    // 0.02 s step covers 0.04 units, so a target 0.03 away is reached exactly.
    if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return to;
    return from + d * (maxDelta / std::sqrt(sq));
}
}  // namespace

void MT_Bullet::Start() {
    const Projectile_Parts parts = startProjectile(*this);
    firelist = parts.firelist;
    body = parts.body;
    hitbox = parts.hitbox;
    sw = true;
    android = engine().platform() == gw::Platform::Android;
    // The flame add-ons are switched off here, so fire must be set before Start.
    if (!fire) {
        for (const char* name : {"add3", "add4"})
            if (gw::GameObject* add = master::getChildFrom(name, object()).get())
                if (auto* emitter = add->getComponent<MT_AddFire>()) emitter->setEnabled(false);
    }
}

void MT_Bullet::Update() {
    if (!android) move(time().deltaTime());
}

void MT_Bullet::FixedUpdate() {
    if (android) move(time().deltaTime());
}

void MT_Bullet::move(float dt) {
    transform().rotate(dt * kSpin);
    if (!target) {
        destroy(object());
        return;
    }
    if (!activated) {
        activated = true;
        return;
    }
    // After contact the bolt keeps spinning but no longer moves or leaves flames.
    if (!sw) return;
    if (fire) {
        if (android) {
            // At most one flame routine is pending, so several physics steps within one frame
            // still leave a single flame.
            if (!on) {
                on = true;
                startRoutine(CreateFire_());
            }
        } else {
            CreateFire();
        }
    }
    transform().setPosition(moveTowards3(transform().position(), target->transform.position(), kSpeed * dt));
}

gw::Routine MT_Bullet::CreateFire_() {
    co_await gw::wait(0.0f);
    // The position is read after the wait, so the flame appears where the bolt is by then.
    Fire_Pooling::placeFlame(firelist.get(), transform().position(), kTrailScaleAndroid);
    on = false;
}

void MT_Bullet::CreateFire() {
    if (on) return;
    Fire_Pooling::placeFlame(firelist.get(), transform().position(), kTrailScale);
}

void MT_Bullet::OnTriggerEnter2D(gw::Collider2D&) {
    sw = false;
    if (body) body->setKinematic(true);
    if (gw::Collider2D* c = hitbox.get()) c->setEnabled(false);
    // Removal is scheduled, so the bolt still exists when this callback returns.
    schedule("onDestroy", 0.0f);
}

void MT_Bullet::onDestroy() { destroy(object()); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::MT_Bullet, GW_FIELDS(target, fire, ice, Damage_), GW_METHODS(CreateFire, onDestroy))
