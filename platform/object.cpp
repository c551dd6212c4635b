// Scene objects: handles, transforms, hierarchy.
#include "platform/object.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_set>

#include "platform/component.h"
#include "platform/detail/block_pool.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace gw {
namespace detail {

// Takes the most recently freed index first and leaves its generation as release() set it; the
// table grows only when nothing is free.
uint32_t SlotTable::acquire(void* ptr) {
    if (!free_.empty()) {
        const uint32_t i = free_.back();
        free_.pop_back();
        chunkOf(i).ptr[i & kChunkMask] = ptr;
        return i;
    }
    if (size_ == 0) size_ = 1;  // index 0 never holds anything
    // True just when the next index falls into a chunk that does not exist yet. Growth adds a
    // chunk and leaves the existing ones where they are.
    if ((size_ >> kChunkBits) == chunks_.size()) chunks_.push_back(std::make_unique<Chunk>());
    const uint32_t i = size_++;
    chunkOf(i).ptr[i & kChunkMask] = ptr;
    return i;
}

void SlotTable::release(uint32_t index) {
    // Each acquired index must be released once only: a second release would put it on the free
    // list twice and hand one slot to two objects.
    if (index == 0 || index >= size_) return;
    Chunk& c = chunkOf(index);
    const uint32_t k = index & kChunkMask;
    c.ptr[k] = nullptr;
    // The new generation is what tells an old handle from one made after the slot is reused.
    if (++c.gen[k] == 0) c.gen[k] = 1;  // 0 is reserved for empty handles
    free_.push_back(index);
}

namespace {
StalePolicy& policy() {
#ifdef NDEBUG
    static StalePolicy p = StalePolicy::Quiet;
#else
    static StalePolicy p = StalePolicy::Abort;
#endif
    return p;
}
}  // namespace

void setStalePolicy(StalePolicy p) { policy() = p; }
StalePolicy stalePolicy() { return policy(); }

// Under Abort the message goes straight to stderr and the process ends. Otherwise the first report
// for a type is logged and later ones are dropped, even when `what` differs.
void reportStale(const char* type, const char* what) {
    static std::vector<std::string> reported;
    const std::string line =
        std::string(what) + " through a stale " + type + " handle (its object was removed)";
    if (policy() == StalePolicy::Abort) {
        std::fprintf(stderr, "gatewarden: %s\n", line.c_str());
        std::fflush(stderr);
        std::abort();
    }
    if (std::find(reported.begin(), reported.end(), type) != reported.end()) return;
    reported.emplace_back(type);
    Log::error(line + "; such calls do nothing (reported once per type)");
}

namespace {
struct StandIns {
    struct Kept {
        void* p;
        void (*destroy)(void*);
    };
    std::vector<Kept> kept;
    void release() {
        // A stand-in's destructor may itself call through a stale handle: take turns until none is left.
        while (!kept.empty()) {
            std::vector<Kept> batch;
            batch.swap(kept);
            for (const Kept& k : batch) k.destroy(k.p);
        }
    }
    ~StandIns() { release(); }
};
StandIns& standIns() {
    static StandIns s;
    return s;
}
}  // namespace

// Takes ownership of `p`; `destroy` must match its real type, since the pointer's type is lost
// here.
void keepStandIn(void* p, void (*destroy)(void*)) { standIns().kept.push_back({p, destroy}); }
void releaseStandIns() { standIns().release(); }
size_t standInsAlive() { return standIns().kept.size(); }

// Each call makes a new object, so changes made through one stale handle do not show up through
// another. The reference holds until releaseStandIns() runs or the program exits.
GameObject& inertObject() {
    // Components added to a stand-in are its own and go with it.
    auto* g = new GameObject();
    keepStandIn(g, [](void* p) { delete static_cast<GameObject*>(p); });
    g->name_ = "(removed)";
    g->active_ = false;
    return *g;
}

// Equal texts give the same pointer, and entries are never erased, so callers may keep it without
// owning it.
const std::string* sharedName(std::string_view tag) {
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Node-based: the texts never move. Guarded, as objects may be built off the main thread.
    static std::mutex guard;
    // Allocated and never deleted, so the names outlive objects destroyed during static
    // destruction.
    static auto& tags = *new std::unordered_set<std::string, Hash, std::equal_to<>>;
    const std::lock_guard<std::mutex> lock(guard);
    // The transparent hash lets a known name be found without building a std::string.
    auto it = tags.find(tag);
    if (it == tags.end()) it = tags.emplace(tag).first;
    return &*it;
}

}  // namespace detail

GameObject* ObjectRef::operator->() const {
    if (GameObject* g = get()) return g;
    if (gen_ != 0) detail::reportStale("ObjectRef", "'->'");
    return &detail::inertObject();
}

// ---- Affine2 ----
Affine2 Affine2::operator*(const Affine2& o) const {
    // The product applies `o` first and then this matrix, so a parent goes on the left. With a
    // parent at x 10 scaled by 2 and a child at x 3, tx is 2 * 3 + 10 = 16. Depth has its own
    // scale and offset and does not mix with x and y.
    Affine2 r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    r.sz = sz * o.sz;
    r.tz = tz + sz * o.tz;
    return r;
}

Affine2 Affine2::inverse() const {
    Affine2 r;
    const float det = determinant();
    if (det == 0.0f || !std::isfinite(det)) return r;  // degenerate: identity is the safe answer
    const float inv = 1.0f / det;
    r.a = d * inv;
    r.b = -b * inv;
    r.c = -c * inv;
    r.d = a * inv;
    // The offset is undone after the linear part, so it goes through the inverse itself: scale 2
    // and tx 10 give a = 0.5 and tx = -5, which takes 16 back to 3.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    // A flat depth scale of 0 cannot be inverted, so 1 is used and only the depth offset is
    // undone.
    r.sz = sz != 0.0f ? 1.0f / sz : 1.0f;
    r.tz = -tz * r.sz;
    return r;
}

// ---- Transform ----
Affine2 Transform::localMatrix() const {
    // (a, b) is the local x axis and (c, d) the local y axis, scaled first and then rotated. At 90
    // degrees with an x scale of 2, a is about 0 and b about 2.
    const float rad = rotZ_ * kDeg2Rad;
    const float cs = std::cos(rad), sn = std::sin(rad);
    Affine2 m;
    m.a = cs * scale_.x;
    m.b = sn * scale_.x;
    m.c = -sn * scale_.y;
    m.d = cs * scale_.y;
    m.tx = localPos_.x;
    m.ty = localPos_.y;
    m.tz = localPos_.z;
    m.sz = scale_.z;
    return m;
}

// Nothing is cached here: each call multiplies the matrices up to the root, so the cost grows with
// depth.
Affine2 Transform::worldMatrix() const {
    Affine2 m = localMatrix();
    for (GameObject* p = parent_; p; p = p->transform.parent_) m = p->transform.localMatrix() * m;
    return m;
}

const std::vector<GameObject*>& Transform::noChildren() {
    static const std::vector<GameObject*> none;
    return none;
}

// New children go at the end; findChild() and hierarchy() depend on this order.
void Transform::addChild(GameObject* child) {
    if (!children_) children_ = std::make_unique<std::vector<GameObject*>>();
    children_->push_back(child);
}

// Only the list changes; the child's own `parent_` is left for setParent() to update.
void Transform::removeChild(GameObject* child) {
    if (!children_) return;
    std::erase(*children_, child);
}

// Moving an ancestor moves this object too, so the newest stamp along the chain counts.
uint64_t Transform::parentedChangeStamp() const {
    uint64_t s = stamp_;
    for (GameObject* p = parent_; p; p = p->transform.parent_) s = std::max(s, p->transform.stamp_);
    return s;
}

// Needs a parent: `parent_` is used unchecked, here and in setParentedPosition().
Vec3 Transform::parentedPosition() const { return parent_->transform.worldMatrix().apply(localPos_); }

void Transform::setParentedPosition(Vec3 world) {
    moved(false);
    localPos_ = parent_->transform.worldMatrix().inverse().apply(world);
}

// Adds up the angles without wrapping, so 300 under 100 reads as 400. Scales are ignored,
// including mirrored ones.
float Transform::rotation() const {
    float r = rotZ_;
    for (GameObject* p = parent_; p; p = p->transform.parent_) r += p->transform.rotZ_;
    return r;
}

void Transform::setRotation(float worldDegrees) {
    // With a parent turned by 30, a world angle of 90 is stored as 60.
    rotZ_ = worldDegrees - (parent_ ? parent_->transform.rotation() : 0.0f);
    moved(true);
}

// Multiplies scales axis by axis and ignores rotation, so it is only approximate where a turned
// child sits under an unevenly scaled parent.
Vec3 Transform::lossyScale() const {
    Vec3 s = scale_;
    for (GameObject* p = parent_; p; p = p->transform.parent_) {
        s.x *= p->transform.scale_.x;
        s.y *= p->transform.scale_.y;
        s.z *= p->transform.scale_.z;
    }
    return s;
}

GameObject* Transform::owner() const {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    // Steps back from this member to the GameObject holding it. It is valid only for a Transform
    // that is the `transform` member of a GameObject; a separate copy would yield a wild pointer.
    constexpr size_t at = offsetof(GameObject, transform);
#pragma GCC diagnostic pop
    return reinterpret_cast<GameObject*>(const_cast<char*>(reinterpret_cast<const char*>(this)) - at);
}

void Transform::setParent(ObjectRef parentRef, bool worldPositionStays) {
    GameObject* const self = owner();
    if (!self->live()) return;  // a stand-in never joins the scene
    GameObject* newParent = parentRef.get();
    if (newParent == parent_) return;
    // Starts at the new parent itself, so parenting an object to itself is refused too. A cycle
    // would make every walk up the parents endless.
    for (GameObject* p = newParent; p; p = p->transform.parent_) {
        if (p == self) {
            Log::error("setParent: '" + self->name() + "' cannot become a child of its own descendant");
            return;
        }
    }
    // Must be read before `parent_` changes, as it is computed through the old chain.
    const Affine2 world = worldMatrix();
    moved(true);
    if (parent_) parent_->transform.removeChild(self);
    parent_ = newParent;
    if (parent_) parent_->transform.addChild(self);
    if (worldPositionStays) {
        // Decompose the kept world matrix into local position, rotation and scale.
        const Affine2 local = parent_ ? parent_->transform.worldMatrix().inverse() * world : world;
        localPos_ = {local.tx, local.ty, local.tz};
        const float det = local.determinant();
        const float sign = det < 0.0f ? -1.0f : 1.0f;
        // A negative determinant means a mirror image, and the sign is put on x. A y scale of -1
        // therefore comes back as an x scale of -1 with a half turn, which looks the same. Shear
        // has no place in position, rotation and scale, and is dropped.
        const float sx = std::sqrt(local.a * local.a + local.b * local.b) * sign;
        const float sy = std::sqrt(local.c * local.c + local.d * local.d);
        // With a zero x axis there is no direction to measure, so the old angle stays.
        if (sx != 0.0f) rotZ_ = std::atan2(local.b / sx, local.a / sx) * kRad2Deg;
        scale_ = {sx, sy, local.sz};
    }
    // Other ancestors may change whether the object is active in the hierarchy, though its own
    // flag is untouched.
    self->engine().objectActiveChanged(*self);
}

// ---- GameObject ----
void* GameObject::operator new(std::size_t size) { return detail::allocateObject(size); }
void GameObject::operator delete(void* p, std::size_t size) noexcept { detail::releaseObject(p, size); }

GameObject::GameObject() {
    // Looked up once, so creating an object does not take the name table's lock each time.
    static const std::string* const untagged = detail::sharedName("Untagged");
    tag_ = untagged;
}

// Destroys components in the order they were added and returns to the in-place storage, leaving
// the list ready for use.
void ComponentList::clear() {
    for (uint32_t i = 0; i < size_; ++i) data_[i].reset();
    size_ = 0;
    if (data_ != inPlace_) {
        delete[] data_;
        data_ = inPlace_;
        capacity_ = kInPlace;
    }
}

// Moves the owning pointers only: components keep their addresses, but references to the list's
// elements become invalid.
void ComponentList::grow() {
    auto* bigger = new std::unique_ptr<Component>[size_t(capacity_) * 2];
    for (uint32_t i = 0; i < size_; ++i) bigger[i] = std::move(data_[i]);
    if (data_ != inPlace_) delete[] data_;
    data_ = bigger;
    capacity_ *= 2;
}

GameObject::~GameObject() {
    components_.clear();  // components release their handles first
    // The slot stays filled while the components are destroyed. Slot 0 means the object never had
    // one.
    if (slot_) detail::objectSlots().release(slot_);
}

void GameObject::setName(std::string name) {
    if (name == name_) return;
    // A committed object is renamed by the engine; before that the name is simply stored. The last
    // argument tells a tag (true) from a name (false).
    if (engine_ && committed_) return engine_->rename(*this, std::move(name), false);
    name_ = std::move(name);
}

void GameObject::setTag(std::string tag) {
    if (tag == *tag_) return;
    if (engine_ && committed_) return engine_->rename(*this, std::move(tag), true);
    tag_ = detail::sharedName(tag);
}

// One inactive ancestor is enough to make the object inactive, whatever its own flag says.
bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->transform.parent_)
        if (!g->active_) return false;
    return true;
}

void GameObject::setActive(bool active) {
    if (active == active_) return;
    // Changes this object's flag only; children keep theirs and follow through
    // activeInHierarchy().
    active_ = active;
    if (engine_ && committed_) engine_->objectActiveChanged(*this);
}

// Returns the first match in list order, skipping components that have no attached type yet.
Component* GameObject::getComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (const TypeInfo* t = c->attachedType(); t && t->name == typeName) return c.get();
    return nullptr;
}

Component& GameObject::addComponent(std::unique_ptr<Component> c) {
    // Taken before the move, after which `c` is empty.
    Component& ref = *c;
    if (engine_) {
        engine_->attach(*this, std::move(c));
    } else {
        // The inert stand-in keeps what it is given so that callers get a usable object.
        c->owner_ = this;
        components_.push_back(std::move(c));
    }
    return ref;
}

// Searches direct children from the last added, so the newest of several with the same name wins.
// No match gives an empty handle.
ObjectRef GameObject::findChild(std::string_view name) const {
    const auto& ch = transform.children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it)
        if ((*it)->name_ == name) return (*it)->ref();
    return {};
}

// Lists this object and its descendants, parents before children. Children are pushed in reverse
// so that the first is popped first: a root with A (holding A1) and B gives root, A, A1, B.
std::vector<GameObject*> GameObject::hierarchy() {
    std::vector<GameObject*> out;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        out.push_back(g);
        const auto& ch = g->transform.children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

// Puts each ancestor's name in front, giving root-first text such as "Waves/w1". Siblings with
// equal names share a path.
std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* g = transform.parent_; g; g = g->transform.parent_) p = g->name_ + "/" + p;
    return p;
}

}  // namespace gw
