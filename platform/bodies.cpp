// Rigid bodies: dynamic ones fall under the world's gravity and fly by their velocity each
// physics step; kinematic and static ones move only by their transform. The trigger world
// (physics.cpp) keeps the list and runs this pass before it syncs the colliders.
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace gw {
namespace {

bool finite(float v) { return std::isfinite(v); }

std::string fmt(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

}  // namespace

void Physics2D::integrateBodies(float dt) {
    // Dynamic bodies: constant acceleration over the step, integrated exactly. The body type is
    // a field game code may set at any time, so each body is read; they are scattered, so the
    // next ones are asked for early.
    const size_t nb = bodies_.size();
    for (size_t k = 0; k < nb; ++k) {
        if (k + 8 < nb) __builtin_prefetch(&bodies_[k + 8]->bodyType);
        Rigidbody2D* b = bodies_[k];
        if (b->isKinematic()) continue;
        if (!finite(b->gravityScale)) {
            if (!b->badLogged_)
                Log::error("Rigidbody2D on '" + b->gameObject().path() +
                           "': gravityScale is not finite; the body does not move until it is");
            b->badLogged_ = true;
            continue;
        }
        const Vec2 g = gravity * b->gravityScale;
        Vec3 p = b->transform().position();
        const Vec2 v = b->velocity_;
        const Vec3 moved{p.x + v.x * dt + 0.5f * g.x * dt * dt, p.y + v.y * dt + 0.5f * g.y * dt * dt, p.z};
        const Vec2 nv = v + g * dt;
        if (!finite(moved.x) || !finite(moved.y) || !finite(nv.x) || !finite(nv.y)) {
            if (!b->badLogged_)
                Log::error("Rigidbody2D on '" + b->gameObject().path() +
                           "': its motion is no longer finite; the body stops");
            b->badLogged_ = true;
            continue;
        }
        b->badLogged_ = false;
        b->velocity_ = nv;
        b->transform().setPosition(moved);
    }
}

Rigidbody2D::~Rigidbody2D() {
    if (world_ && slot_ >= 0) {
        auto& bodies = world_->bodies_;
        const auto i = size_t(slot_);
        bodies[i] = bodies.back();
        bodies[i]->slot_ = int32_t(i);
        bodies.pop_back();
    }
}

void Rigidbody2D::setVelocity(Vec2 v) {
    if (!finite(v.x) || !finite(v.y)) {
        Log::error("Rigidbody2D on '" + gameObject().path() + "': velocity (" + fmt(v.x) + ", " + fmt(v.y) +
                   ") is not finite; the body keeps (" + fmt(velocity_.x) + ", " + fmt(velocity_.y) + ")");
        return;
    }
    velocity_ = v;
}

void Rigidbody2D::OnEnable() {
    if (bodyType != "Dynamic" && bodyType != "Kinematic" && bodyType != "Static")
        Log::error("Rigidbody2D on '" + gameObject().path() + "': bodyType '" + bodyType +
                   "' is not \"Dynamic\", \"Kinematic\" or \"Static\"; it does not move by itself");
    if (auto* world = engine().system<Physics2D>()) world->addBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (world_) world_->removeBody(*this);
}

}  // namespace gw

GW_COMPONENT(gw::Rigidbody2D, GW_FIELDS(bodyType, gravityScale), GW_NO_METHODS)
