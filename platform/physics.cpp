#include "platform/physics.h"

#include <box2d/b2_collision.h>
#include <box2d/b2_dynamic_tree.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace gw {

/// Lets the shape code below tell circles from boxes without a cast per step.
struct ColliderAccess {
    static bool isCircle(const Collider2D& c) { return c.circle_; }
};

namespace {

uint64_t& colliderCounter() {
    static uint64_t n = 0;
    return n;
}

bool finite(float v) { return std::isfinite(v); }

std::string fmt(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

/// A collider's shape in world space, as of the last sync.
struct WorldShape {
    enum Kind : uint8_t { Circle, Box };
    Kind kind = Circle;
    b2Vec2 c{0, 0};  // centre
    float r = 0;     // circle radius
    float hx = 0, hy = 0;
    b2Rot q;  // box orientation
    b2AABB aabb;
};

bool pointInShape(const WorldShape& s, b2Vec2 p) {
    const b2Vec2 d = p - s.c;
    if (s.kind == WorldShape::Circle) return d.LengthSquared() <= s.r * s.r;
    const b2Vec2 l = b2MulT(s.q, d);
    return std::fabs(l.x) <= s.hx && std::fabs(l.y) <= s.hy;
}

bool circleMeetsBox(const WorldShape& circle, const WorldShape& box) {
    const b2Vec2 l = b2MulT(box.q, circle.c - box.c);
    const b2Vec2 nearest(std::clamp(l.x, -box.hx, box.hx), std::clamp(l.y, -box.hy, box.hy));
    return (l - nearest).LengthSquared() <= circle.r * circle.r;
}

bool shapesMeet(const WorldShape& a, const WorldShape& b) {
    if (a.kind == WorldShape::Circle && b.kind == WorldShape::Circle) {
        const float rr = a.r + b.r;
        return (b.c - a.c).LengthSquared() <= rr * rr;
    }
    if (a.kind == WorldShape::Circle) return circleMeetsBox(a, b);
    if (b.kind == WorldShape::Circle) return circleMeetsBox(b, a);
    // Two boxes: Box2D's GJK test on exact polygons (no skin radius).
    b2PolygonShape pa, pb;
    pa.SetAsBox(a.hx, a.hy);
    pb.SetAsBox(b.hx, b.hy);
    pa.m_radius = pb.m_radius = 0.0f;
    b2Transform xa, xb;
    xa.p = a.c;
    xa.q = a.q;
    xb.p = b.c;
    xb.q = b.q;
    return b2TestOverlap(&pa, 0, &pb, 0, xa, xb);
}

enum class ShapeError { None, Size, Transform };

/// Computes a collider's world shape from its object's transform as it stands now.
ShapeError computeShape(const Collider2D& col, WorldShape& out) {
    const Affine2 m = col.gameObject().transform.worldMatrix();
    const Vec2 o = col.offset;
    out.c.Set(m.a * o.x + m.c * o.y + m.tx, m.b * o.x + m.d * o.y + m.ty);
    const float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    if (ColliderAccess::isCircle(col)) {
        const auto* circle = static_cast<const CircleCollider2D*>(&col);
        if (!finite(circle->radius) || circle->radius < 0) return ShapeError::Size;
        out.kind = WorldShape::Circle;
        out.r = circle->radius * std::max(sx, sy);
        if (!finite(out.r) || !finite(out.c.x) || !finite(out.c.y)) return ShapeError::Transform;
        out.aabb.lowerBound.Set(out.c.x - out.r, out.c.y - out.r);
        out.aabb.upperBound.Set(out.c.x + out.r, out.c.y + out.r);
        return ShapeError::None;
    }
    const auto* box = static_cast<const BoxCollider2D*>(&col);
    if (!finite(box->size.x) || !finite(box->size.y) || box->size.x < 0 || box->size.y < 0) return ShapeError::Size;
    out.kind = WorldShape::Box;
    out.hx = 0.5f * box->size.x * sx;
    out.hy = 0.5f * box->size.y * sy;
    // The box turns with the object's x axis (a mirrored axis turns it by half a circle,
    // which leaves a box unchanged).
    if (sx > 0) {
        out.q.c = m.a / sx;
        out.q.s = m.b / sx;
    } else if (sy > 0) {
        out.q.c = m.d / sy;
        out.q.s = -m.c / sy;
    } else {
        out.q.SetIdentity();
    }
    if (!finite(out.hx) || !finite(out.hy) || !finite(out.c.x) || !finite(out.c.y) || !finite(out.q.c) ||
        !finite(out.q.s))
        return ShapeError::Transform;
    const float ex = std::fabs(out.q.c) * out.hx + std::fabs(out.q.s) * out.hy;
    const float ey = std::fabs(out.q.s) * out.hx + std::fabs(out.q.c) * out.hy;
    out.aabb.lowerBound.Set(out.c.x - ex, out.c.y - ey);
    out.aabb.upperBound.Set(out.c.x + ex, out.c.y + ey);
    return ShapeError::None;
}

const char* colliderKind(const Collider2D& c) {
    return dynamic_cast<const CircleCollider2D*>(&c) ? "CircleCollider2D" : "BoxCollider2D";
}

std::string sizeText(const Collider2D& c) {
    if (auto* circle = dynamic_cast<const CircleCollider2D*>(&c)) return "radius " + fmt(circle->radius);
    if (auto* box = dynamic_cast<const BoxCollider2D*>(&c))
        return "size [" + fmt(box->size.x) + ", " + fmt(box->size.y) + "]";
    return "no shape";
}

int physicsLayer(int layer) { return layer >= 0 && layer < 32 ? layer : 0; }

Rigidbody2D* findBody(const GameObject& go) {
    for (const GameObject* g = &go; g; g = g->transform.parent())
        if (auto* b = g->getComponent<Rigidbody2D>()) return b;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct Physics2D::Impl {
    struct Slot {
        Collider2D* collider = nullptr;  // null: free slot
        GameObject* object = nullptr;    // the collider's object (alive while registered)
        Ref<Collider2D> ref;
        ObjectRef bodyObject;  // object of the attached body, cached for pair filtering
        int32_t proxy = -1;    // id in trees[layer][trigger], -1 while out of the broad phase
        int layer = 0;
        bool trigger = false;
        bool badLogged = false;
        uint64_t mark = 0;  // scratch for comparing partner lists
        WorldShape shape;
        std::vector<uint32_t> touching;  // partners found by this slot's queries
        std::vector<uint32_t> listedBy;  // slots whose `touching` holds this one
    };
    struct Event {
        bool enter;
        Ref<Collider2D> a, b;
    };

    /// Collects the partners of one trigger from one tree.
    struct PairQuery {
        Impl* w;
        const b2DynamicTree* tree;
        uint32_t self;
        bool sameTree;  // triggers of the trigger's own layer: each pair is found from both sides
        bool QueryCallback(int32 proxyId) {
            const auto j = uint32_t(reinterpret_cast<uintptr_t>(tree->GetUserData(proxyId)));
            if (sameTree && j <= self) return true;  // the lower slot keeps the pair
            const Slot& s = w->slots[self];
            const Slot& o = w->slots[j];
            if (o.object == s.object) return true;
            if (s.bodyObject && s.bodyObject == o.bodyObject) return true;
            if (shapesMeet(s.shape, o.shape)) w->scratch.push_back(j);
            return true;
        }
    };
    /// Collects colliders for the point and circle queries.
    struct ShapeQuery {
        const Impl* w;
        const b2DynamicTree* tree;
        const WorldShape* probe;  // null: collect every candidate
        std::vector<uint32_t>* out;
        bool QueryCallback(int32 proxyId) {
            const auto j = uint32_t(reinterpret_cast<uintptr_t>(tree->GetUserData(proxyId)));
            if (!probe || shapesMeet(*probe, w->slots[j].shape)) out->push_back(j);
            return true;
        }
    };

    // Per layer, one tree of solid colliders and one of triggers: a trigger looks for solids on
    // every layer it meets, and for triggers only on its own layer and the layers above it, so
    // that a pair of triggers is looked up from one side only.
    b2DynamicTree trees[32][2];
    int treeCount[32][2] = {};
    uint64_t epoch = 0;
    std::vector<uint32_t> began, ended;
    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    std::vector<Rigidbody2D*> bodies;
    std::vector<Event> pending;
    std::vector<uint32_t> scratch;
    std::vector<Ref<Component>> targets;
    bool delivering = false;

    void leaveTree(Slot& s, size_t& inTree) {
        if (s.proxy < 0) return;
        trees[s.layer][s.trigger].DestroyProxy(s.proxy);
        --treeCount[s.layer][s.trigger];
        --inTree;
        s.proxy = -1;
    }

    /// Brings one slot's shape, layer and broad-phase entry up to its transform and fields.
    void sync(uint32_t i, size_t& inTree) {
        Slot& s = slots[i];
        const Collider2D& c = *s.collider;
        WorldShape ws;
        const ShapeError err = computeShape(c, ws);
        if (err != ShapeError::None) {
            if (!s.badLogged) {
                s.badLogged = true;
                if (err == ShapeError::Size)
                    Log::error(std::string(colliderKind(c)) + " on '" + s.object->path() + "': " + sizeText(c) +
                               " is not a finite size of 0 or more; the collider stays out of the physics world "
                               "until it is set right");
                else
                    Log::error(std::string(colliderKind(c)) + " on '" + s.object->path() +
                               "': the object's position or scale is not finite; the collider stays out of the "
                               "physics world until it is");
            }
            leaveTree(s, inTree);
            return;
        }
        s.badLogged = false;
        const int layer = physicsLayer(s.object->layer());
        if (s.proxy >= 0 && (layer != s.layer || c.isTrigger != s.trigger)) leaveTree(s, inTree);
        if (s.proxy < 0) {
            s.layer = layer;
            s.trigger = c.isTrigger;
            s.proxy = trees[layer][s.trigger].CreateProxy(ws.aabb, reinterpret_cast<void*>(uintptr_t(i)));
            ++treeCount[layer][s.trigger];
            ++inTree;
        } else {
            trees[layer][s.trigger].MoveProxy(s.proxy, ws.aabb, ws.c - s.shape.c);
        }
        s.shape = ws;
    }

    void refreshBody(uint32_t i) {
        Rigidbody2D* b = findBody(*slots[i].object);
        slots[i].bodyObject = b ? b->object() : ObjectRef();
    }

    static void eraseValue(std::vector<uint32_t>& v, uint32_t x) {
        auto it = std::find(v.begin(), v.end(), x);
        if (it != v.end()) {
            *it = v.back();
            v.pop_back();
        }
    }

    /// Compares the partners a slot found this step with those it had; queues exits, then
    /// enters, each in slot order so that runs replay alike.
    void diff(uint32_t i) {
        Slot& s = slots[i];
        const uint64_t had = ++epoch, kept = ++epoch;
        for (uint32_t p : s.touching) slots[p].mark = had;
        began.clear();
        ended.clear();
        for (uint32_t q : scratch) {
            if (slots[q].mark == had)
                slots[q].mark = kept;
            else
                began.push_back(q);
        }
        for (uint32_t p : s.touching)
            if (slots[p].mark == had) ended.push_back(p);
        std::sort(began.begin(), began.end());
        std::sort(ended.begin(), ended.end());
        for (uint32_t p : ended) {
            eraseValue(slots[p].listedBy, i);
            pending.push_back({false, s.ref, slots[p].ref});
        }
        for (uint32_t q : began) {
            slots[q].listedBy.push_back(i);
            pending.push_back({true, s.ref, slots[q].ref});
        }
        s.touching.assign(scratch.begin(), scratch.end());
    }

    bool passes(const GameObject* go) const {
        return go && go->live() && !go->destroying() && go->activeInHierarchy();
    }

    /// Hands one side of a contact event to every component of the collider's object and of
    /// its body's object, over a snapshot of handles so that callbacks may change anything.
    void deliverSide(bool enter, const Ref<Collider2D>& self, const Ref<Collider2D>& other) {
        Collider2D* me = self.get();
        if (!me) return;
        ObjectRef objs[2] = {me->object(), {}};
        if (Rigidbody2D* body = me->attachedRigidbody()) {
            if (body->object() != objs[0]) objs[1] = body->object();
        }
        for (const ObjectRef& target : objs) {
            GameObject* go = target.get();
            if (!passes(go)) continue;
            targets.clear();
            for (const auto& comp : go->components()) targets.push_back(Ref<Component>(comp.get()));
            for (const Ref<Component>& rc : targets) {
                Component* comp = rc.get();
                Collider2D* o = other.get();
                if (!comp || !o || !passes(target.get())) continue;
                if (enter)
                    detail_access::triggerEnter(*comp, *o);
                else
                    detail_access::triggerExit(*comp, *o);
            }
        }
    }
};

Physics2D::Physics2D() : impl_(std::make_unique<Impl>()) {}

Physics2D::Physics2D(Engine& engine) : Physics2D() {
    Assets& assets = engine.assets();
    if (!assets.exists("physics.json")) return;
    std::string error;
    const Json* j = assets.json("physics.json", error);
    if (!j) {
        Log::error("physics.json: " + error + "; the default gravity (0, -9.81) stays");
        return;
    }
    if (!j->is_object()) {
        Log::error("physics.json: expected an object such as {\"gravity\": [0, -9.81]}; the default gravity stays");
        return;
    }
    for (auto it = j->begin(); it != j->end(); ++it) {
        if (it.key() != "gravity") Log::error("physics.json: unknown key '" + it.key() + "' (only \"gravity\")");
    }
    if (j->contains("gravity")) {
        Vec2 g;
        if (!readFloats(j->at("gravity"), &g.x, 2, error) || !finite(g.x) || !finite(g.y)) {
            Log::error("physics.json: gravity must be two finite numbers [x, y]; the default (0, -9.81) stays");
        } else {
            gravity = g;
        }
    }
}

Physics2D::~Physics2D() {
    for (auto& s : impl_->slots) {
        if (s.collider) {
            s.collider->slot_ = -1;
            s.collider->world_ = nullptr;
        }
    }
    for (Rigidbody2D* b : impl_->bodies) {
        b->slot_ = -1;
        b->world_ = nullptr;
    }
}

void Physics2D::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::error("Physics2D.ignoreLayerCollision: layers must be 0 to 31, got " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    if (ignore) {
        ignore_[a] |= 1u << b;
        ignore_[b] |= 1u << a;
    } else {
        ignore_[a] &= ~(1u << b);
        ignore_[b] &= ~(1u << a);
    }
}

bool Physics2D::getIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return (ignore_[a] >> b) & 1u;
}

void Physics2D::add(Collider2D& c) {
    if (c.slot_ >= 0) return;
    Impl& w = *impl_;
    uint32_t i;
    if (!w.freeSlots.empty()) {
        i = w.freeSlots.back();
        w.freeSlots.pop_back();
    } else {
        i = uint32_t(w.slots.size());
        w.slots.emplace_back();
    }
    Impl::Slot& s = w.slots[i];
    s.collider = &c;
    s.object = &c.gameObject();
    s.ref = Ref<Collider2D>(&c);
    s.proxy = -1;
    s.badLogged = false;
    s.touching.clear();
    s.listedBy.clear();
    c.slot_ = int32_t(i);
    c.world_ = this;
    w.refreshBody(i);
    w.sync(i, inTree_);
}

void Physics2D::remove(Collider2D& c) {
    if (c.slot_ < 0 || c.world_ != this) return;
    Impl& w = *impl_;
    const auto i = uint32_t(c.slot_);
    Impl::Slot& s = w.slots[i];
    for (uint32_t q : s.listedBy) {
        Impl::eraseValue(w.slots[q].touching, i);
        w.pending.push_back({false, w.slots[q].ref, s.ref});
    }
    for (uint32_t p : s.touching) {
        Impl::eraseValue(w.slots[p].listedBy, i);
        w.pending.push_back({false, s.ref, w.slots[p].ref});
    }
    s.listedBy.clear();
    s.touching.clear();
    w.leaveTree(s, inTree_);
    s.collider = nullptr;
    s.object = nullptr;
    s.ref = {};
    s.bodyObject = {};
    w.freeSlots.push_back(i);
    c.slot_ = -1;
    c.world_ = nullptr;
    // Outside the step's hand-out the exits go now, while the leaving collider still exists;
    // inside it they queue behind the events already waiting.
    deliverPending();
}

void Physics2D::addBody(Rigidbody2D& b) {
    if (b.slot_ >= 0) return;
    Impl& w = *impl_;
    b.slot_ = int32_t(w.bodies.size());
    b.world_ = this;
    w.bodies.push_back(&b);
    for (GameObject* go : b.gameObject().hierarchy())
        for (Collider2D* c : go->getComponents<Collider2D>())
            if (c->world_ == this && c->slot_ >= 0) w.refreshBody(uint32_t(c->slot_));
}

void Physics2D::removeBody(Rigidbody2D& b) {
    if (b.slot_ < 0 || b.world_ != this) return;
    Impl& w = *impl_;
    const auto i = size_t(b.slot_);
    w.bodies[i] = w.bodies.back();
    w.bodies[i]->slot_ = int32_t(i);
    w.bodies.pop_back();
    b.slot_ = -1;
    b.world_ = nullptr;
    if (!b.gameObject().live()) return;
    for (GameObject* go : b.gameObject().hierarchy())
        for (Collider2D* c : go->getComponents<Collider2D>())
            if (c->world_ == this && c->slot_ >= 0) w.refreshBody(uint32_t(c->slot_));
}

void Physics2D::deliverPending() {
    Impl& w = *impl_;
    if (w.delivering) return;
    w.delivering = true;
    // Index loop: callbacks may queue further events (exits of colliders they disable).
    for (size_t k = 0; k < w.pending.size(); ++k) {
        const Impl::Event ev = w.pending[k];
        w.deliverSide(ev.enter, ev.a, ev.b);
        w.deliverSide(ev.enter, ev.b, ev.a);
    }
    w.pending.clear();
    w.delivering = false;
}

void Physics2D::syncTransforms() {
    Impl& w = *impl_;
    for (uint32_t i = 0; i < w.slots.size(); ++i)
        if (w.slots[i].collider) w.sync(i, inTree_);
}

void Physics2D::physicsStep(Engine& engine) {
    Impl& w = *impl_;
    lastStepFrame_ = engine.frameCount();
    const float dt = engine.time().fixedDeltaTime;

    // Dynamic bodies: constant acceleration over the step, integrated exactly.
    for (Rigidbody2D* b : w.bodies) {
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

    syncTransforms();

    // Each trigger in the broad phase asks the trees of the layers it meets.
    for (uint32_t i = 0; i < w.slots.size(); ++i) {
        Impl::Slot& s = w.slots[i];
        if (!s.collider) continue;
        w.scratch.clear();
        if (s.proxy >= 0 && s.trigger) {
            for (int layer = 0; layer < 32; ++layer) {
                if ((ignore_[s.layer] >> layer) & 1u) continue;
                if (w.treeCount[layer][0] > 0) {
                    Impl::PairQuery q{&w, &w.trees[layer][0], i, false};
                    w.trees[layer][0].Query(&q, s.shape.aabb);
                }
                if (layer >= s.layer && w.treeCount[layer][1] > 0) {
                    Impl::PairQuery q{&w, &w.trees[layer][1], i, layer == s.layer};
                    w.trees[layer][1].Query(&q, s.shape.aabb);
                }
            }
        }
        if (w.scratch.empty() && s.touching.empty()) continue;
        w.diff(i);
    }
    deliverPending();
}

void Physics2D::sceneUnloading(Engine&) {
    // Everything is about to go: forget it without callbacks.
    Impl& w = *impl_;
    for (auto& s : w.slots) {
        if (s.collider) {
            s.collider->slot_ = -1;
            s.collider->world_ = nullptr;
        }
    }
    for (Rigidbody2D* b : w.bodies) {
        b->slot_ = -1;
        b->world_ = nullptr;
    }
    w.slots.clear();
    w.freeSlots.clear();
    w.bodies.clear();
    w.pending.clear();
    for (int l = 0; l < 32; ++l) {
        for (int k = 0; k < 2; ++k) {
            w.trees[l][k].~b2DynamicTree();
            new (&w.trees[l][k]) b2DynamicTree();
            w.treeCount[l][k] = 0;
        }
    }
    inTree_ = 0;
}

void Physics2D::sceneLoaded(Engine& engine) {
    // Anything enabled that is not in the world (left over from before an unload) joins now.
    for (const ObjectRef& ref : engine.allObjects()) {
        GameObject* go = ref.get();
        if (!go) continue;
        for (Rigidbody2D* b : go->getComponents<Rigidbody2D>())
            if (b->slot_ < 0 && b->isActiveAndEnabled()) addBody(*b);
        for (Collider2D* c : go->getComponents<Collider2D>())
            if (c->slot_ < 0 && c->isActiveAndEnabled()) add(*c);
    }
}

std::vector<Collider2D*> Physics2D::overlapPointAll(Vec2 world) const {
    const Impl& w = *impl_;
    std::vector<uint32_t> found;
    b2AABB box;
    box.lowerBound.Set(world.x, world.y);
    box.upperBound = box.lowerBound;
    for (int l = 0; l < 32; ++l) {
        for (int k = 0; k < 2; ++k) {
            if (w.treeCount[l][k] == 0) continue;
            Impl::ShapeQuery q{&w, &w.trees[l][k], nullptr, &found};
            w.trees[l][k].Query(&q, box);
        }
    }
    std::vector<Collider2D*> out;
    for (uint32_t j : found) {
        Collider2D* c = w.slots[j].collider;
        if (c && c->overlapPoint(world)) out.push_back(c);
    }
    return out;
}

std::vector<Collider2D*> Physics2D::overlapCircleAll(Vec2 center, float radius) const {
    const Impl& w = *impl_;
    std::vector<Collider2D*> out;
    if (!finite(center.x) || !finite(center.y) || !finite(radius) || radius < 0) return out;
    WorldShape probe;
    probe.kind = WorldShape::Circle;
    probe.c.Set(center.x, center.y);
    probe.r = radius;
    probe.aabb.lowerBound.Set(center.x - radius, center.y - radius);
    probe.aabb.upperBound.Set(center.x + radius, center.y + radius);
    std::vector<uint32_t> found;
    for (int l = 0; l < 32; ++l) {
        for (int k = 0; k < 2; ++k) {
            if (w.treeCount[l][k] == 0) continue;
            Impl::ShapeQuery q{&w, &w.trees[l][k], &probe, &found};
            w.trees[l][k].Query(&q, probe.aabb);
        }
    }
    for (uint32_t j : found) out.push_back(w.slots[j].collider);
    return out;
}

bool Physics2D::isTouching(const Collider2D& a, const Collider2D& b) const {
    if (a.world_ != this || b.world_ != this || a.slot_ < 0 || b.slot_ < 0) return false;
    const auto& ta = impl_->slots[size_t(a.slot_)].touching;
    const auto& tb = impl_->slots[size_t(b.slot_)].touching;
    return std::find(ta.begin(), ta.end(), uint32_t(b.slot_)) != ta.end() ||
           std::find(tb.begin(), tb.end(), uint32_t(a.slot_)) != tb.end();
}

// ---------------------------------------------------------------------------------------------

Collider2D::Collider2D(bool circle) : serial_(++colliderCounter()), circle_(circle) {}

Collider2D::~Collider2D() {
    // Normally OnDisable has left the world already; if not, leave without callbacks.
    if (world_ && slot_ >= 0) {
        auto& s = world_->impl_->slots[size_t(slot_)];
        for (uint32_t q : s.listedBy) Physics2D::Impl::eraseValue(world_->impl_->slots[q].touching, uint32_t(slot_));
        for (uint32_t p : s.touching) Physics2D::Impl::eraseValue(world_->impl_->slots[p].listedBy, uint32_t(slot_));
        s.listedBy.clear();
        s.touching.clear();
        world_->impl_->leaveTree(s, world_->inTree_);
        s.collider = nullptr;
        s.object = nullptr;
        s.ref = {};
        world_->impl_->freeSlots.push_back(uint32_t(slot_));
    }
}

void Collider2D::OnEnable() {
    if (auto* world = engine().system<Physics2D>()) world->add(*this);
}

void Collider2D::OnDisable() {
    if (world_) world_->remove(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    const GameObject& go = gameObject();
    return go.live() ? findBody(go) : nullptr;
}

bool Collider2D::overlapPoint(Vec2 world) const {
    if (!isActiveAndEnabled()) return false;
    WorldShape s;
    if (computeShape(*this, s) != ShapeError::None) return false;
    return pointInShape(s, b2Vec2(world.x, world.y));
}

bool Collider2D::inWorld() const { return world_ && slot_ >= 0 && world_->impl_->slots[size_t(slot_)].proxy >= 0; }

// ---------------------------------------------------------------------------------------------

Rigidbody2D::~Rigidbody2D() {
    if (world_ && slot_ >= 0) {
        auto& bodies = world_->impl_->bodies;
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

// The shared collider fields live in the base class, so they are listed by hand.
#define GW_COLLIDER_BASE_FIELDS_                                                                      \
    info.fields.push_back(::gw::detail::makeField<::gw::Collider2D>("offset", &::gw::Collider2D::offset)); \
    info.fields.push_back(::gw::detail::makeField<::gw::Collider2D>("isTrigger", &::gw::Collider2D::isTrigger));
GW_COMPONENT(gw::CircleCollider2D, GW_COLLIDER_BASE_FIELDS_ GW_FIELDS(radius), GW_NO_METHODS)
GW_COMPONENT(gw::BoxCollider2D, GW_COLLIDER_BASE_FIELDS_ GW_FIELDS(size), GW_NO_METHODS)
GW_COMPONENT(gw::Rigidbody2D, GW_FIELDS(bodyType, gravityScale), GW_NO_METHODS)
