// The trigger world. Each layer has two broad phases (solid colliders, triggers): small movers
// in a grid, big colliders in a Box2D dynamic tree. The candidate pairs (enlarged boxes
// overlapping, one side a trigger, layers not ignored) are kept from step to step, so a step
// looks for new pairs only around colliders that left their enlarged box, and tests the shapes
// of the kept pairs exactly (skipping two circles too far from their edge to have met or
// parted). Each pair lives in the run of pairs of one of its two colliders, its owner (the one
// with fewer pairs: a small mover rather than a big range), and each owner keeps how far it may
// travel before any of its pairs needs a test, so that the pair pass reads only the runs that
// are due. A collider's shape is rebuilt only when its transform or fields changed.
#include "platform/physics.h"

#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/assets.h"
#include "platform/detail/broad_phase.h"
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

/// Computes a collider's world shape from its object's transform as it stands now; `turned`
/// gets the offset in world axes (centre minus the object's world position).
ShapeError computeShape(const Collider2D& col, WorldShape& out, b2AABB* aabb = nullptr, Vec2* turned = nullptr) {
    const Affine2 m = col.gameObject().transform.worldMatrix();
    const Vec2 o = col.offset;
    const Vec2 t{m.a * o.x + m.c * o.y, m.b * o.x + m.d * o.y};
    if (turned) *turned = t;
    out.c.Set(t.x + m.tx, t.y + m.ty);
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

// A collider out of its enlarged box gets one grown by this many steps of its last move, up to
// kMoverMargin units, besides the tree's own 0.1: walkers are re-inserted every few dozen steps
// instead of every ten, for a few more candidate pairs.
constexpr float kMoverMarginSteps = 16.0f;
constexpr float kMoverMargin = 0.5f;
constexpr float kFatMargin = 0.1f;  // every enlarged box is at least this much larger than the shape
constexpr float kAheadSteps = 4.0f;
// The stretch ahead is for movers: a collider set down far away gets no more than this.
constexpr float kMaxAhead = 2.0f * kMoverMargin;

b2AABB grow(const b2AABB& box, float by) {
    b2AABB out;
    out.lowerBound = box.lowerBound - b2Vec2(by, by);
    out.upperBound = box.upperBound + b2Vec2(by, by);
    return out;
}

Rigidbody2D* findBody(const GameObject& go) {
    for (const GameObject* g = &go; g; g = g->transform.parent())
        if (auto* b = g->getComponent<Rigidbody2D>()) return b;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct Physics2D::Impl {
    /// What the pair pass reads of each collider, 36 bytes, kept apart and dense for the cache:
    /// a circle's exact shape is here, a box's in `shapes`.
    struct Hot {
        b2AABB fat;         // the broad phase's enlarged box around the shape
        b2Vec2 c{0, 0};     // centre of the shape
        float r = 0;        // circle radius
        uint32_t body = 0;  // handle index of the attached body's object (0: none)
        uint8_t layer = 0;
        bool trigger = false;
        bool inTree = false;
        bool circle = true;
    };
    /// What the sync reads of each collider besides the collider and its object, in one cache
    /// line, dense in slot order: the collider, its broad-phase entry and what its shape was
    /// last built from, so that an unchanged one is not rebuilt. The layer and trigger flag it
    /// was built with are those in Hot while it is in the broad phase.
    struct Seen {
        const Collider2D* collider = nullptr;
        uint64_t stamp = ~uint64_t(0);  // world change stamp of the transform (never a real one)
        // Basis stamp of the top-level object's transform it was built from; never a real one
        // when it was built through a parent (or not yet).
        uint64_t basis = ~uint64_t(0);
        Vec2 offset{};
        Vec2 size{};  // radius and 0 for a circle
        Vec2 turnedOffset{};  // the offset turned and scaled into world axes
        b2Vec2 half{0, 0};    // half extents of the shape's box
        int32_t proxy = -1;   // id in phases[layer][trigger], -1 while out of the broad phase
        bool badLogged = false;  // its bad size or transform was logged (once until mended)
    };
    static_assert(sizeof(Seen) <= 64);
    struct Slot {
        Collider2D* collider = nullptr;  // null: free slot
        GameObject* object = nullptr;    // the collider's object (alive while registered)
        Ref<Collider2D> ref;
        bool moved = false;  // its enlarged box changed: look for new pairs
        uint64_t mark = 0;   // scratch: partner of the collider looking for pairs
        // Its pairs owned by others: a run of `theirs` (place `theirsAt`, room `theirsRoom`),
        // and its place in `partners` while that is not empty.
        uint32_t theirsAt = 0, theirsCount = 0, theirsRoom = 0;
        int32_t partnerPos = -1;
    };
    /// Two colliders whose enlarged boxes overlap and that may meet, as its owner's run keeps
    /// it (16 bytes: what the pair pass reads). Kept from step to step, so only moved colliders
    /// look for new ones. Two circles far from meeting (or from parting) cannot change that
    /// before the two have moved, between them, as far as the gap: `slack` is that gap at the
    /// last test and `travelAt` the pair's travel then (the sum of both colliders' travel), so
    /// the test is skipped until the travel passes the gap.
    struct Pair {
        uint32_t other = 0;   // the partner's slot, and the flags below
        float slack = -1;     // negative: test at the next pass
        double travelAt = 0;
    };
    static constexpr uint32_t kTouching = 1u << 31;  // the shapes overlapped at the last test
    static constexpr uint32_t kOwnerIsA = 1u << 30;  // the owner is the pair's first side
    static constexpr uint32_t kSlotMask = kOwnerIsA - 1;
    // A pair's first side is the trigger (the lower slot when both are), as it was made: the
    // step hands out its changes in that order.
    /// A collider's own run of pairs in `own`, and `due`: the travel of its own at which the
    /// first of them needs a test (-inf: at the next pass; +inf: it owns none).
    struct Group {
        double due = std::numeric_limits<double>::infinity();
        uint32_t at = 0, count = 0;
    };
    /// A pair as its partner finds it: the owner and the place in the owner's run.
    struct Theirs {
        uint32_t owner, k;
    };
    /// Runs of 2^n entries in one array, handed back to a free list per size: a partner's
    /// entries stay together, and nothing is rebuilt as pairs come and go.
    struct Runs {
        std::vector<uint32_t> spare[32];
        uint32_t used = 0;  // entries handed out at the end so far
        static uint32_t sizeClass(uint32_t room) { return uint32_t(__builtin_ctz(room)); }
        uint32_t take(uint32_t room) {
            std::vector<uint32_t>& list = spare[sizeClass(room)];
            if (!list.empty()) {
                const uint32_t at = list.back();
                list.pop_back();
                return at;
            }
            const uint32_t at = used;
            used += room;
            return at;
        }
        void give(uint32_t at, uint32_t room) { spare[sizeClass(room)].push_back(at); }
        void clear() {
            for (auto& list : spare) list.clear();
            used = 0;
        }
    };
    struct Change {
        uint32_t a, b;
        bool enter;
    };
    /// Who hears a registered collider's contacts, kept apart and dense for the hand-out: the
    /// collider's serial (0: free slot), its object and the object carrying its body.
    struct Party {
        uint64_t serial = 0;
        ObjectRef object;
        ObjectRef body;  // empty when there is none
    };
    /// A contact change to hand out: by slot while both colliders stay registered (the dense
    /// path), by handle once one has left (its slot may then hold another collider).
    struct Event {
        bool enter;
        uint32_t slotA, slotB;
        uint64_t serialA, serialB;
        Ref<Collider2D> a, b;
    };
    Event event(bool enter, uint32_t a, uint32_t b) const {
        return {enter, a, b, parties[a].serial, parties[b].serial, slots[a].ref, slots[b].ref};
    }

    /// Takes a collider found near `self` as a candidate pair unless it is one already.
    void consider(uint32_t self, uint32_t j) {
        Slot& o = slots[j];
        if (j == self || o.mark == epoch || o.object == slots[self].object) return;
        const uint32_t body = hot[self].body;
        if (body && body == hot[j].body) return;
        o.mark = epoch;
        found.push_back(j);
    }

    // Per layer, one broad phase of solid colliders and one of triggers: a moved solid only
    // looks among triggers, since two solids never meet.
    detail::BroadPhase phases[32][2];
    std::vector<Slot> slots;
    std::vector<Hot> hot;
    std::vector<WorldShape> shapes;  // exact world shapes, as of the last sync
    std::vector<Seen> built;         // what each shape was built from (the sync's own data)
    // How far each collider's circle has moved or grown, summed over its time in the world.
    std::vector<double> travel;
    std::vector<Party> parties;
    std::vector<uint32_t> freeSlots;
    // The owners' runs lie in `own` in slot order, each with some room to grow, so that the pair
    // pass reads them front to back. A run that outgrows its room moves to the end; once
    // enough have, laying them out again restores the order (the places inside runs stay).
    std::vector<Group> groups;        // per slot
    std::vector<uint32_t> ownRoom;    // per slot: entries of `own` its run may fill
    std::vector<Pair> own;            // the owners' runs
    std::vector<uint32_t> ownTheirs;  // beside each pair in `own`: its place in the partner's run
    uint32_t ownEnd = 0;              // entries of `own` handed out
    uint32_t strayRuns = 0;           // runs moved to the end since the last layout
    std::vector<Pair> ownScratch;
    std::vector<uint32_t> ownTheirsScratch;
    std::vector<Theirs> theirs;  // the partners' runs
    Runs theirsRuns;
    // Colliders that are partners in any pair, and their travel at the last pass: when one has
    // moved since, its pairs' owners have that much less travel left before a test.
    std::vector<uint32_t> partners;
    std::vector<double> partnerSeen;
    size_t pairCount = 0;
    std::vector<uint32_t> found;  // scratch: the new partners of a collider looking for pairs
    std::vector<Change> leaving;  // scratch: exits of a collider leaving the world
    std::vector<uint32_t> dueOwners;  // scratch: the runs the pair pass reads
    uint64_t epoch = 0;
    std::vector<uint32_t> movedSlots;  // slots marked moved since the last step (may repeat)

    void markMoved(uint32_t i) {
        if (slots[i].moved) return;
        slots[i].moved = true;
        movedSlots.push_back(i);
    }
    std::vector<Change> changes;
    std::vector<Event> pending;
    mutable std::vector<uint32_t> pointScratch;
    bool delivering = false;
    // Set when a collider left the tree with pairs, or a layer, trigger flag, body or ignore
    // rule changed: the next pair pass checks every pair's rules, not only the boxes and shapes.
    bool rulesChanged = false;

    void leaveTree(uint32_t i, size_t& inTree) {
        Seen& s = built[i];
        if (s.proxy < 0) return;
        Hot& h = hot[i];
        if (hasPairs(i)) rulesChanged = true;
        phases[h.layer][h.trigger].destroy(s.proxy);
        --inTree;
        s.proxy = -1;
        h.inTree = false;
    }

    /// Brings one slot's shape, layer and broad-phase entry up to its transform and fields.
    /// Its pairs are checked again by the next pair pass. Nothing is rebuilt for a collider
    /// whose transform chain, fields and layer did not change; a top-level object that only
    /// moved gets its shape shifted, without trigonometry.
    void sync(uint32_t i, size_t& inTree) {
        Seen& seen = built[i];
        Hot& h = hot[i];
        const Collider2D& c = *seen.collider;
        const GameObject& go = c.gameObject();
        const Transform& t = go.transform;
        const bool circle = ColliderAccess::isCircle(c);
        const Vec2 size = circle ? Vec2{static_cast<const CircleCollider2D&>(c).radius, 0.0f}
                                 : static_cast<const BoxCollider2D&>(c).size;
        const int layer = physicsLayer(go.layer());
        // In the broad phase, the layer and trigger flag it was built with are Hot's.
        const bool sameFields = seen.proxy >= 0 && seen.offset == c.offset && seen.size == size &&
                                h.layer == layer && h.trigger == c.isTrigger;
        const uint64_t stamp = t.worldChangeStamp();
        if (sameFields && stamp == seen.stamp) return;
        WorldShape& ws = shapes[i];
        b2AABB aabb;
        if (sameFields && !t.parent() && t.basisStamp() == seen.basis) {
            // Moved only: the same shape at the new place (the sums of the full path, in its order).
            const Vec3 p = t.localPosition();
            const b2Vec2 centre(seen.turnedOffset.x + p.x, seen.turnedOffset.y + p.y);
            if (!finite(centre.x) || !finite(centre.y)) {
                badTransform(i, inTree);
                return;
            }
            ws.c = centre;
            aabb.lowerBound = centre - seen.half;
            aabb.upperBound = centre + seen.half;
        } else {
            WorldShape fresh;
            Vec2 turned;
            const ShapeError err = computeShape(c, fresh, &aabb, &turned);
            if (err != ShapeError::None) {
                if (!seen.badLogged) {
                    seen.badLogged = true;
                    if (err == ShapeError::Size)
                        Log::error(std::string(colliderKind(c)) + " on '" + go.path() + "': " + sizeText(c) +
                                   " is not a finite size of 0 or more; the collider stays out of the physics world "
                                   "until it is set right");
                    else
                        logBadTransform(i);
                }
                leaveTree(i, inTree);
                seen.stamp = ~uint64_t(0);
                return;
            }
            ws = fresh;
            seen.offset = c.offset;
            seen.size = size;
            seen.turnedOffset = turned;
            seen.half = ws.kind == WorldShape::Circle ? b2Vec2(ws.r, ws.r) : ws.c - aabb.lowerBound;
            seen.basis = t.parent() ? ~uint64_t(0) : t.basisStamp();
        }
        seen.badLogged = false;
        seen.stamp = stamp;
        if (seen.proxy >= 0 && (layer != h.layer || c.isTrigger != h.trigger)) leaveTree(i, inTree);
        const b2Vec2 was = h.c;
        travel[i] += double((ws.c - was).Length()) + double(std::fabs(ws.r - h.r));
        h.c = ws.c;
        h.r = ws.r;
        h.circle = circle;
        if (seen.proxy < 0) {
            h.layer = uint8_t(layer);
            h.trigger = c.isTrigger;
            detail::BroadPhase& phase = phases[layer][h.trigger];
            seen.proxy = phase.create(grow(aabb, kFatMargin), i);
            ++inTree;
            h.inTree = true;
            markMoved(i);
            h.fat = phase.fat(seen.proxy);
        } else if (!h.fat.Contains(aabb)) {
            // Out of its enlarged box: a mover gets a box enlarged by more than the tree's own
            // margin, in proportion to how far it went, so that it is re-inserted (and looks for
            // new pairs) rarely; a collider set down somewhere else gets the tree's margin only.
            // It is also stretched by a few steps' travel ahead, as Box2D's own tree does.
            const b2Vec2 d = ws.c - was;
            const float extra = std::min(kMoverMargin, kMoverMarginSteps * d.Length());
            b2AABB fat = grow(aabb, kFatMargin + (finite(extra) ? extra : 0.0f));
            b2Vec2 ahead = kAheadSteps * d;
            if (const float len = ahead.Length(); len > kMaxAhead) ahead *= kMaxAhead / len;
            if (finite(ahead.x) && finite(ahead.y)) {
                (ahead.x < 0 ? fat.lowerBound.x : fat.upperBound.x) += ahead.x;
                (ahead.y < 0 ? fat.lowerBound.y : fat.upperBound.y) += ahead.y;
            }
            detail::BroadPhase& phase = phases[layer][h.trigger];
            seen.proxy = phase.move(seen.proxy, fat);
            markMoved(i);
            h.fat = phase.fat(seen.proxy);
            invalidatePairsOf(i);  // boxes changed: test again
        }
    }

    void logBadTransform(uint32_t i) {
        Log::error(std::string(colliderKind(*slots[i].collider)) + " on '" + slots[i].object->path() +
                   "': the object's position or scale is not finite; the collider stays out of the "
                   "physics world until it is");
    }

    void badTransform(uint32_t i, size_t& inTree) {
        if (!built[i].badLogged) {
            built[i].badLogged = true;
            logBadTransform(i);
        }
        leaveTree(i, inTree);
        built[i].stamp = ~uint64_t(0);
    }

    void refreshBody(uint32_t i) {
        Rigidbody2D* b = findBody(*slots[i].object);
        parties[i].body = b ? b->object() : ObjectRef();
        const uint32_t body = b ? b->gameObject().handleIndex() : 0;
        if (body != hot[i].body && hasPairs(i)) rulesChanged = true;
        hot[i].body = body;
        markMoved(i);  // colliders that no longer share a body may now meet
    }

    bool hasPairs(uint32_t i) const { return groups[i].count + slots[i].theirsCount > 0; }
    uint32_t pairsOf(uint32_t i) const { return groups[i].count + slots[i].theirsCount; }

    /// The pair of x and y as (owner, place in its run), or owner -1.
    std::pair<int64_t, uint32_t> findPair(uint32_t x, uint32_t y) const {
        for (int side = 0; side < 2; ++side, std::swap(x, y)) {
            const Group& g = groups[x];
            for (uint32_t k = 0; k < g.count; ++k)
                if ((own[g.at + k].other & kSlotMask) == y) return {x, k};
        }
        return {-1, 0};
    }

    /// A full run moves to one twice the size (the places inside it stay).
    static uint32_t biggerRoom(uint32_t room) { return room ? 2 * room : 4; }

    /// Room for a run of `count` pairs and a few more.
    static uint32_t roomFor(uint32_t count) { return count + count / 4 + 2; }

    void growOwn(uint32_t owner) {
        Group& g = groups[owner];
        const uint32_t room = roomFor(g.count + 1), to = ownEnd;
        ownEnd += room;
        if (own.size() < ownEnd) {
            own.resize(ownEnd);
            ownTheirs.resize(ownEnd);
        }
        std::copy_n(own.begin() + g.at, g.count, own.begin() + to);
        std::copy_n(ownTheirs.begin() + g.at, g.count, ownTheirs.begin() + to);
        g.at = to;
        ownRoom[owner] = room;
        ++strayRuns;
    }

    /// Lays the owners' runs out again in slot order, each with room to grow.
    void layOutRuns() {
        strayRuns = 0;
        uint32_t end = 0;
        for (uint32_t o = 0; o < groups.size(); ++o) {
            ownRoom[o] = groups[o].count ? roomFor(groups[o].count) : 0;
            end += ownRoom[o];
        }
        ownScratch.resize(end);
        ownTheirsScratch.resize(end);
        uint32_t at = 0;
        for (uint32_t o = 0; o < groups.size(); ++o) {
            Group& g = groups[o];
            std::copy_n(own.begin() + g.at, g.count, ownScratch.begin() + at);
            std::copy_n(ownTheirs.begin() + g.at, g.count, ownTheirsScratch.begin() + at);
            g.at = at;
            at += ownRoom[o];
        }
        own.swap(ownScratch);
        ownTheirs.swap(ownTheirsScratch);
        ownEnd = end;
    }

    void growTheirs(uint32_t partner) {
        Slot& sp = slots[partner];
        const uint32_t room = biggerRoom(sp.theirsRoom);
        const uint32_t to = theirsRuns.take(room);
        if (theirs.size() < theirsRuns.used) theirs.resize(theirsRuns.used);
        std::copy_n(theirs.begin() + sp.theirsAt, sp.theirsCount, theirs.begin() + to);
        if (sp.theirsRoom) theirsRuns.give(sp.theirsAt, sp.theirsRoom);
        sp.theirsAt = to;
        sp.theirsRoom = room;
    }

    void addPair(uint32_t owner, uint32_t other, bool ownerIsA) {
        if (groups[owner].count == ownRoom[owner]) growOwn(owner);
        if (slots[other].theirsCount == slots[other].theirsRoom) growTheirs(other);
        Group& g = groups[owner];
        Slot& sp = slots[other];
        if (sp.theirsCount == 0) {
            sp.partnerPos = int32_t(partners.size());
            partners.push_back(other);
            partnerSeen.push_back(travel[other]);
        }
        const uint32_t k = g.count++;
        own[g.at + k] = Pair{other | (ownerIsA ? kOwnerIsA : 0u), -1.0f, 0.0};
        ownTheirs[g.at + k] = sp.theirsCount;
        theirs[sp.theirsAt + sp.theirsCount++] = Theirs{owner, k};
        g.due = -std::numeric_limits<double>::infinity();
        ++pairCount;
    }

    /// Ends the pair at place k of the owner's run; the run's last pair takes its place.
    void dropPair(uint32_t owner, uint32_t k) {
        Group& g = groups[owner];
        const uint32_t other = own[g.at + k].other & kSlotMask;
        // Out of the partner's run: its last entry takes the place.
        Slot& sp = slots[other];
        const uint32_t pos = ownTheirs[g.at + k];
        const uint32_t lastPos = --sp.theirsCount;
        if (pos != lastPos) {
            const Theirs moved = theirs[sp.theirsAt + lastPos];
            theirs[sp.theirsAt + pos] = moved;
            ownTheirs[groups[moved.owner].at + moved.k] = pos;
        }
        if (sp.theirsCount == 0) {
            theirsRuns.give(sp.theirsAt, sp.theirsRoom);
            sp.theirsRoom = 0;
            const auto n = size_t(sp.partnerPos);
            partners[n] = partners.back();
            partnerSeen[n] = partnerSeen.back();
            slots[partners[n]].partnerPos = int32_t(n);
            partners.pop_back();
            partnerSeen.pop_back();
            sp.partnerPos = -1;
        }
        // Out of the owner's run.
        const uint32_t last = --g.count;
        if (k != last) {
            own[g.at + k] = own[g.at + last];
            ownTheirs[g.at + k] = ownTheirs[g.at + last];
            const uint32_t mover = own[g.at + k].other & kSlotMask;
            theirs[slots[mover].theirsAt + ownTheirs[g.at + k]].k = k;
        }
        if (g.count == 0) g.due = std::numeric_limits<double>::infinity();
        --pairCount;
    }

    /// Every pair of collider i is tested again at the next pass (its enlarged box changed).
    void invalidatePairsOf(uint32_t i) {
        Group& g = groups[i];
        if (g.count) {
            for (uint32_t k = 0; k < g.count; ++k) own[g.at + k].slack = -1;
            g.due = -std::numeric_limits<double>::infinity();
        }
        const Slot& s = slots[i];
        for (uint32_t n = 0; n < s.theirsCount; ++n) {
            const Theirs t = theirs[s.theirsAt + n];
            Group& o = groups[t.owner];
            own[o.at + t.k].slack = -1;
            o.due = -std::numeric_limits<double>::infinity();
        }
    }

    /// The two sides of the pair at place k of the owner's run, first side first.
    std::pair<uint32_t, uint32_t> sides(uint32_t owner, const Pair& p) const {
        const uint32_t other = p.other & kSlotMask;
        return p.other & kOwnerIsA ? std::pair{owner, other} : std::pair{other, owner};
    }

    /// Ends every pair of a slot; queues exits for those touching when `report`, in the order
    /// the step hands out its own.
    void dropPairsOf(uint32_t i, bool report) {
        leaving.clear();
        Group& g = groups[i];
        while (g.count) {
            const uint32_t k = g.count - 1;
            const Pair& p = own[g.at + k];
            if (report && (p.other & kTouching)) {
                const auto [a, b] = sides(i, p);
                leaving.push_back({a, b, false});
            }
            dropPair(i, k);
        }
        const Slot& s = slots[i];
        while (s.theirsCount) {
            const Theirs t = theirs[s.theirsAt + s.theirsCount - 1];
            const Pair& p = own[groups[t.owner].at + t.k];
            if (report && (p.other & kTouching)) {
                const auto [a, b] = sides(t.owner, p);
                leaving.push_back({a, b, false});
            }
            dropPair(t.owner, t.k);
        }
        std::sort(leaving.begin(), leaving.end(),
                  [](const Change& x, const Change& y) { return x.a != y.a ? x.a < y.a : x.b < y.b; });
        for (const Change& c : leaving) pending.push_back(event(false, c.a, c.b));
    }

    // Travel is summed in double; a run is skipped only while far more than the rounding of
    // the pair's own test away from due, so that it skips exactly the tests that test would.
    static constexpr double kRound = 1e-12;
    static double lowered(double due, double by) { return due - by - kRound * (std::fabs(due) + by); }

    /// The pair pass: every pair due for a test (its travel past its slack, or every pair when
    /// `checkRules`): still a candidate, and do the shapes overlap? The rules (both in the tree,
    /// a trigger among them, layers not ignored, not one body) change only by the events that
    /// set rulesChanged; a pair whose shapes meet has overlapping boxes too. A run whose owner
    /// has not reached its due travel is not read at all.
    void pairPass(const uint32_t* ignore, bool checkRules) {
        constexpr double kNow = -std::numeric_limits<double>::infinity();
        // Partners that moved since the last pass: their owners have that much less travel left.
        for (size_t n = 0; n < partners.size(); ++n) {
            const uint32_t p = partners[n];
            const double by = travel[p] - partnerSeen[n];
            if (by == 0) continue;
            partnerSeen[n] = travel[p];
            const Slot& s = slots[p];
            for (uint32_t t = 0; t < s.theirsCount; ++t) {
                Group& g = groups[theirs[s.theirsAt + t].owner];
                g.due = by > 0 ? lowered(g.due, by) : kNow;
            }
        }
        if (strayRuns * 16 > groups.size() + 256) layOutRuns();
        dueOwners.clear();
        const auto n = uint32_t(groups.size());
        for (uint32_t o = 0; o < n; ++o)
            if (checkRules ? groups[o].count > 0 : !(travel[o] < groups[o].due)) dueOwners.push_back(o);
        constexpr size_t kAhead = 6;  // the runs due are apart: ask for them early
        for (size_t d = 0; d < dueOwners.size(); ++d) {
            if (d + kAhead < dueOwners.size()) {
                const uint32_t next = dueOwners[d + kAhead];
                const Pair* run = own.data() + groups[next].at;
                __builtin_prefetch(run);
                __builtin_prefetch(run + 4);
                __builtin_prefetch(run + 8);
                __builtin_prefetch(&hot[next]);
            }
            testRun(dueOwners[d], ignore, checkRules);
        }
    }

    void testRun(uint32_t o, const uint32_t* ignore, bool checkRules) {
        Group& g = groups[o];
        const double to = travel[o];
        double due = std::numeric_limits<double>::infinity();
        double most = 0;  // the largest of the sums the due is made of, for the rounding margin
        for (uint32_t k = 0; k < g.count;) {
            Pair& p = own[g.at + k];
            const uint32_t j = p.other & kSlotMask;
            const double tj = travel[j];
            const double sum = to + tj;
            if (checkRules || !(sum - p.travelAt < double(p.slack))) {
                const auto [ia, ib] = sides(o, p);
                const Hot& a = hot[ia];
                const Hot& b = hot[ib];
                const bool was = p.other & kTouching;
                if (checkRules && !(a.inTree && b.inTree && (a.trigger || b.trigger) &&
                                    !((ignore[a.layer] >> b.layer) & 1u) && !(a.body && a.body == b.body))) {
                    if (was) changes.push_back({ia, ib, false});
                    dropPair(o, k);
                    continue;
                }
                bool touching;
                float slack = -1;
                if (a.circle && b.circle) {
                    const float rr = a.r + b.r;
                    const float d2 = (b.c - a.c).LengthSquared();
                    touching = d2 <= rr * rr;
                    // The gap, less far more than the rounding of the test, so that a skipped test
                    // would have given the same answer.
                    const float d = std::sqrt(d2);
                    slack = std::fabs(d - rr) - (1e-4f * (d + rr) + 1e-6f);
                } else {
                    touching = shapesMeet(shapes[ia], shapes[ib]);
                }
                if (!touching && !b2TestOverlap(a.fat, b.fat)) {
                    if (was) changes.push_back({ia, ib, false});
                    dropPair(o, k);
                    continue;
                }
                p.travelAt = sum;
                p.slack = slack;
                if (touching != was) {
                    p.other ^= kTouching;
                    changes.push_back({ia, ib, touching});
                }
            }
            // Due when the owner's travel, with the partner's as it stands, passes the slack.
            due = std::min(due, p.travelAt + double(p.slack) - tj);
            most = std::max(most, p.travelAt + tj + std::fabs(double(p.slack)));
            ++k;
        }
        g.due = due - kRound * most;
    }

    bool passes(const GameObject* go) const { return go && go->live() && !go->destroying() && go->activeInHierarchy(); }

    /// Hands one side of a contact event to every component of the collider's object and of
    /// its body's object that handles it. Components added by the callbacks hear the next event;
    /// the object's component list only grows, so an index walk over it stays valid.
    void deliverSide(bool enter, uint32_t slot, uint64_t serial, const Ref<Collider2D>& self,
                     uint32_t otherSlot, uint64_t otherSerial, const Ref<Collider2D>& other) {
        ObjectRef objs[2];
        ObjectRef body;
        if (serial != 0 && parties[slot].serial == serial) {
            // Still registered: its objects are kept in the slot (no look-up through the collider).
            objs[0] = parties[slot].object;
            body = parties[slot].body;
        } else {
            Collider2D* me = self.get();
            if (!me) return;
            objs[0] = me->object();
            if (Rigidbody2D* b = me->attachedRigidbody()) body = b->object();
        }
        if (body != objs[0]) objs[1] = body;
        const auto otherCollider = [&]() -> Collider2D* {
            if (otherSerial != 0 && parties[otherSlot].serial == otherSerial) return slots[otherSlot].collider;
            return other.get();
        };
        for (const ObjectRef& target : objs) {
            GameObject* go = target.get();
            if (!passes(go)) continue;
            // Only the components that may handle it are read: bit k of the mask for component k.
            const size_t n = go->components().size();
            uint32_t& mask = detail_access::triggerMask(*go, enter);
            bool gone = false;
            const auto offer = [&](size_t k) {
                Component* comp = go->components()[k].get();
                if (detail_access::hearsTrigger(*comp, enter)) {
                    Collider2D* o = otherCollider();
                    if (!o) return false;
                    if (enter)
                        detail_access::triggerEnter(*comp, *o);
                    else
                        detail_access::triggerExit(*comp, *o);
                    if (!passes(target.get())) {
                        gone = true;
                        return false;
                    }
                }
                if (k < 32 && !detail_access::hearsTrigger(*comp, enter)) mask &= ~(1u << k);
                return true;
            };
            for (uint32_t m = mask; m; m &= m - 1) {
                const auto k = size_t(__builtin_ctz(m));
                if (k >= n) break;
                if (!offer(k)) {
                    if (!gone) return;  // the other collider went
                    break;
                }
            }
            if (gone) continue;
            for (size_t k = 32; k < n; ++k)
                if (!offer(k)) {
                    if (!gone) return;
                    break;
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
    forgetBodies();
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
        impl_->rulesChanged = true;
    } else {
        ignore_[a] &= ~(1u << b);
        ignore_[b] &= ~(1u << a);
        // Pairs between the two layers were never kept: let their colliders look again.
        Impl& w = *impl_;
        for (uint32_t i = 0; i < w.slots.size(); ++i)
            if (w.slots[i].collider && (w.hot[i].layer == a || w.hot[i].layer == b)) w.markMoved(i);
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
        w.shapes.emplace_back();
        w.built.emplace_back();
        w.travel.emplace_back();
        w.parties.emplace_back();
        w.groups.emplace_back();  // slot numbers fit kSlotMask long before memory runs out
        w.ownRoom.emplace_back();
    }
    Impl::Slot& s = w.slots[i];
    s.collider = &c;
    s.object = &c.gameObject();
    s.ref = Ref<Collider2D>(&c);
    w.parties[i] = {c.serial_, c.object(), {}};
    w.built[i] = {};
    w.built[i].collider = &c;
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
    w.parties[i] = {};
    w.built[i] = {};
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
    b.slot_ = int32_t(bodies_.size());
    bodies_.push_back(&b);
    sortBody(b);
    for (GameObject* go : b.gameObject().hierarchy())
        for (Collider2D* c : go->getComponents<Collider2D>())
            if (c->world_ == this && c->slot_ >= 0) w.refreshBody(uint32_t(c->slot_));
}

void Physics2D::removeBody(Rigidbody2D& b) {
    if (b.slot_ < 0) return;
    Impl& w = *impl_;
    dropBody(b);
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
        if (k + 4 < w.pending.size()) {  // the parties of events to come are scattered: ask early
            __builtin_prefetch(&w.parties[w.pending[k + 4].slotA]);
            __builtin_prefetch(&w.parties[w.pending[k + 4].slotB]);
        }
        w.deliverSide(ev.enter, ev.slotA, ev.serialA, ev.a, ev.slotB, ev.serialB, ev.b);
        w.deliverSide(ev.enter, ev.slotB, ev.serialB, ev.b, ev.slotA, ev.serialA, ev.a);
    }
    w.pending.clear();
    w.delivering = false;
}

void Physics2D::syncTransforms() {
    Impl& w = *impl_;
    const auto n = uint32_t(w.built.size());
    // Colliders and their objects are scattered: each collider is asked for well ahead, and its
    // object once the collider's line (which holds where the object is) has had time to come.
    constexpr uint32_t kAhead = 8;
    for (uint32_t i = 0; i < n; ++i) {
        if (i + 2 * kAhead < n) {
            if (const char* c = reinterpret_cast<const char*>(w.built[i + 2 * kAhead].collider)) {
                __builtin_prefetch(c);
                __builtin_prefetch(c + 64);
            }
        }
        if (i + kAhead < n) {
            if (const Collider2D* c = w.built[i + kAhead].collider) {
                const char* o = reinterpret_cast<const char*>(&c->gameObject());
                __builtin_prefetch(o);
                __builtin_prefetch(o + 64);
            }
        }
        if (w.built[i].collider) w.sync(i, inTree_);
    }
}

void Physics2D::physicsStep(Engine& engine) {
    Impl& w = *impl_;
    lastStepFrame_ = engine.frameCount();
    const float dt = engine.time().fixedDeltaTime;

    integrateBodies(dt);
    syncTransforms();

    // New candidate pairs: only colliders whose enlarged box changed can have any. In slot
    // order, so that the pair table grows alike in every run.
    std::sort(w.movedSlots.begin(), w.movedSlots.end());
    for (uint32_t i : w.movedSlots) {
        Impl::Slot& s = w.slots[i];
        if (!s.collider || !s.moved) continue;
        s.moved = false;
        const Impl::Hot& h = w.hot[i];
        if (!h.inTree) continue;
        const b2AABB box = h.fat;
        ++w.epoch;  // partners it has already are marked and skipped
        const Impl::Group& g = w.groups[i];
        for (uint32_t k = 0; k < g.count; ++k) w.slots[w.own[g.at + k].other & Impl::kSlotMask].mark = w.epoch;
        for (uint32_t n = 0; n < s.theirsCount; ++n) w.slots[w.theirs[s.theirsAt + n].owner].mark = w.epoch;
        w.found.clear();
        for (int layer = 0; layer < 32; ++layer) {
            if ((ignore_[h.layer] >> layer) & 1u) continue;
            for (int kind = h.trigger ? 0 : 1; kind < 2; ++kind) {
                if (w.phases[layer][kind].count() == 0) continue;
                w.phases[layer][kind].query(box, [&w, i](uint32_t j) { w.consider(i, j); });
            }
        }
        // Each new pair goes to the side that will have fewer pairs: a mover among big ranges,
        // or the walkers around a shot that found hundreds, own theirs.
        const size_t mine = w.pairsOf(i) + w.found.size();
        const bool iTrigger = w.hot[i].trigger;
        for (uint32_t j : w.found) {
            const bool iFirst = iTrigger == w.hot[j].trigger ? i < j : iTrigger;
            if (mine <= size_t(w.pairsOf(j)) + 1)
                w.addPair(i, j, iFirst);
            else
                w.addPair(j, i, !iFirst);
        }
    }
    w.movedSlots.clear();

    w.changes.clear();
    const bool checkRules = w.rulesChanged;
    w.rulesChanged = false;
    w.pairPass(ignore_, checkRules);
    // Handed out by trigger side, exits before enters, then by the other side, so that runs
    // replay alike whatever the pair table's order.
    std::sort(w.changes.begin(), w.changes.end(), [](const Impl::Change& x, const Impl::Change& y) {
        if (x.a != y.a) return x.a < y.a;
        if (x.enter != y.enter) return !x.enter;
        return x.b < y.b;
    });
    for (const Impl::Change& c : w.changes) w.pending.push_back(w.event(c.enter, c.a, c.b));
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
    forgetBodies();
    w.slots.clear();
    w.hot.clear();
    w.shapes.clear();
    w.built.clear();
    w.travel.clear();
    w.parties.clear();
    w.freeSlots.clear();
    w.groups.clear();
    w.own.clear();
    w.ownTheirs.clear();
    w.theirs.clear();
    w.ownRoom.clear();
    w.ownEnd = 0;
    w.strayRuns = 0;
    w.theirsRuns.clear();
    w.partners.clear();
    w.partnerSeen.clear();
    w.pairCount = 0;
    w.movedSlots.clear();
    w.pending.clear();
    for (int l = 0; l < 32; ++l) {
        for (int k = 0; k < 2; ++k) {
            w.phases[l][k].clear();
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
            if (w.phases[l][k].count() == 0) continue;
            w.phases[l][k].query(box, [&found](uint32_t j) { found.push_back(j); });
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
            if (w.phases[l][k].count() == 0) continue;
            w.phases[l][k].query(box, [&](uint32_t j) {
                if (shapesMeet(probe, w.shapes[j])) found.push_back(j);
            });
        }
    }
    for (uint32_t j : found) out.push_back(w.slots[j].collider);
    return out;
}

size_t Physics2D::candidatePairCount() const { return impl_->pairCount; }

bool Physics2D::isTouching(const Collider2D& a, const Collider2D& b) const {
    if (a.world_ != this || b.world_ != this || a.slot_ < 0 || b.slot_ < 0) return false;
    const Impl& w = *impl_;
    const auto [owner, k] = w.findPair(uint32_t(a.slot_), uint32_t(b.slot_));
    return owner >= 0 && (w.own[w.groups[size_t(owner)].at + k].other & Impl::kTouching);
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

std::vector<Collider2D*> Collider2D::overlapping() const {
    std::vector<Collider2D*> out;
    if (!world_ || slot_ < 0) return out;
    const Physics2D::Impl& w = *world_->impl_;
    using Impl = Physics2D::Impl;
    const auto i = uint32_t(slot_);
    const Impl::Group& g = w.groups[i];
    for (uint32_t k = 0; k < g.count; ++k)
        if (w.own[g.at + k].other & Impl::kTouching) out.push_back(w.slots[w.own[g.at + k].other & Impl::kSlotMask].collider);
    const Impl::Slot& s = w.slots[i];
    for (uint32_t n = 0; n < s.theirsCount; ++n) {
        const Impl::Theirs t = w.theirs[s.theirsAt + n];
        if (w.own[w.groups[t.owner].at + t.k].other & Impl::kTouching) out.push_back(w.slots[t.owner].collider);
    }
    std::sort(out.begin(), out.end(),
              [](const Collider2D* x, const Collider2D* y) { return x->creationSerial() < y->creationSerial(); });
    return out;
}

bool Collider2D::inWorld() const { return world_ && slot_ >= 0 && world_->impl_->hot[size_t(slot_)].inTree; }

// ---------------------------------------------------------------------------------------------

}  // namespace gw

// The shared collider fields live in the base class, so they are listed by hand.
#define GW_COLLIDER_BASE_FIELDS_                                                                           \
    info.fields.push_back(::gw::detail::makeField<::gw::Collider2D>("offset", &::gw::Collider2D::offset)); \
    info.fields.push_back(::gw::detail::makeField<::gw::Collider2D>("isTrigger", &::gw::Collider2D::isTrigger));
GW_COMPONENT(gw::CircleCollider2D, GW_COLLIDER_BASE_FIELDS_ GW_FIELDS(radius), GW_NO_METHODS)
GW_COMPONENT(gw::BoxCollider2D, GW_COLLIDER_BASE_FIELDS_ GW_FIELDS(size), GW_NO_METHODS)
