// The trigger world. Each physics step syncs every collider's shape (rebuilding it only when its
// transform or fields changed) and then searches the contacts afresh, as a hand-written loop
// would: the colliders in the world fall into classes by layer and kind (solid or trigger); of
// two classes that may meet, the smaller looks into a grid of the other, rebuilt for the step
// by a counting sort, so that every step streams over dense arrays instead of keeping pairs up
// to date. The contacts found are compared with the last step's through the links each
// collider keeps to its contacts: new ones are enters, ones not found again are exits.
#include "platform/physics.h"

#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>

#include "platform/assets.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace gw {

// A collider or a body fills one 64-byte block of the object pool (where pointers are 8 bytes):
// one cache line for the sync to read, and no room lost between an object's blocks.
static_assert(sizeof(void*) != 8 || (sizeof(CircleCollider2D) == 64 && sizeof(BoxCollider2D) == 64 &&
                                     sizeof(Rigidbody2D) == 64));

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
    b2Vec2 half{0, 0};  // half extents of a box's bounding box (set by the sync)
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

Rigidbody2D* findBody(const GameObject& go) {
    for (const GameObject* g = &go; g; g = g->transform.parent())
        if (auto* b = g->getComponent<Rigidbody2D>()) return b;
    return nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct Physics2D::Impl {
    /// What the step's search reads of each collider, dense in slot order: a circle's exact
    /// shape is here, a box's in `shapes`.
    struct Hot {
        b2AABB box;         // bounding box of the shape as of the last sync
        b2Vec2 c{0, 0};     // centre of the shape
        float r = 0;        // circle radius
        uint32_t body = 0;  // handle index of the attached body's object (0: none)
        uint32_t object = 0;  // handle index of the collider's object
        uint32_t shape = 0;   // a box's place in `shapes`
        uint8_t layer = 0;
        // Bits of one byte: the record stays at 44 bytes.
        bool trigger : 1 = false;
        bool inTree : 1 = false;  // in the world: its size and transform are valid
        bool circle : 1 = true;
        bool badLogged : 1 = false;  // its bad size or transform was logged (once until mended)
        bool shared : 1 = false;     // its object has had another collider in this world
    };
    static_assert(sizeof(Hot) == 44);
    /// What the sync reads of each collider besides the collider and its object, dense in slot
    /// order: the collider and what its shape was last built from, so that an unchanged one is
    /// not rebuilt. The layer and trigger flag it was built with are those in Hot while it is in
    /// the world, and so is a circle's radius; a box's bounds are in its shape.
    struct Seen {
        const Collider2D* collider = nullptr;
        uint64_t stamp = ~uint64_t(0);  // world change stamp of the transform (never a real one)
        // Basis stamp of the top-level object's transform it was built from; never a real one
        // when it was built through a parent (or not yet).
        uint64_t basis = ~uint64_t(0);
        Vec2 offset{};
        Vec2 size{};  // radius and 0 for a circle
        Vec2 turnedOffset{};  // the offset turned and scaled into world axes
    };
    static_assert(sizeof(Seen) <= 48);
    /// A collider's place in the contacts: its run of links, held while it has any.
    struct Slot {
        uint32_t linksAt = 0;
        uint32_t linksCount : 27 = 0;
        uint32_t linksClass : 5 = 0;  // size class of the run (while linksCount > 0)
    };
    /// Two colliders whose shapes met at the last search: `a` is the trigger (the lower slot
    /// when both are), as the step hands out its changes; `atA`/`atB` are the contact's places
    /// in the two colliders' runs of links.
    struct Contact {
        uint32_t a, b, atA, atB;
    };
    /// A contact as one of its colliders lists it.
    struct Link {
        uint32_t partner, contact;
    };
    /// The colliders' links, in runs of 6 << n links, each handed back to a free list of
    /// its size when outgrown or emptied; a larger free run is split when a smaller one is
    /// wanted, so that the long runs a wide trigger leaves behind serve small ones. The links
    /// live in pages that never move: growing copies nothing and never holds an old and a new
    /// copy at once. A run never crosses from one allocation into another, so its links are
    /// contiguous.
    struct Runs {
        static constexpr int kClasses = 32;  // as many as a slot's 5 bits tell
        static constexpr unsigned kPageShift = 14;  // 16,384 links (128 KB) a page
        static constexpr uint32_t kPage = uint32_t(1) << kPageShift;
        // Six fit the colliders that meet a few others at a time (an enemy in a few towers' reach).
        static uint32_t room(int sizeClass) { return uint32_t(6) << sizeClass; }
        std::vector<uint32_t> spare[kClasses];
        std::vector<std::unique_ptr<Link[]>> blocks;  // one page, or the pages of one long run
        std::vector<Link*> pages;                     // where each page of entries starts
        uint32_t used = 0;  // entries handed out at the end so far (up to the last page's end)

        Link* run(uint32_t at) { return pages[at >> kPageShift] + (at & (kPage - 1)); }
        const Link* run(uint32_t at) const { return pages[at >> kPageShift] + (at & (kPage - 1)); }

        uint32_t take(int sizeClass) {
            if (std::vector<uint32_t>& list = spare[sizeClass]; !list.empty()) {
                const uint32_t at = list.back();
                list.pop_back();
                return at;
            }
            for (int larger = sizeClass + 1; larger < kClasses; ++larger) {
                std::vector<uint32_t>& list = spare[larger];
                if (list.empty()) continue;
                // Its first part serves; the rest is one free run of each size in between.
                const uint32_t at = list.back();
                list.pop_back();
                for (int c = sizeClass; c < larger; ++c) spare[c].push_back(at + room(c));
                return at;
            }
            const uint32_t want = room(sizeClass);
            const uint32_t into = used & (kPage - 1);
            if (into != 0 && into + want > kPage) {
                // The page's rest does not hold it: the rest becomes free runs, the run starts a page.
                giveRange(used, kPage - into);
                used += kPage - into;
            }
            if (used == uint32_t(pages.size()) << kPageShift) {
                // A new page, or as many as a long run needs (what it leaves of the last is spare).
                const uint32_t count = (want + kPage - 1) >> kPageShift;
                // Left unset (new without an initialiser): pages are touched only as runs fill them.
                blocks.push_back(std::unique_ptr<Link[]>(new Link[size_t(count) << kPageShift]));
                for (uint32_t k = 0; k < count; ++k) pages.push_back(blocks.back().get() + (size_t(k) << kPageShift));
                if (count > 1) {
                    const uint32_t at = used;
                    used += count << kPageShift;
                    giveRange(at + want, (count << kPageShift) - want);
                    return at;
                }
            }
            const uint32_t at = used;
            used += want;
            return at;
        }
        void give(uint32_t at, int sizeClass) { spare[sizeClass].push_back(at); }
        /// Hands out the `count` entries (less than a page) from `at` as free runs, largest
        /// first; fewer than the smallest run's are left unused.
        void giveRange(uint32_t at, uint32_t count) {
            for (int c = int(kPageShift) - 3; c >= 0; --c) {
                while (count >= room(c)) {
                    give(at, c);
                    at += room(c);
                    count -= room(c);
                }
            }
        }
        void clear() {
            for (auto& list : spare) list.clear();
            blocks.clear();
            pages.clear();
            used = 0;
        }
    };
    /// Contacts by number, in pages that never move (see Runs).
    struct ContactPages {
        static constexpr unsigned kPageShift = 13;  // 8,192 contacts (128 KB) a page
        static constexpr uint32_t kPage = uint32_t(1) << kPageShift;
        std::vector<std::unique_ptr<Contact[]>> pages;
        uint32_t count = 0;

        Contact& operator[](uint32_t n) { return pages[n >> kPageShift][n & (kPage - 1)]; }
        const Contact& operator[](uint32_t n) const { return pages[n >> kPageShift][n & (kPage - 1)]; }
        uint32_t size() const { return count; }
        /// The number of one more contact (its fields to be set).
        uint32_t add() {
            if (count == uint32_t(pages.size()) << kPageShift)
                pages.push_back(std::unique_ptr<Contact[]>(new Contact[kPage]));  // left unset, as Runs
            return count++;
        }
        void clear() {
            pages.clear();
            count = 0;
        }
    };
    /// A contact that began or ended: the trigger side, whether it began, the other side, in
    /// one number whose order is the hand-out's (by trigger side, exits first, then the other side).
    struct Change {
        uint64_t key;
        Change(uint32_t a, uint32_t b, bool enter) : key(uint64_t(a) << 33 | uint64_t(enter) << 32 | b) {}
        uint32_t a() const { return uint32_t(key >> 33); }
        uint32_t b() const { return uint32_t(key); }
        bool enter() const { return (key >> 32) & 1u; }
        bool operator<(const Change& o) const { return key < o.key; }
    };
    /// Who a registered collider is and who hears its contacts, kept apart and dense for the
    /// hand-out: the collider's serial (0: free slot), the collider and its handle, its object
    /// and the object carrying its body. The pointers are good while the serial matches (an
    /// object outlives its colliders' time in the world, and so does the object of their body);
    /// handles (the collider's, and the objects' made from the pointers while the serial
    /// matches) tell, after a callback, whether a collider or an object is still there.
    struct Party {
        uint64_t serial = 0;
        Collider2D* collider = nullptr;  // null: free slot
        Ref<Collider2D> ref;
        GameObject* objectPtr = nullptr;
        GameObject* bodyPtr = nullptr;  // null when there is none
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
        return {enter, a, b, parties[a].serial, parties[b].serial, parties[a].ref, parties[b].ref};
    }

    /// One small collider in a class's grid, as the search reads it: a circle's centre and
    /// radius (for a box, its box's centre and -1: its box and shape are read apart), its slot.
    struct Filed {
        float x, y, r;
        uint32_t slot;
    };
    /// The colliders of one layer and kind (solid or trigger) in the world at a search. A class
    /// that others look into files its small members in a grid of square cells a little wider
    /// than its widest small member, by the cell of their box's lower corner, row by row, so
    /// that a look reads one run of `filed` per row; the big ones (wider than kMaxCell, or too
    /// far out) are tested one by one.
    struct Class {
        // Listed by the sync, in slot order.
        std::vector<uint32_t> members;  // slots
        std::vector<uint32_t> smalls;   // the members for the grid
        std::vector<uint32_t> bigs;     // the others
        float widest = 0;               // of the small ones
        float lx = 0, ly = 0, ux = 0, uy = 0;  // bounds of the small ones' lower corners
        bool circles = true;            // every member is a circle
        // Built by the search, for a class that others look into.
        std::vector<Filed> filed;       // the small members, cell by cell, row by row
        std::vector<uint32_t> cellStart;  // per cell (and one past the end): its run in `filed`
        double x0 = 0, y0 = 0;  // lower corner of the grid
        double invCell = 1;
        int64_t cols = 0, rows = 0;
        bool gridded = false;  // the grid was built for this search

        void clearList() {
            members.clear();
            smalls.clear();
            bigs.clear();
            widest = 0;
            lx = ly = std::numeric_limits<float>::infinity();
            ux = uy = -std::numeric_limits<float>::infinity();
            circles = true;
        }
        void list(uint32_t i, const Hot& h) {
            members.push_back(i);
            circles = circles && h.circle;
            if (!fitsGrid(h.box)) {
                bigs.push_back(i);
                return;
            }
            smalls.push_back(i);
            widest = std::max(widest, width(h.box));
            lx = std::min(lx, h.box.lowerBound.x);
            ly = std::min(ly, h.box.lowerBound.y);
            ux = std::max(ux, h.box.lowerBound.x);
            uy = std::max(uy, h.box.lowerBound.y);
        }
        // Of a filed member (never left of or below the grid's corner): the cast rounds down.
        int64_t col(double x) const { return int64_t((x - x0) * invCell); }
        int64_t row(double y) const { return int64_t((y - y0) * invCell); }
    };
    static constexpr float kMaxCell = 2.0f;      // wider members are tested one by one
    static constexpr double kGridReach = 1.0e6;  // farther members too (cell numbers stay small)
    static constexpr int kClasses = 64;          // layer * 2 + trigger

    std::vector<Slot> slots;
    std::vector<Hot> hot;
    std::vector<WorldShape> shapes;  // exact world shapes of the boxes, as of the last sync
    std::vector<uint32_t> freeShapes;
    std::vector<Seen> built;         // what each shape was built from (the sync's own data)
    std::vector<Party> parties;
    std::vector<uint32_t> freeSlots;
    ContactPages contacts;
    std::vector<uint32_t> freeContacts;
    // Per contact: kFree, kLive, or kFound again (or new) by the search under way. Bytes, not
    // bits: marking one is a plain store, with no dependence on the marks beside it.
    static constexpr uint8_t kFree = 0, kLive = 1, kFound = 2;
    std::vector<uint8_t> state;
    Runs linkRuns;  // the colliders' runs of links
    size_t contactCount = 0;
    size_t candidates = 0;  // pairs the last search tested
    // Per slot: the contact with a partner of the collider whose look is under way, valid while
    // `look` equals that look's number.
    struct Stamp {
        uint32_t look = 0, contact = 0;
    };
    std::vector<Stamp> stamps;
    uint32_t stampNow = 0;
    Class classes[kClasses];
    std::vector<Change> leaving;  // scratch: exits of a collider leaving the world
    std::vector<Change> changes;
    std::vector<Event> pending;
    bool delivering = false;
    // While the step's changes are handed out (straight from `changes`, which name colliders by
    // slot): the colliders that have left their slot since the search, as they were then.
    bool handingOutStep = false;
    std::unordered_map<uint32_t, Ref<Collider2D>> leftSince;

    /// The event of one of the step's changes, with both colliders as they were at the search.
    Event stepEvent(const Change& c) const {
        const uint32_t a = c.a(), b = c.b();
        Event e = event(c.enter(), a, b);
        if (!leftSince.empty()) {
            // A collider that has left is found by its handle (its slot may hold another now).
            if (auto it = leftSince.find(a); it != leftSince.end()) e.serialA = 0, e.a = it->second;
            if (auto it = leftSince.find(b); it != leftSince.end()) e.serialB = 0, e.b = it->second;
        }
        return e;
    }

    void leaveTree(uint32_t i, size_t& inTree) {
        Hot& h = hot[i];
        if (!h.inTree) return;
        --inTree;
        h.inTree = false;
    }

    /// Brings one slot's shape and layer up to its transform and fields. Nothing is rebuilt for
    /// a collider whose transform chain, fields and layer did not change; a top-level object
    /// that only moved gets its shape shifted, without trigonometry.
    void sync(uint32_t i, size_t& inTree) {
        Seen& seen = built[i];
        Hot& h = hot[i];
        const Collider2D& c = *seen.collider;
        const GameObject& go = c.gameObject();
        const Transform& t = go.transform;
        const bool circle = h.circle;
        const Vec2 size = circle ? Vec2{static_cast<const CircleCollider2D&>(c).radius, 0.0f}
                                 : static_cast<const BoxCollider2D&>(c).size;
        const int layer = physicsLayer(go.layer());
        const bool sameFields = h.inTree && seen.offset == c.offset && seen.size == size;
        const uint64_t stamp = t.worldChangeStamp();
        if (sameFields && stamp == seen.stamp && h.layer == layer && h.trigger == c.isTrigger) return;
        // A circle's shape is its centre and radius in Hot; only a box's is kept in `shapes`.
        b2AABB aabb;
        b2Vec2 centre;
        float radius = h.r;
        if (sameFields && !t.parent() && t.basisStamp() == seen.basis) {
            // Moved only: the same shape at the new place (the sums of the full path, in its order).
            const Vec3 p = t.localPosition();
            centre.Set(seen.turnedOffset.x + p.x, seen.turnedOffset.y + p.y);
            if (!finite(centre.x) || !finite(centre.y)) {
                badTransform(i, inTree);
                return;
            }
            const b2Vec2 half = circle ? b2Vec2(h.r, h.r) : shapes[h.shape].half;
            if (!circle) shapes[h.shape].c = centre;
            aabb.lowerBound = centre - half;
            aabb.upperBound = centre + half;
        } else {
            WorldShape fresh;
            Vec2 turned;
            const ShapeError err = computeShape(c, fresh, &aabb, &turned);
            if (err != ShapeError::None) {
                if (!h.badLogged) {
                    h.badLogged = true;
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
            if (!circle) {
                shapes[h.shape] = fresh;
                shapes[h.shape].half = fresh.c - aabb.lowerBound;
            }
            centre = fresh.c;
            radius = fresh.r;
            seen.offset = c.offset;
            seen.size = size;
            seen.turnedOffset = turned;
            seen.basis = t.parent() ? ~uint64_t(0) : t.basisStamp();
        }
        h.badLogged = false;
        seen.stamp = stamp;
        h.box = aabb;
        h.c = centre;
        h.r = radius;
        h.circle = circle;
        h.layer = uint8_t(layer);
        h.trigger = c.isTrigger;
        if (!h.inTree) {
            h.inTree = true;
            ++inTree;
        }
    }

    /// A collider's exact shape as of the last sync.
    WorldShape shapeOf(uint32_t i) const {
        if (!hot[i].circle) return shapes[hot[i].shape];
        WorldShape circle;
        circle.c = hot[i].c;
        circle.r = hot[i].r;
        return circle;
    }

    void logBadTransform(uint32_t i) {
        Log::error(std::string(colliderKind(*parties[i].collider)) + " on '" + parties[i].objectPtr->path() +
                   "': the object's position or scale is not finite; the collider stays out of the "
                   "physics world until it is");
    }

    void badTransform(uint32_t i, size_t& inTree) {
        if (!hot[i].badLogged) {
            hot[i].badLogged = true;
            logBadTransform(i);
        }
        leaveTree(i, inTree);
        built[i].stamp = ~uint64_t(0);
    }

    void refreshBody(uint32_t i) {
        Rigidbody2D* b = findBody(*parties[i].objectPtr);
        parties[i].bodyPtr = b ? &b->gameObject() : nullptr;
        hot[i].body = b ? b->gameObject().handleIndex() : 0;
    }

    /// Room for one more link in slot i's run (a full run moves to one twice the size).
    void roomForLink(uint32_t i) {
        Slot& s = slots[i];
        const uint32_t count = s.linksCount;
        if (count && count < Runs::room(int(s.linksClass))) return;
        const int sizeClass = count ? int(s.linksClass) + 1 : 0;
        const uint32_t to = linkRuns.take(sizeClass);
        if (count) {
            std::copy_n(linkRuns.run(s.linksAt), count, linkRuns.run(to));
            linkRuns.give(s.linksAt, int(s.linksClass));
        }
        s.linksAt = to;
        s.linksClass = uint32_t(sizeClass);
    }

    uint32_t link(uint32_t i, uint32_t partner, uint32_t contact) {
        roomForLink(i);
        Slot& s = slots[i];
        linkRuns.run(s.linksAt)[s.linksCount] = {partner, contact};
        return s.linksCount++;
    }

    /// Takes the link at place k out of slot i's run; the run's last link takes its place.
    void unlink(uint32_t i, uint32_t k) {
        Slot& s = slots[i];
        const uint32_t last = --s.linksCount;
        if (k != last) {
            Link* const run = linkRuns.run(s.linksAt);
            const Link moved = run[last];
            run[k] = moved;
            Contact& m = contacts[moved.contact];
            (m.a == i ? m.atA : m.atB) = k;
        }
        if (s.linksCount == 0) linkRuns.give(s.linksAt, int(s.linksClass));
    }

    uint32_t addContact(uint32_t a, uint32_t b) {
        uint32_t n;
        if (!freeContacts.empty()) {
            n = freeContacts.back();
            freeContacts.pop_back();
        } else {
            n = contacts.add();
            state.push_back(kFree);
        }
        const uint32_t atA = link(a, b, n);
        const uint32_t atB = link(b, a, n);
        contacts[n] = {a, b, atA, atB};
        state[n] = kFound;
        ++contactCount;
        return n;
    }

    void dropContact(uint32_t n) {
        const Contact c = contacts[n];
        unlink(c.a, c.atA);
        // Unlinking a may have moved b's link only if a == b, which never happens.
        unlink(c.b, contacts[n].atB);
        state[n] = kFree;
        freeContacts.push_back(n);
        --contactCount;
    }

    /// The contact of slots x and y, or -1.
    int64_t findContact(uint32_t x, uint32_t y) const {
        const Slot& sx = slots[x];
        const Slot& sy = slots[y];
        const bool fromX = sx.linksCount <= sy.linksCount;
        const Slot& s = fromX ? sx : sy;
        const uint32_t other = fromX ? y : x;
        if (!s.linksCount) return -1;
        const Link* const run = linkRuns.run(s.linksAt);
        for (uint32_t k = 0; k < s.linksCount; ++k)
            if (run[k].partner == other) return run[k].contact;
        return -1;
    }

    /// Ends every contact of a slot; queues exits for them when `report`, in the order the step
    /// hands out its own.
    void dropContactsOf(uint32_t i, bool report) {
        leaving.clear();
        const Slot& s = slots[i];
        while (s.linksCount) {
            const uint32_t n = linkRuns.run(s.linksAt)[s.linksCount - 1].contact;
            if (report) leaving.push_back({contacts[n].a, contacts[n].b, false});
            dropContact(n);
        }
        std::sort(leaving.begin(), leaving.end());
        for (const Change& c : leaving) pending.push_back(event(false, c.a(), c.b()));
    }

    static bool boxesMeet(const b2AABB& a, const b2AABB& b) {
        return a.lowerBound.x <= b.upperBound.x && b.lowerBound.x <= a.upperBound.x &&
               a.lowerBound.y <= b.upperBound.y && b.lowerBound.y <= a.upperBound.y;
    }
    static float width(const b2AABB& b) {
        return std::max(b.upperBound.x - b.lowerBound.x, b.upperBound.y - b.lowerBound.y);
    }
    static bool fitsGrid(const b2AABB& b) {
        return width(b) <= kMaxCell && std::fabs(double(b.lowerBound.x)) < kGridReach &&
               std::fabs(double(b.lowerBound.y)) < kGridReach;
    }

    /// Files a class's small members in its grid and lists its big ones.
    void buildGrid(Class& k) {
        k.gridded = true;
        const std::vector<uint32_t>& smallOnes = k.smalls;
        const float widest = k.widest, ux = k.ux, uy = k.uy;
        const size_t small = smallOnes.size();
        k.x0 = k.lx;
        k.y0 = k.ly;
        // A little wider than the widest, so that a member's box ends inside the cell after its
        // own; wider still while the grid would have far more cells than members.
        double cell = std::max(double(widest) * 1.001, 1e-3);
        const double most = 4.0 * double(small) + 64.0;
        for (;;) {
            k.invCell = 1.0 / cell;
            k.cols = small ? k.col(ux) + 1 : 0;
            k.rows = small ? k.row(uy) + 1 : 0;
            if (double(k.cols) * double(k.rows) <= most) break;
            cell *= 2;
        }
        const auto cells = size_t(k.cols * k.rows);
        k.cellStart.assign(cells + 1, 0);
        // Counted per cell, then placed (in slot order within a cell).
        cellOf.resize(small);
        for (size_t n = 0; n < small; ++n) {
            const b2AABB& b = hot[smallOnes[n]].box;
            const auto at = uint32_t(k.row(b.lowerBound.y) * k.cols + k.col(b.lowerBound.x));
            cellOf[n] = at;
            ++k.cellStart[at + 1];
        }
        for (size_t c = 0; c < cells; ++c) k.cellStart[c + 1] += k.cellStart[c];
        k.filed.resize(small);
        cursor.assign(k.cellStart.begin(), k.cellStart.end() - 1);
        for (size_t n = 0; n < small; ++n) {
            const uint32_t i = smallOnes[n];
            const Hot& h = hot[i];
            const uint32_t at = cursor[cellOf[n]]++;
            if (h.circle)
                k.filed[at] = {h.c.x, h.c.y, h.r, i};
            else
                k.filed[at] = {0.5f * (h.box.lowerBound.x + h.box.upperBound.x),
                               0.5f * (h.box.lowerBound.y + h.box.upperBound.y), -1.0f, i};
        }
    }
    /// std::floor without the library call, for the finite values of a look (clamped to the
    /// grid by the caller: far beyond it, any value past the edge will do).
    static double down(double v) {
        if (!(std::fabs(v) < 4.0e18)) return v;
        const double t = double(int64_t(v));
        return t > v ? t - 1 : t;
    }
    std::vector<uint32_t> cellOf;  // scratch: the cell of each small member
    std::vector<uint32_t> cursor;

    /// Calls f(from, to) for each run of `filed` (one per row) holding the small members of
    /// class k filed in the cells that `box` may reach.
    template <class F> __attribute__((always_inline)) void eachRun(const Class& k, const b2AABB& box, F&& f) const {
        if (k.filed.empty()) return;
        // One column more to the left and one row more below: a member filed there reaches into
        // the next cell.
        const double c0 = std::max(down((double(box.lowerBound.x) - k.x0) * k.invCell) - 1, 0.0);
        const double r0 = std::max(down((double(box.lowerBound.y) - k.y0) * k.invCell) - 1, 0.0);
        const double c1 = std::min(down((double(box.upperBound.x) - k.x0) * k.invCell), double(k.cols - 1));
        const double r1 = std::min(down((double(box.upperBound.y) - k.y0) * k.invCell), double(k.rows - 1));
        if (!(c0 <= c1 && r0 <= r1)) return;
        for (auto r = int64_t(r0); r <= int64_t(r1); ++r)
            f(k.cellStart[size_t(r * k.cols + int64_t(c0))], k.cellStart[size_t(r * k.cols + int64_t(c1) + 1)]);
    }

    /// Like eachRun, for members of a class of circles whose centres may lie within `reach` of
    /// `c` plus their own radius: per row, only the columns the circle of that reach spans (with
    /// a margin far above the rounding), which leaves out the corners of the box.
    template <class F> __attribute__((always_inline)) void eachRunAround(const Class& k, b2Vec2 c, float reach, F&& f) const {
        if (k.filed.empty()) return;
        const double cell = 1.0 / k.invCell;
        const double rmax = 0.5 * double(k.widest);  // the largest radius among the small members
        const double margin = 1e-3 * cell + 1e-6 * (std::fabs(double(c.x)) + std::fabs(double(c.y)) + double(reach));
        const double R = double(reach) + rmax + margin;  // reach of the centres
        const double cx = c.x, cy = c.y;
        const double r0 = std::max(down((cy - R - rmax - k.y0) * k.invCell) - 1, 0.0);
        const double r1 = std::min(down((cy + R - k.y0) * k.invCell), double(k.rows - 1));
        if (!(r0 <= r1)) return;
        for (auto r = int64_t(r0); r <= int64_t(r1); ++r) {
            // The centres of a row's members lie between its lower edge and a cell and a radius above.
            const double lo = k.y0 + double(r) * cell - margin, hi = lo + cell + rmax + 2 * margin;
            const double dy = cy < lo ? lo - cy : (cy > hi ? cy - hi : 0.0);
            if (dy > R) continue;
            const double hx = std::sqrt(R * R - dy * dy);
            const double c0 = std::max(down((cx - hx - rmax - k.x0) * k.invCell) - 1, 0.0);
            const double c1 = std::min(down((cx + hx - k.x0) * k.invCell), double(k.cols - 1));
            if (!(c0 <= c1)) continue;
            f(k.cellStart[size_t(r * k.cols + int64_t(c0))], k.cellStart[size_t(r * k.cols + int64_t(c1) + 1)]);
        }
    }

    /// Calls f(filed) for every small member of class k filed in the cells that `box`
    /// may reach, then for each big one.
    template <class F> __attribute__((always_inline)) void lookInto(const Class& k, const b2AABB& box, F&& f) const {
        eachRun(k, box, [&](uint32_t from, uint32_t to) {
            for (uint32_t n = from; n < to; ++n) f(k.filed[n]);
        });
        for (uint32_t j : k.bigs) {
            const Hot& h = hot[j];
            f(Filed{h.c.x, h.c.y, h.circle ? h.r : -1.0f, j});
        }
    }

    /// The search: every pair of colliders in the world that may meet (a trigger among them,
    /// layers not ignored, different objects and bodies) and whose shapes overlap is a contact
    /// now. Each layer and kind is a class; of two classes that meet, the smaller looks into
    /// the other's grid. New contacts are enters, contacts not found again are exits.
    /// The search, right after a sync of every collider (which lists the classes' members).
    void search(const uint32_t* ignore) {
        for (Class& k : classes) k.gridded = false;
        const auto n = uint32_t(slots.size());
        // Which classes each class looks into (itself included when it meets itself).
        uint64_t looksInto[kClasses] = {};
        for (int a = 0; a < kClasses; ++a) {
            if (classes[a].members.empty()) continue;
            for (int b = a; b < kClasses; ++b) {
                if (classes[b].members.empty() || !((a & 1) || (b & 1))) continue;
                if ((ignore[a >> 1] >> (b >> 1)) & 1u) continue;
                const size_t na = classes[a].members.size(), nb = classes[b].members.size();
                const int from = a == b || na <= nb ? a : b;
                looksInto[from] |= uint64_t(1) << (from == a ? b : a);
            }
        }
        for (int a = 0; a < kClasses; ++a)
            for (uint64_t m = looksInto[a]; m; m &= m - 1)
                if (Class& k = classes[__builtin_ctzll(m)]; !k.gridded) buildGrid(k);

        for (uint8_t& c : state) c = c != kFree ? kLive : kFree;
        if (stamps.size() < n) stamps.resize(n);
        candidates = 0;
        for (int from = 0; from < kClasses; ++from) {
            const uint64_t into = looksInto[from];
            if (!into) continue;
            for (const uint32_t q : classes[from].members) lookAround(q, from, into);

        }
        // Contacts not found again have ended (eight at a time: most were found).
        const size_t count = state.size();
        for (size_t c = 0; c < count; c += 8) {
            uint64_t word = 0;
            std::memcpy(&word, state.data() + c, std::min<size_t>(8, count - c));
            if (!(word & 0x0101010101010101u)) continue;
            for (size_t e = c; e < std::min(count, c + 8); ++e) {
                if (state[e] != kLive) continue;
                changes.push_back({contacts[e].a, contacts[e].b, false});
                dropContact(uint32_t(e));
            }
        }
    }

    /// Collider q's part of the search: the classes it looks into, against its contacts as they stand.
    void lookAround(uint32_t q, int from, uint64_t into) {
        if (++stampNow == 0) {
            std::fill(stamps.begin(), stamps.end(), Stamp{});
            stampNow = 1;
        }
        if (const Slot& sq = slots[q]; sq.linksCount) {
            const Link* const run = linkRuns.run(sq.linksAt);
            for (uint32_t k = 0; k < sq.linksCount; ++k) stamps[run[k].partner] = {stampNow, run[k].contact};
        }
        const Hot hq = hot[q];
        const b2AABB box = hq.box;
        // A shape found touching: a contact kept or a new one. Only a collider with a body, or
        // whose object has other colliders, can meet one it must not.
        const bool mayShare = hq.shared || hq.body;
        // Taken by value: kept in registers, not read again after every store.
        Stamp* const marks = stamps.data();  // stamps does not grow during a look
        const uint32_t now = stampNow;
        const uint32_t objectQ = hq.object, bodyQ = hq.body;
        const bool triggerQ = hq.trigger;
        const auto touches = [this, marks, now, mayShare, objectQ, bodyQ, triggerQ, q](uint32_t j) __attribute__((always_inline)) {
            if (mayShare && (hot[j].object == objectQ || (bodyQ && bodyQ == hot[j].body))) return;
            if (const Stamp st = marks[j]; st.look == now) {
                state[st.contact] = kFound;
                return;
            }
            // New: the trigger first (the lower slot when both are).
            const bool qFirst = triggerQ == hot[j].trigger ? q < j : triggerQ;
            const uint32_t a = qFirst ? q : j, b = qFirst ? j : q;
            changes.push_back({a, b, true});
            const uint32_t c = addContact(a, b);
            marks[j] = {now, c};
        };
        for (uint64_t m = into; m; m &= m - 1) {
            const int to = __builtin_ctzll(m);
            const Class& k = classes[to];
            if (to != from && hq.circle && k.circles) {
                // Circles among circles, the common case: each run is tested without a branch per
                // member, and only the touching ones are read further.
                const auto run = [&](uint32_t first, uint32_t end) __attribute__((always_inline)) {
                    if (hits.size() < end - first) hits.resize(end - first);
                    uint32_t* out = hits.data();
                    size_t found = 0;
                    for (uint32_t n = first; n < end; ++n) {
                        const Filed& o = k.filed[n];
                        const float dx = o.x - hq.c.x, dy = o.y - hq.c.y, rr = hq.r + o.r;
                        out[found] = n;
                        found += size_t(dx * dx + dy * dy <= rr * rr);
                    }
                    candidates += end - first;
                    for (size_t h = 0; h < found; ++h) touches(k.filed[out[h]].slot);
                };
                // Fitting each row to the circle costs a root and a few roundings per row: worth it
                // where a row holds many members (a busy grid), not in a sparse one.
                const double across = 2.0 * (double(hq.r) + 0.5 * double(k.widest)) * k.invCell;
                const double perCell = double(k.filed.size()) / std::max(1.0, double(k.cols) * double(k.rows));
                if (perCell * across > 60.0)
                    eachRunAround(k, hq.c, hq.r, run);
                else
                    eachRun(k, box, run);
                candidates += k.bigs.size();
                for (uint32_t j : k.bigs) {
                    const Hot& o = hot[j];
                    const float dx = o.c.x - hq.c.x, dy = o.c.y - hq.c.y, rr = hq.r + o.r;
                    if (dx * dx + dy * dy <= rr * rr) touches(j);
                }
                continue;
            }
            const bool self = to == from;
            lookInto(k, box, [&](const Filed& o) __attribute__((always_inline)) {
                const uint32_t j = o.slot;
                if (self && j <= q) return;  // each pair of one class once
                ++candidates;
                bool touching;
                if (hq.circle && o.r >= 0) {
                    const float dx = o.x - hq.c.x, dy = o.y - hq.c.y, rr = hq.r + o.r;
                    touching = dx * dx + dy * dy <= rr * rr;
                } else {
                    touching = boxesMeet(box, hot[j].box) && shapesMeet(shapeOf(q), shapeOf(j));
                }
                if (touching) touches(j);
            });
        }
    }
    std::vector<uint32_t> hits;  // scratch: places in `filed` of the members touching

    bool passes(const GameObject* go) const { return go && go->live() && !go->destroying() && go->activeInHierarchy(); }

    // The parties of events to come are scattered, and so are their objects: a hand-out asks
    // for the parties four events ahead and for their objects two ahead.
    void askForParties(uint32_t a, uint32_t b) const {
        __builtin_prefetch(&parties[a]);
        __builtin_prefetch(&parties[b]);
    }
    void askForObjects(uint32_t a, uint32_t b) const {
        __builtin_prefetch(parties[a].objectPtr);
        __builtin_prefetch(parties[b].objectPtr);
    }
    void handOut(const Event& ev) {
        deliverSide(ev.enter, ev.slotA, ev.serialA, ev.a, ev.slotB, ev.serialB, ev.b);
        deliverSide(ev.enter, ev.slotB, ev.serialB, ev.b, ev.slotA, ev.serialA, ev.a);
    }

    /// Hands one side of a contact event to every component of the collider's object and of
    /// its body's object that handles it. Components added by the callbacks hear the next event;
    /// the object's component list only grows, so an index walk over it stays valid.
    void deliverSide(bool enter, uint32_t slot, uint64_t serial, const Ref<Collider2D>& self,
                     uint32_t otherSlot, uint64_t otherSerial, const Ref<Collider2D>& other) {
        ObjectRef objs[2];
        ObjectRef body;
        GameObject* direct[2] = {nullptr, nullptr};  // the same objects, while `slot` stays registered
        const auto registered = [&] { return serial != 0 && parties[slot].serial == serial; };
        if (registered()) {
            // Still registered: its objects are kept in the slot (no look-up through the collider).
            const Party& p = parties[slot];
            objs[0] = p.objectPtr->ref();
            if (p.bodyPtr) body = p.bodyPtr->ref();
            direct[0] = p.objectPtr;
            direct[1] = p.bodyPtr != p.objectPtr ? p.bodyPtr : nullptr;
        } else {
            Collider2D* me = self.get();
            if (!me) return;
            objs[0] = me->object();
            if (Rigidbody2D* b = me->attachedRigidbody()) body = b->object();
        }
        if (body != objs[0]) objs[1] = body;
        const auto otherCollider = [&]() -> Collider2D* {
            if (otherSerial != 0 && parties[otherSlot].serial == otherSerial) return parties[otherSlot].collider;
            return other.get();
        };
        for (int t = 0; t < 2; ++t) {
            const ObjectRef& target = objs[t];
            // A callback for the first object may have taken the collider out of the world.
            GameObject* go = t == 0 || registered() ? (direct[t] ? direct[t] : target.get()) : target.get();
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
    for (auto& p : impl_->parties) {
        if (p.collider) p.collider->slot_ = -1;
    }
    forgetBodies();
}

void Physics2D::ignoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        Log::error("Physics2D.ignoreLayerCollision: layers must be 0 to 31, got " + std::to_string(a) + " and " +
                   std::to_string(b));
        return;
    }
    // The next search reads the rule: contacts between the two layers end or begin there.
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
        w.hot.emplace_back();
        w.built.emplace_back();
        w.parties.emplace_back();
    }
    w.parties[i] = {c.serial_, &c, Ref<Collider2D>(&c), &c.gameObject(), nullptr};
    w.built[i] = {};
    w.built[i].collider = &c;
    w.hot[i] = Impl::Hot{};
    w.hot[i].object = c.gameObject().handleIndex();
    w.hot[i].circle = c.circle_;
    if (!c.circle_) {
        if (!w.freeShapes.empty()) {
            w.hot[i].shape = w.freeShapes.back();
            w.freeShapes.pop_back();
        } else {
            w.hot[i].shape = uint32_t(w.shapes.size());
            w.shapes.emplace_back();
        }
    }
    // Colliders of one object never meet: the search checks for that only where it can happen.
    for (Collider2D* other : c.gameObject().getComponents<Collider2D>()) {
        if (other != &c && other->slot_ >= 0) {
            w.hot[i].shared = true;
            w.hot[size_t(other->slot_)].shared = true;
        }
    }
    c.slot_ = int32_t(i);
    w.refreshBody(i);
    w.sync(i, inTree_);
}

void Physics2D::forget(Collider2D& c, bool report) {
    Impl& w = *impl_;
    const auto i = uint32_t(c.slot_);
    if (w.handingOutStep) w.leftSince.emplace(i, w.parties[i].ref);  // the first to leave it counts
    w.dropContactsOf(i, report);
    w.leaveTree(i, inTree_);
    if (!w.hot[i].circle) w.freeShapes.push_back(w.hot[i].shape);
    w.parties[i] = {};
    w.built[i] = {};
    w.hot[i] = Impl::Hot{};
    w.freeSlots.push_back(i);
    c.slot_ = -1;
}

void Physics2D::remove(Collider2D& c) {
    if (c.slot_ < 0) return;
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
            if (c->slot_ >= 0) w.refreshBody(uint32_t(c->slot_));
}

void Physics2D::removeBody(Rigidbody2D& b) {
    if (b.slot_ < 0) return;
    Impl& w = *impl_;
    dropBody(b);
    if (!b.gameObject().live()) return;
    for (GameObject* go : b.gameObject().hierarchy())
        for (Collider2D* c : go->getComponents<Collider2D>())
            if (c->slot_ >= 0) w.refreshBody(uint32_t(c->slot_));
}

void Physics2D::deliverPending() {
    Impl& w = *impl_;
    if (w.delivering) return;
    w.delivering = true;
    // Index loop: callbacks may queue further events (exits of colliders they disable).
    for (size_t k = 0; k < w.pending.size(); ++k) {
        const Impl::Event ev = w.pending[k];
        if (k + 4 < w.pending.size()) w.askForParties(w.pending[k + 4].slotA, w.pending[k + 4].slotB);
        if (k + 2 < w.pending.size()) w.askForObjects(w.pending[k + 2].slotA, w.pending[k + 2].slotB);
        w.handOut(ev);
    }
    w.pending.clear();
    w.delivering = false;
}

void Physics2D::syncTransforms() {
    Impl& w = *impl_;
    const auto n = uint32_t(w.built.size());
    for (Impl::Class& k : w.classes) k.clearList();  // listed again, in slot order, as they are synced
    // Colliders and their objects are scattered: a collider (one line) is asked for well
    // ahead, and its object (what the sync reads of one lies in its first 48 bytes) once the
    // collider's line, which says where it is, has had time to come.
    constexpr uint32_t kAhead = 10;
    for (uint32_t i = 0; i < n; ++i) {
        if (i + 2 * kAhead < n) {
            if (const Collider2D* c = w.built[i + 2 * kAhead].collider) __builtin_prefetch(c);
        }
        if (i + kAhead < n) {
            if (const Collider2D* c = w.built[i + kAhead].collider) {
                const char* o = reinterpret_cast<const char*>(&c->gameObject());
                __builtin_prefetch(o);
                __builtin_prefetch(o + 47);
            }
        }
        if (!w.built[i].collider) continue;
        w.sync(i, inTree_);
        if (const Impl::Hot& h = w.hot[i]; h.inTree) w.classes[h.layer * 2 + h.trigger].list(i, h);
    }
}

void Physics2D::physicsStep(Engine& engine) {
    Impl& w = *impl_;
    lastStepFrame_ = engine.frameCount();
    const float dt = engine.time().fixedDeltaTime;

    integrateBodies(dt);
    syncTransforms();

    // A burst (a whole scene's contacts beginning at once) does not keep its room for good.
    if (w.changes.capacity() > 65536 && w.changes.size() < w.changes.capacity() / 16)
        std::vector<Impl::Change>().swap(w.changes);
    w.changes.clear();
    w.search(ignore_);
    // Handed out by trigger side, exits before enters, then by the other side, so that runs
    // replay alike whatever order the search found them in.
    std::sort(w.changes.begin(), w.changes.end());
    // Handed out from the list itself (a step may bring hundreds of thousands of changes at
    // once); exits queued by the callbacks come after them, from `pending`.
    w.delivering = w.handingOutStep = true;
    w.leftSince.clear();
    const size_t count = w.changes.size();
    for (size_t k = 0; k < count; ++k) {
        if (k + 4 < count) w.askForParties(w.changes[k + 4].a(), w.changes[k + 4].b());
        if (k + 2 < count) w.askForObjects(w.changes[k + 2].a(), w.changes[k + 2].b());
        w.handOut(w.stepEvent(w.changes[k]));
    }
    w.handingOutStep = false;
    w.leftSince.clear();
    w.delivering = false;
    deliverPending();
}

void Physics2D::sceneUnloading(Engine&) {
    // Everything is about to go: forget it without callbacks.
    Impl& w = *impl_;
    for (auto& p : w.parties) {
        if (p.collider) p.collider->slot_ = -1;
    }
    forgetBodies();
    w.slots.clear();
    w.hot.clear();
    w.shapes.clear();
    w.freeShapes.clear();
    w.built.clear();
    w.parties.clear();
    w.freeSlots.clear();
    w.contacts.clear();
    w.freeContacts.clear();
    w.state.clear();
    w.linkRuns.clear();
    w.contactCount = 0;
    w.candidates = 0;
    w.stamps.clear();
    w.pending.clear();
    for (Impl::Class& k : w.classes) k = Impl::Class{};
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
    out.clear();
    const b2Vec2 p(world.x, world.y);
    for (uint32_t j = 0; j < w.hot.size(); ++j) {
        const Impl::Hot& h = w.hot[j];
        if (!h.inTree || p.x < h.box.lowerBound.x || p.x > h.box.upperBound.x || p.y < h.box.lowerBound.y ||
            p.y > h.box.upperBound.y)
            continue;
        Collider2D* c = w.parties[j].collider;
        if (c->overlapPoint(world)) out.push_back(c);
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
    for (uint32_t j = 0; j < w.hot.size(); ++j)
        if (w.hot[j].inTree && Impl::boxesMeet(box, w.hot[j].box) && shapesMeet(probe, w.shapeOf(j)))
            out.push_back(w.parties[j].collider);
    return out;
}

size_t Physics2D::candidatePairCount() const { return impl_->candidates; }

bool Physics2D::isTouching(const Collider2D& a, const Collider2D& b) const {
    if (a.world() != this || b.world() != this) return false;
    return impl_->findContact(uint32_t(a.slot_), uint32_t(b.slot_)) >= 0;
}

// ---------------------------------------------------------------------------------------------

Collider2D::Collider2D(bool circle) : circle_(circle), serial_(++colliderCounter()) {}

Collider2D::~Collider2D() {
    // Normally OnDisable has left the world already; if not, leave without callbacks.
    if (Physics2D* w = world()) w->forget(*this, false);
}

Physics2D* Collider2D::world() const { return slot_ >= 0 ? engine().system<Physics2D>() : nullptr; }

void Collider2D::OnEnable() {
    if (auto* world = engine().system<Physics2D>()) world->add(*this);
}

void Collider2D::OnDisable() {
    if (Physics2D* w = world()) w->remove(*this);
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
    const Physics2D* world = this->world();
    if (!world) return out;
    const Physics2D::Impl& w = *world->impl_;
    using Impl = Physics2D::Impl;
    const Impl::Slot& s = w.slots[size_t(slot_)];
    for (uint32_t k = 0; k < s.linksCount; ++k) out.push_back(w.parties[w.linkRuns.run(s.linksAt)[k].partner].collider);
    std::sort(out.begin(), out.end(),
              [](const Collider2D* x, const Collider2D* y) { return x->creationSerial() < y->creationSerial(); });
    return out;
}

bool Collider2D::inWorld() const {
    const Physics2D* w = world();
    return w && w->impl_->hot[size_t(slot_)].inTree;
}

// ---------------------------------------------------------------------------------------------

}  // namespace gw

// The shared collider fields live in the base class, so they are listed by hand.
#define GW_COLLIDER_BASE_FIELDS_                                                                           \
    info.fields.push_back(::gw::detail::makeField<::gw::Collider2D>("offset", &::gw::Collider2D::offset)); \
    info.fields.push_back(::gw::detail::makeField<::gw::Collider2D>("isTrigger", &::gw::Collider2D::isTrigger));
GW_COMPONENT(gw::CircleCollider2D, GW_COLLIDER_BASE_FIELDS_ GW_FIELDS(radius), GW_NO_METHODS)
GW_COMPONENT(gw::BoxCollider2D, GW_COLLIDER_BASE_FIELDS_ GW_FIELDS(size), GW_NO_METHODS)
