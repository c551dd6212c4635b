// Rigid bodies: dynamic ones fall under the world's gravity and fly by their velocity each
// physics step; kinematic and static ones move only by their transform. The trigger world
// (physics.cpp) keeps the list and runs this pass before it syncs the colliders.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/log.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace gw {
namespace {

// Moves the listed bodies under gravity and keeps the two lists that decide which bodies those
// are. Each listed body stores its own index in slot_ (all bodies) and fallingSlot_ (dynamic
// ones), with -1 for not listed, so it can be taken out without a search. Assigning a bodyType
// reaches sortBody, which updates the falling list that integrateBodies walks. The indices and the
// lists must change together.
bool finite(float v) { return std::isfinite(v); }

std::string fmt(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

}  // namespace

void Physics2D::integrateBodies(float dt) {
    // Dynamic bodies only (kinematic and static ones are not read): constant acceleration over
    // the step, integrated exactly.
    for (Rigidbody2D* b : falling_) {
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
        // The position uses the velocity from before the step. With y 10, velocity 2, gravity -10
        // and dt 0.1 it becomes 10 + 0.2 - 0.05 = 10.15, and the velocity becomes 1.
        const Vec3 moved{p.x + v.x * dt + 0.5f * g.x * dt * dt, p.y + v.y * dt + 0.5f * g.y * dt * dt, p.z};
        const Vec2 nv = v + g * dt;
        // Tested before anything is stored, so a failed step leaves the last finite position and
        // velocity in place.
        if (!finite(moved.x) || !finite(moved.y) || !finite(nv.x) || !finite(nv.y)) {
            if (!b->badLogged_)
                Log::error("Rigidbody2D on '" + b->gameObject().path() +
                           "': its motion is no longer finite; the body stops");
            b->badLogged_ = true;
            continue;
        }
        // A good step rearms the log, so a later failure is reported once more.
        b->badLogged_ = false;
        b->velocity_ = nv;
        b->transform().setPosition(moved);
    }
}

// Fills the gap with the last entry, so list order is not kept: removing A from [A, B, C] gives
// [C, B] and C's index becomes 0. The body must be in the list.
void Physics2D::unlist(std::vector<Rigidbody2D*>& list, int32_t Rigidbody2D::*place, Rigidbody2D& b) {
    const auto i = size_t(b.*place);
    list[i] = list.back();
    list[i]->*place = int32_t(i);
    list.pop_back();
    // Has to come last: when b is itself the last entry, the line that renumbers the moved body
    // has just written to b.
    b.*place = -1;
}

void Physics2D::sortBody(Rigidbody2D& b) {
    if (b.slot_ < 0) return;
    const bool listed = b.fallingSlot_ >= 0;
    if (b.bodyType.dynamic() == listed) return;
    if (listed) return unlist(falling_, &Rigidbody2D::fallingSlot_, b);
    b.fallingSlot_ = int32_t(falling_.size());
    falling_.push_back(&b);
}

void Physics2D::dropBody(Rigidbody2D& b) {
    if (b.fallingSlot_ >= 0) unlist(falling_, &Rigidbody2D::fallingSlot_, b);
    unlist(bodies_, &Rigidbody2D::slot_, b);
}

// Resets the bodies' indices before clearing, so that world() gives null and a body destroyed
// later does not reach into the emptied lists.
void Physics2D::forgetBodies() {
    for (Rigidbody2D* b : bodies_) {
        b->slot_ = -1;
        b->fallingSlot_ = -1;
    }
    bodies_.clear();
    falling_.clear();
}

namespace {
const std::string* dynamicName() {
    static const std::string* const name = detail::sharedName("Dynamic");
    return name;
}
}  // namespace

BodyType::BodyType() : name_(dynamicName()) {}

// Compares addresses, not text, which relies on sharedName giving one address per name.
bool BodyType::dynamic() const { return name_ == dynamicName(); }

Rigidbody2D& BodyType::owner() {
    // A body type lives only as Rigidbody2D::bodyType (no copies: its copy constructor is gone).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    constexpr size_t at = offsetof(Rigidbody2D, bodyType);
#pragma GCC diagnostic pop
    return *reinterpret_cast<Rigidbody2D*>(reinterpret_cast<char*>(this) - at);
}

// Any text is accepted, and one other than "Dynamic" counts as not falling. The name is stored
// before sortBody runs, because sortBody reads the new kind: "Static" to "Dynamic" lists the body,
// "Static" to "Kinematic" changes no list.
BodyType& BodyType::operator=(std::string_view name) {
    if (*name_ == name) return *this;
    name_ = detail::sharedName(name);
    Rigidbody2D& body = owner();
    if (Physics2D* world = body.world()) world->sortBody(body);
    return *this;
}

Physics2D* Rigidbody2D::world() const { return slot_ >= 0 ? engine().system<Physics2D>() : nullptr; }

// Takes out a body that is still listed, or the lists would keep a dangling pointer.
Rigidbody2D::~Rigidbody2D() {
    if (Physics2D* w = world()) w->dropBody(*this);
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
        Log::error("Rigidbody2D on '" + gameObject().path() + "': bodyType '" + bodyType.str() +
                   "' is not \"Dynamic\", \"Kinematic\" or \"Static\"; it does not move by itself");
    if (auto* world = engine().system<Physics2D>()) world->addBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (Physics2D* w = world()) w->removeBody(*this);
}

// A body's kind reads and writes as its name.
template <> struct FieldCodec<BodyType> {
    static bool read(const Json& j, BodyType& v, LoadContext& ctx, std::string& e) {
        std::string name;
        if (!FieldCodec<std::string>::read(j, name, ctx, e)) return false;
        // Goes through BodyType::operator=, so a body already listed is sorted again at once.
        v = std::move(name);
        return true;
    }
    static Json write(const BodyType& v) { return v.str(); }
};

}  // namespace gw

GW_COMPONENT(gw::Rigidbody2D, GW_FIELDS(bodyType, gravityScale), GW_NO_METHODS)
