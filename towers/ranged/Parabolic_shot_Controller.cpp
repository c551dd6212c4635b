/*
 * Flies one arrow from its creation to its removal. Start gathers the parts; the first Update that
 * has a target only plans the launch, with PreLaunch raising maxLaunch until Calculation,
 * next_position and Launch end in a usable velocity. Later Updates turn the arrow along its
 * velocity, pull it towards the target and, on the way down, check whether it has dropped too low.
 * The flag sw links these paths: steering and the flame trail need it set, and both stop and
 * OnTriggerEnter2D clear it before they schedule the removal.
 */
#include "towers/ranged/Parabolic_shot_Controller.h"

#include <cmath>

#include "core/master.h"
#include "core/names.h"
#include "towers/ranged/projectile_start.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "towers/ranged/Fire_Pooling.h"
#include "towers/ranged/ballistic.h"

namespace Quorlin {

namespace {
constexpr float kRetryStep = 0.3f;       // speed added after a launch without solution
constexpr float kFlightGravity = 9.81f;  // gravity of the time-of-flight estimate
constexpr float kDepthInFlight = -0.7f;  // z = y - 0.7 while flying
constexpr float kRadToDeg = 57.29578f;
constexpr float kTrailScale = 0.03250099f;
constexpr float kRemovalDelay = 1.0f;
// Only aim points that are not finite numbers never find a speed; the arrow then gives up.
constexpr int kMaxLaunchAttempts = 10000;
}  // namespace

void Parabolic_shot_Controller::Start() {
    const Projectile_Parts parts = startProjectile(*this);
    firelist = parts.firelist;
    body = parts.body;
    hitbox = parts.hitbox;
    sw = true;
}

void Parabolic_shot_Controller::FixedUpdate() {
    if (sw && fire) CreateFire();
}

void Parabolic_shot_Controller::CreateFire() {
    Fire_Pooling::placeFlame(firelist.get(), transform().position(), kTrailScale);
}

void Parabolic_shot_Controller::Update() {
    if (!target) {
        find_error();
        return;
    }
    // Stored every frame while the target exists, so that find_error still has a height to compare
    // with once the target is gone.
    latestpos = target->transform.position();
    if (!activated) {
        activated = true;
        // The launch takes up this whole frame; turning, pulling and the fall check begin with the
        // next one.
        PreLaunch();
        return;
    }
    if (!sw) return;
    if (body && !body->isKinematic()) simulateRotation();
    const int mode = accuracy_mode >= 1 ? accuracy_mode : 1;  // the mode is 1 or more; 0 would divide by zero
    // The step is measured in world units: with mode 3 and a frame of 0.03 s the arrow moves at
    // most 0.01 towards the target, on top of its own flight.
    const gw::Vec2 pulled =
        gw::moveTowards(transform().position().xy(), latestpos.xy(), time().deltaTime() / float(mode));
    transform().setPosition({pulled.x, pulled.y, 0.0f});
    if (body && body->velocity().y < 0.0f) isFalling();
    // Read again because isFalling may have moved the arrow; the earlier value would undo that
    // pull.
    const gw::Vec3 p = transform().position();
    transform().setPosition({p.x, p.y, p.y + kDepthInFlight});
}

void Parabolic_shot_Controller::PreLaunch() {
    for (int attempt = 1;; ++attempt) {
        const gw::Vec3 t = target ? target->transform.position() : latestpos;
        const gw::Vec3 a = transform().position();
        const float v = maxLaunch;
        // If v is too low for the distance, the angle is NaN. That NaN passes through speedy, the
        // lead time and the aim point, so Launch returns false and the loop tries a faster shot:
        // 4.0, 4.3, 4.6 and so on.
        const float angle = ballistic::angleFromVertical(v, std::fabs(t.x - a.x), t.y - a.y);
        const float speedy = v * float(std::cos(double(angle)));
        const bool launched = Calculation(speedy);
        sw = true;
        if (launched) return;
        if (attempt >= kMaxLaunchAttempts) {
            gw::Log::error("arrow \"" + gameObject().path() +
                           "\": no launch reaches its aim point (position not finite); it is dropped");
            // Also undoes the sw = true set just above, so the arrow does not count as flying
            // while it waits for removal.
            stop();
            return;
        }
        maxLaunch += kRetryStep;
    }
}

bool Parabolic_shot_Controller::Calculation(float speedy) {
    // The clock is wrapped to the time a shot with this vertical speed needs to return to its
    // launch height. With speedy = 9.81 that is 2 s, so a clock of 7.5 s gives a lead of 1.5 s.
    const float airtime = std::fmod(float(time().time()), speedy / kFlightGravity * 2.0f);
    return next_position(airtime);
}

bool Parabolic_shot_Controller::next_position(float airtime) {
    const gw::Vec3 t = target ? target->transform.position() : latestpos;
    gw::Vec2 v{};
    // Without a body on the target or its children the velocity stays zero and the aim point is
    // the target's present position.
    if (target)
        if (const auto* rb = target->getComponentInChildren<gw::Rigidbody2D>()) v = rb->velocity();
    return Launch(t.x + v.x * airtime, t.y + v.y * airtime);
}

bool Parabolic_shot_Controller::Launch(float xTarget, float yTarget) {
    // Comes before the solution is tested, so a failed attempt leaves the body dynamic; if every
    // attempt fails, stop makes it kinematic again.
    if (body) body->setKinematic(false);
    const gw::Vec3 a = transform().position();
    const ballistic::Velocity v = ballistic::launchVelocity(maxLaunch, a.x, a.y, xTarget, yTarget);
    if (!v.valid()) return false;
    if (body) body->setVelocity({v.x, v.y});
    return true;
}

void Parabolic_shot_Controller::simulateRotation() {
    if (!body) return;
    const gw::Vec2 v = body->velocity();
    // The angle is counted from the positive x axis: a velocity of (1, 1) gives 45 degrees.
    transform().setLocalRotation(std::atan2(v.y, v.x) * kRadToDeg);
}

void Parabolic_shot_Controller::isFalling() {
    // Mode 1 gets a second pull while falling. Together with the one in Update the arrow can close
    // up to twice the delta time per frame.
    if (accuracy_mode == 1 && target) {
        const gw::Vec2 pulled =
            gw::moveTowards(transform().position().xy(), target->transform.position().xy(), time().deltaTime());
        transform().setPosition({pulled.x, pulled.y, 0.0f});
    }
    find_error();
}

void Parabolic_shot_Controller::find_error() {
    const float y = transform().position().y;
    if (target) {
        if (y < target->transform.position().y) stop();
        return;
    }
    // An arrow whose target went before its launch would hang where it was made: it stops.
    if (!activated || y < latestpos.y) {
        stop();
    } else if (body && !body->isKinematic()) {
        simulateRotation();
    }
}

void Parabolic_shot_Controller::stop() {
    sw = false;
    // The angle is kept across the switch to kinematic and written back, so the arrow rests at the
    // tilt it had.
    const float angle = transform().localRotation();
    if (body) body->setKinematic(true);
    if (gw::Collider2D* c = hitbox.get()) c->setEnabled(false);
    transform().setLocalRotation(angle);
    scheduleRemoval();
}

void Parabolic_shot_Controller::OnTriggerEnter2D(gw::Collider2D&) {
    sw = false;
    if (body) body->setKinematic(true);
    if (gw::Collider2D* c = hitbox.get()) c->setEnabled(false);
    const gw::Vec3 p = transform().position();
    // Contact drops the flight offset: at y = 2 the depth goes from 1.3 to 2. It stays so because
    // Update no longer reaches its own depth step once sw is false.
    transform().setPosition({p.x, p.y, p.y});
    scheduleRemoval();
}

// Stopping again while the removal is pending changes nothing: one removal is enough.
void Parabolic_shot_Controller::scheduleRemoval() {
    if (!isScheduled("onDestroy")) schedule("onDestroy", kRemovalDelay);
}

void Parabolic_shot_Controller::onDestroy() { destroy(object()); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Parabolic_shot_Controller, GW_FIELDS(target, accuracy_mode, maxLaunch, fire),
             GW_METHODS(PreLaunch, simulateRotation, isFalling, find_error, CreateFire, onDestroy))
