// The trigger world. Each layer has two Box2D dynamic trees (solid colliders, triggers); the
// candidate pairs (enlarged boxes overlapping, one side a trigger, layers not ignored) are kept
// in a flat table from step to step, so a step looks for new pairs only around colliders that
// left their enlarged box, and tests the shapes of the kept pairs exactly.
#include "platform/physics.h"

#include <box2d/b2_collision.h>
#include <box2d/b2_dynamic_tree.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
ShapeError computeShape(const Collider2D& col, WorldShape& out, b2AABB* aabb = nullptr) {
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
        if (aabb) {
            aabb->lowerBound.Set(out.c.x - out.r, out.c.y - out.r);
            aabb->upperBound.Set(out.c.x + out.r, out.c.y + out.r);
        }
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
    if (aabb) {
        aabb->lowerBound.Set(out.c.x - ex, out.c.y - ey);
        aabb->upperBound.Set(out.c.x + ex, out.c.y + ey);
    }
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
    /// What the pair pass reads of each collider, kept apart and dense for the cache.
    struct alignas(64) Hot {
        WorldShape shape;
        b2AABB fat;      // the broad phase's enlarged box around the shape
        ObjectRef body;  // object of the attached body: colliders of one body never meet
        uint8_t layer = 0;
        bool trigger = false;
        bool inTree = false;
    };
    /// An entry of a slot's pair list: the pair and the collider at its other end.
    struct Link {
        uint32_t pair, other;
    };
    struct Slot {
        Collider2D* collider = nullptr;  // null: free slot
        GameObject* object = nullptr;    // the collider's object (alive while registered)
        Ref<Collider2D> ref;
        int32_t proxy = -1;  // id in trees[layer][trigger], -1 while out of the broad phase
        bool badLogged = false;
        bool moved = false;       // its enlarged box changed: look for new pairs
        uint64_t mark = 0;        // scratch: partner of the collider looking for pairs
        std::vector<Link> pairs;  // the candidate pairs it is in
    };
    /// Two colliders whose enlarged boxes overlap and that may meet; `touching` once the
    /// shapes overlap. Kept from step to step, so only moved colliders look for new ones.
    struct Pair {
        uint32_t a = 0, b = 0;    // a is the trigger side (the lower slot when both are)
        uint32_t ia = 0, ib = 0;  // positions in slots[a].pairs and slots[b].pairs
        bool touching = false;
        bool live = false;
    };
    struct Change {
        uint32_t a, b;
        bool enter;
    };
    struct Event {
        bool enter;
        Ref<Collider2D> a, b;
    };

    /// Finds new candidate pairs of one moved collider in one tree.
    struct CandidateQuery {
        Impl* w;
        const b2DynamicTree* tree;
        uint32_t self;
        bool QueryCallback(int32 proxyId) {
            const auto j = uint32_t(reinterpret_cast<uintptr_t>(tree->GetUserData(proxyId)));
            Slot& o = w->slots[j];
            if (j == self || o.mark == w->epoch || o.object == w->slots[self].object) return true;
            const ObjectRef& body = w->hot[self].body;
            if (body && body == w->hot[j].body) return true;
            o.mark = w->epoch;
            w->addPair(self, j);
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
            if (!probe || shapesMeet(*probe, w->hot[j].shape)) out->push_back(j);
            return true;
        }
    };

    // Per layer, one tree of solid colliders and one of triggers: a moved solid only looks
    // among triggers, since two solids never meet.
    b2DynamicTree trees[32][2];
    int treeCount[32][2] = {};
    std::vector<Slot> slots;
    std::vector<Hot> hot;
    std::vector<uint32_t> freeSlots;
    std::vector<Pair> pairs;
    std::vector<uint32_t> freePairs;
    uint64_t epoch = 0;
    uint32_t stepsSinceCompact = 0;
    std::vector<Change> changes;
    std::vector<Rigidbody2D*> bodies;
    std::vector<Event> pending;
    std::vector<Ref<Component>> targets;
    mutable std::vector<uint32_t> pointScratch;
    bool delivering = false;

    void leaveTree(uint32_t i, size_t& inTree) {
        Slot& s = slots[i];
        if (s.proxy < 0) return;
        Hot& h = hot[i];
        trees[h.layer][h.trigger].DestroyProxy(s.proxy);
        --treeCount[h.layer][h.trigger];
        --inTree;
        s.proxy = -1;
        h.inTree = false;
    }

    /// Brings one slot's shape, layer and broad-phase entry up to its transform and fields.
    /// Its pairs are checked again by the next pair pass.
    void sync(uint32_t i, size_t& inTree) {
        Slot& s = slots[i];
        Hot& h = hot[i];
        const Collider2D& c = *s.collider;
        WorldShape ws;
        b2AABB aabb;
        const ShapeError err = computeShape(c, ws, &aabb);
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
            leaveTree(i, inTree);
            return;
        }
        s.badLogged = false;
        const int layer = physicsLayer(s.object->layer());
        if (s.proxy >= 0 && (layer != h.layer || c.isTrigger != h.trigger)) leaveTree(i, inTree);
        b2DynamicTree* tree;
        if (s.proxy < 0) {
            h.layer = uint8_t(layer);
            h.trigger = c.isTrigger;
            tree = &trees[layer][h.trigger];
            s.proxy = tree->CreateProxy(aabb, reinterpret_cast<void*>(uintptr_t(i)));
            ++treeCount[layer][h.trigger];
            ++inTree;
            h.inTree = true;
            s.moved = true;
        } else {
            tree = &trees[layer][h.trigger];
            if (tree->MoveProxy(s.proxy, aabb, ws.c - h.shape.c)) s.moved = true;
        }
        h.shape = ws;
        h.fat = tree->GetFatAABB(s.proxy);
    }

    void refreshBody(uint32_t i) {
        Rigidbody2D* b = findBody(*slots[i].object);
        hot[i].body = b ? b->object() : ObjectRef();
        slots[i].moved = true;  // colliders that no longer share a body may now meet
    }

    int64_t findPair(uint32_t x, uint32_t y) const {
        const bool xShorter = slots[x].pairs.size() <= slots[y].pairs.size();
        const uint32_t from = xShorter ? x : y, to = xShorter ? y : x;
        for (const Link& l : slots[from].pairs)
            if (l.other == to) return l.pair;
        return -1;
    }

    void addPair(uint32_t x, uint32_t y) {
        uint32_t a = x, b = y;
        if (hot[x].trigger == hot[y].trigger ? y < x : hot[y].trigger) std::swap(a, b);
        uint32_t id;
        if (!freePairs.empty()) {
            id = freePairs.back();
            freePairs.pop_back();
        } else {
            id = uint32_t(pairs.size());
            pairs.emplace_back();
        }
        Pair& p = pairs[id];
        p = Pair{a, b, uint32_t(slots[a].pairs.size()), uint32_t(slots[b].pairs.size()), false, true};
        slots[a].pairs.push_back({id, b});
        slots[b].pairs.push_back({id, a});
    }

    void unlinkFrom(uint32_t slot, uint32_t pos) {
        auto& list = slots[slot].pairs;
        const Link last = list.back();
        list[pos] = last;
        list.pop_back();
        if (pos < list.size()) {
            Pair& m = pairs[last.pair];
            (m.a == slot ? m.ia : m.ib) = pos;
        }
    }

    void dropPair(uint32_t id) {
        Pair& p = pairs[id];
        unlinkFrom(p.a, p.ia);
        unlinkFrom(p.b, p.ib);
        p.live = false;
        freePairs.push_back(id);
    }

    /// Rebuilds the pair table in the order of its second collider (and without holes), so
    /// that the pair pass reads the colliders' data nearly in order.
    void compactPairs() {
        std::vector<Pair> ordered;
        ordered.reserve(pairs.size() - freePairs.size());
        for (uint32_t i = 0; i < slots.size(); ++i)
            for (const Link& l : slots[i].pairs)
                if (pairs[l.pair].b == i) ordered.push_back(pairs[l.pair]);
        for (Slot& s : slots) s.pairs.clear();
        pairs.swap(ordered);
        freePairs.clear();
        for (uint32_t id = 0; id < pairs.size(); ++id) {
            Pair& p = pairs[id];
            p.ia = uint32_t(slots[p.a].pairs.size());
            p.ib = uint32_t(slots[p.b].pairs.size());
            slots[p.a].pairs.push_back({id, p.b});
            slots[p.b].pairs.push_back({id, p.a});
        }
    }

    /// Ends every pair of a slot; queues exits for those touching when `report`.
    void dropPairsOf(uint32_t i, bool report) {
        auto& list = slots[i].pairs;
        while (!list.empty()) {
            const uint32_t id = list.back().pair;
            const Pair& p = pairs[id];
            if (report && p.touching) pending.push_back({false, slots[p.a].ref, slots[p.b].ref});
            dropPair(id);
        }
    }

    bool passes(const GameObject* go) const { return go && go->live() && !go->destroying() && go->activeInHierarchy(); }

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
        Log::error(error + "; the default gravity (0, -9.81) stays");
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
    if (getIgnoreLayerCollision(a, b) == ignore) return;
    if (ignore) {
        ignore_[a] |= 1u << b;
        ignore_[b] |= 1u << a;
    } else {
        ignore_[a] &= ~(1u << b);
        ignore_[b] &= ~(1u << a);
        // Pairs between the two layers were never kept: let their colliders look again.
        Impl& w = *impl_;
        for (uint32_t i = 0; i < w.slots.size(); ++i)
            if (w.slots[i].collider && (w.hot[i].layer == a || w.hot[i].layer == b)) w.slots[i].moved = true;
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
        w.hot.emplace_back();
    }
    Impl::Slot& s = w.slots[i];
    s.collider = &c;
    s.object = &c.gameObject();
    s.ref = Ref<Collider2D>(&c);
    s.proxy = -1;
    s.badLogged = false;
    s.pairs.clear();
    w.hot[i] = Impl::Hot{};
    c.slot_ = int32_t(i);
    c.world_ = this;
    w.refreshBody(i);
    w.sync(i, inTree_);
}

void Physics2D::forget(Collider2D& c, bool report) {
    Impl& w = *impl_;
    const auto i = uint32_t(c.slot_);
    w.dropPairsOf(i, report);
    w.leaveTree(i, inTree_);
    Impl::Slot& s = w.slots[i];
    s.collider = nullptr;
    s.object = nullptr;
    s.ref = {};
    s.moved = false;
    w.hot[i] = Impl::Hot{};
    w.freeSlots.push_back(i);
    c.slot_ = -1;
    c.world_ = nullptr;
}

void Physics2D::remove(Collider2D& c) {
    if (c.slot_ < 0 || c.world_ != this) return;
    forget(c, true);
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

    // New candidate pairs: only colliders whose enlarged box changed can have any.
    for (uint32_t i = 0; i < w.slots.size(); ++i) {
        Impl::Slot& s = w.slots[i];
        if (!s.collider || !s.moved) continue;
        s.moved = false;
        const Impl::Hot& h = w.hot[i];
        if (!h.inTree) continue;
        const b2AABB box = h.fat;
        ++w.epoch;  // partners it has already are marked and skipped
        for (const Impl::Link& l : s.pairs) w.slots[l.other].mark = w.epoch;
        for (int layer = 0; layer < 32; ++layer) {
            if ((ignore_[h.layer] >> layer) & 1u) continue;
            for (int kind = h.trigger ? 0 : 1; kind < 2; ++kind) {
                if (w.treeCount[layer][kind] == 0) continue;
                Impl::CandidateQuery q{&w, &w.trees[layer][kind], i};
                w.trees[layer][kind].Query(&q, box);
            }
        }
    }

    if (++w.stepsSinceCompact >= 32) {
        w.stepsSinceCompact = 0;
        w.compactPairs();
    }

    // Every candidate pair: still a candidate, and do the shapes overlap?
    w.changes.clear();
    for (uint32_t id = 0; id < w.pairs.size(); ++id) {
        Impl::Pair& p = w.pairs[id];
        if (!p.live) continue;
        const Impl::Hot& a = w.hot[p.a];
        const Impl::Hot& b = w.hot[p.b];
        const bool candidate = a.inTree && b.inTree && (a.trigger || b.trigger) &&
                               !((ignore_[a.layer] >> b.layer) & 1u) && b2TestOverlap(a.fat, b.fat) &&
                               !(a.body && a.body == b.body);
        if (!candidate) {
            if (p.touching) w.changes.push_back({p.a, p.b, false});
            w.dropPair(id);
            continue;
        }
        const bool touching = shapesMeet(a.shape, b.shape);
        if (touching != p.touching) {
            p.touching = touching;
            w.changes.push_back({p.a, p.b, touching});
        }
    }
    // Handed out by trigger side, exits before enters, then by the other side, so that runs
    // replay alike whatever the pair table's order.
    std::sort(w.changes.begin(), w.changes.end(), [](const Impl::Change& x, const Impl::Change& y) {
        if (x.a != y.a) return x.a < y.a;
        if (x.enter != y.enter) return !x.enter;
        return x.b < y.b;
    });
    for (const Impl::Change& c : w.changes) w.pending.push_back({c.enter, w.slots[c.a].ref, w.slots[c.b].ref});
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
    w.hot.clear();
    w.freeSlots.clear();
    w.pairs.clear();
    w.freePairs.clear();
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
    std::vector<Collider2D*> out;
    overlapPointAll(world, out);
    return out;
}

void Physics2D::overlapPointAll(Vec2 world, std::vector<Collider2D*>& out) const {
    const Impl& w = *impl_;
    std::vector<uint32_t>& found = w.pointScratch;
    found.clear();
    out.clear();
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
    for (uint32_t j : found) {
        Collider2D* c = w.slots[j].collider;
        if (c && c->overlapPoint(world)) out.push_back(c);
    }
}

std::vector<Collider2D*> Physics2D::overlapCircleAll(Vec2 center, float radius) const {
    const Impl& w = *impl_;
    std::vector<Collider2D*> out;
    if (!finite(center.x) || !finite(center.y) || !finite(radius) || radius < 0) return out;
    WorldShape probe;
    probe.kind = WorldShape::Circle;
    probe.c.Set(center.x, center.y);
    probe.r = radius;
    b2AABB box;
    box.lowerBound.Set(center.x - radius, center.y - radius);
    box.upperBound.Set(center.x + radius, center.y + radius);
    std::vector<uint32_t> found;
    for (int l = 0; l < 32; ++l) {
        for (int k = 0; k < 2; ++k) {
            if (w.treeCount[l][k] == 0) continue;
            Impl::ShapeQuery q{&w, &w.trees[l][k], &probe, &found};
            w.trees[l][k].Query(&q, box);
        }
    }
    for (uint32_t j : found) out.push_back(w.slots[j].collider);
    return out;
}

bool Physics2D::isTouching(const Collider2D& a, const Collider2D& b) const {
    if (a.world_ != this || b.world_ != this || a.slot_ < 0 || b.slot_ < 0) return false;
    const int64_t id = impl_->findPair(uint32_t(a.slot_), uint32_t(b.slot_));
    return id >= 0 && impl_->pairs[size_t(id)].touching;
}

// ---------------------------------------------------------------------------------------------

Collider2D::Collider2D(bool circle) : serial_(++colliderCounter()), circle_(circle) {}

Collider2D::~Collider2D() {
    // Normally OnDisable has left the world already; if not, leave without callbacks.
    if (world_ && slot_ >= 0) world_->forget(*this, false);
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

bool Collider2D::inWorld() const { return world_ && slot_ >= 0 && world_->impl_->hot[size_t(slot_)].inTree; }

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
#define GW_COLLIDER_BASE_FIELDS_                                                                           \
    info.fields.push_back(::gw::detail::makeField<::gw::Collider2D>("offset", &::gw::Collider2D::offset)); \
    info.fields.push_back(::gw::detail::makeField<::gw::Collider2D>("isTrigger", &::gw::Collider2D::isTrigger));
GW_COMPONENT(gw::CircleCollider2D, GW_COLLIDER_BASE_FIELDS_ GW_FIELDS(radius), GW_NO_METHODS)
GW_COMPONENT(gw::BoxCollider2D, GW_COLLIDER_BASE_FIELDS_ GW_FIELDS(size), GW_NO_METHODS)
GW_COMPONENT(gw::Rigidbody2D, GW_FIELDS(bodyType, gravityScale), GW_NO_METHODS)
