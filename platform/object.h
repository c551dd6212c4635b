#pragma once
// Scene objects, their transforms and the handles that refer to them.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/math.h"

namespace gw {

class Component;
class Engine;
class GameObject;

namespace detail {
/// Process-wide table of live objects or components; a handle is an index plus the
/// generation the slot had when the handle was made, so a removed thing tests empty. The slots
/// lie in fixed-size chunks: the table grows a chunk at a time, never copies itself, and is
/// at most one chunk larger than the most things ever alive at once.
class SlotTable {
public:
    uint32_t acquire(void* ptr);
    void release(uint32_t index);
    void* get(uint32_t index, uint32_t gen) const {
        if (index >= size_) return nullptr;
        const Chunk& c = chunkOf(index);
        const uint32_t k = index & kChunkMask;
        return c.gen[k] == gen ? c.ptr[k] : nullptr;
    }
    uint32_t generation(uint32_t index) const { return chunkOf(index).gen[index & kChunkMask]; }

private:
    static constexpr uint32_t kChunkBits = 12;  // 4,096 slots, 48 KB a chunk
    static constexpr uint32_t kChunkMask = (1u << kChunkBits) - 1;
    // A slot's pointer and generation in two arrays: 12 bytes a slot, where a pair would be 16.
    struct Chunk {
        void* ptr[kChunkMask + 1] = {};
        uint32_t gen[kChunkMask + 1];
        Chunk() {
            for (uint32_t& g : gen) g = 1;
        }
    };
    Chunk& chunkOf(uint32_t index) const { return *chunks_[index >> kChunkBits]; }
    std::vector<std::unique_ptr<Chunk>> chunks_;
    uint32_t size_ = 0;  // slots handed out so far, free or not
    std::vector<uint32_t> free_;
};
// Made on first use and never destroyed, so they outlive every static that holds a handle slot
// (whatever the order in which statics are torn down).
inline SlotTable& objectSlots() {
    static SlotTable& table = *new SlotTable;
    return table;
}
inline SlotTable& componentSlots() {
    static SlotTable& table = *new SlotTable;
    return table;
}

/// What a call through a stale handle (one whose object was removed) does. Abort (the default
/// of debug builds): stop at the call with the handle's type and the call, so the fault shows
/// where it is. Quiet (release builds, and tests of that behaviour): log one line per type.
/// Either way the call reaches a fresh default stand-in of its own (see keepStandIn), so it
/// does nothing and nothing written through one such call can be read through another. An
/// empty handle (nothing was ever found, as in `find("Crossfade")->getComponent<Animator>()`)
/// reaches a stand-in silently.
enum class StalePolicy { Abort, Quiet };
void setStalePolicy(StalePolicy policy);
StalePolicy stalePolicy();
/// Reports a call `what` through a stale handle of `type` under the policy above.
void reportStale(const char* type, const char* what);
/// Stand-ins behind stale and empty handles. Every call through such a handle is given a new
/// default instance that no other call ever reaches: a reference taken through one handle never
/// aliases another's, however many are held. Each stand-in lives until the end of the frame it
/// was handed out in (the point where removed objects are freed, so a reference taken through a
/// handle is good for that frame, live or not); then all are freed (releaseStandIns), so the
/// stand-ins alive are only those of the current frame, and stale calls in a loop over many
/// frames cost no memory. `keepStandIn` takes ownership of `p`, freed with `destroy`.
void keepStandIn(void* p, void (*destroy)(void*));
/// Frees every stand-in handed out so far (the engine calls it at the end of each frame).
void releaseStandIns();
/// Stand-ins alive now, objects and components together (tests).
size_t standInsAlive();
/// A new stand-in object: detached, inactive, named "(removed)", freed at the end of the frame.
GameObject& inertObject();
/// The one kept copy of a text that many objects share and that takes few values (tags, body
/// kinds); kept for the whole run, so objects hold a pointer instead of a copy each.
const std::string* sharedName(std::string_view text);
}  // namespace detail

/// Handle to a scene object. Tests empty once the object is removed; `->` on a stale handle
/// is reported (see StalePolicy) and, like `->` on an empty one, reaches a stand-in of its own
/// (see keepStandIn), so a forgotten test can neither crash nor leak state between handles.
class ObjectRef {
public:
    ObjectRef() = default;
    GameObject* get() const { return static_cast<GameObject*>(detail::objectSlots().get(index_, gen_)); }
    explicit operator bool() const { return get() != nullptr; }
    GameObject* operator->() const;
    GameObject& operator*() const { return *operator->(); }
    bool operator==(const ObjectRef&) const = default;
    uint32_t index() const { return index_; }

private:
    friend class GameObject;
    ObjectRef(uint32_t i, uint32_t g) : index_(i), gen_(g) {}
    uint32_t index_ = 0;
    uint32_t gen_ = 0;  // 0 is never a live generation
};

/// 2D affine map (x' = a x + c y + tx, y' = b x + d y + ty) plus depth.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    float tz = 0, sz = 1;
    Vec3 apply(Vec3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, tz + sz * p.z}; }
    Affine2 operator*(const Affine2& o) const;  // this after o
    Affine2 inverse() const;
    float determinant() const { return a * d - b * c; }
};

/// Position, rotation about the depth axis (degrees) and scale of an object, relative to its parent.
class Transform {
public:
    Vec3 localPosition() const { return localPos_; }
    void setLocalPosition(Vec3 p) {
        localPos_ = p;
        moved(false);
    }
    Vec3 localEulerAngles() const { return {0, 0, rotZ_}; }
    float localRotation() const { return rotZ_; }
    void setLocalRotation(float degrees) {
        rotZ_ = degrees;
        moved(true);
    }
    Vec3 localScale() const { return scale_; }
    void setLocalScale(Vec3 s) {
        scale_ = s;
        moved(true);
    }

    /// World position (a top-level object's is its local one: inline, asked every frame).
    Vec3 position() const { return parent_ ? parentedPosition() : localPos_; }
    void setPosition(Vec3 world) {
        if (parent_) return setParentedPosition(world);
        localPos_ = world;
        moved(false);
    }
    float rotation() const;  // world rotation in degrees
    void setRotation(float worldDegrees);
    void rotate(float degrees) {
        rotZ_ += degrees;
        moved(true);
    }
    Vec3 lossyScale() const;
    void translate(Vec3 d) { setPosition(position() + d); }

    Affine2 localMatrix() const;
    Affine2 worldMatrix() const;
    Vec3 transformPoint(Vec3 local) const { return worldMatrix().apply(local); }
    Vec3 inverseTransformPoint(Vec3 world) const { return worldMatrix().inverse().apply(world); }

    GameObject* parent() const { return parent_; }
    /// Re-parents; by default the world position, rotation and (approximately) scale stay.
    void setParent(ObjectRef parent, bool worldPositionStays = true);
    const std::vector<GameObject*>& children() const { return children_ ? *children_ : noChildren(); }
    size_t childCount() const { return children_ ? children_->size() : 0; }
    GameObject* child(size_t i) const { return i < childCount() ? (*children_)[i] : nullptr; }

    /// Change stamps, so that work kept per transform (collider shapes) is redone only after a
    /// change. Every change takes a new number from one rising counter: the largest stamp along
    /// the chain to the top rises whenever this transform or any ancestor changes.
    uint64_t changeStamp() const { return stamp_; }
    /// Stamp of the last change of rotation, scale or parent (position alone leaves it).
    uint64_t basisStamp() const { return basisStamp_; }
    /// The largest change stamp of this transform and its ancestors.
    uint64_t worldChangeStamp() const { return parent_ ? parentedChangeStamp() : stamp_; }

private:
    friend class GameObject;
    friend class Engine;
    // Only ever a GameObject's member (which is how it knows its object without a pointer).
    Transform() = default;
    GameObject* owner() const;
    static inline uint64_t clock_ = 0;
    Vec3 parentedPosition() const;
    void setParentedPosition(Vec3 world);
    uint64_t parentedChangeStamp() const;
    static const std::vector<GameObject*>& noChildren();
    void addChild(GameObject* child);
    void removeChild(GameObject* child);
    void moved(bool basis) {
        stamp_ = ++clock_;
        if (basis) basisStamp_ = stamp_;
    }
    // What the physics step reads of every collider's transform comes first, in one cache line.
    uint64_t stamp_ = 0;
    uint64_t basisStamp_ = 0;
    GameObject* parent_ = nullptr;
    Vec3 localPos_{};
    float rotZ_ = 0.0f;
    Vec3 scale_{1, 1, 1};
    std::unique_ptr<std::vector<GameObject*>> children_;  // made for the first child: most objects have none
};

/// The components of an object in the order they were added, as `GameObject::components()`
/// hands them out. The first few are held in the object itself (most objects have at most three),
/// so that walking them reads no other memory.
class ComponentList {
public:
    using value_type = std::unique_ptr<Component>;
    using const_iterator = const std::unique_ptr<Component>*;
    ComponentList() = default;
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;
    ~ComponentList() { clear(); }

    const_iterator begin() const { return data_; }
    const_iterator end() const { return data_ + size_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const std::unique_ptr<Component>& operator[](size_t i) const { return data_[i]; }
    const std::unique_ptr<Component>& front() const { return data_[0]; }
    const std::unique_ptr<Component>& back() const { return data_[size_ - 1]; }

private:
    friend class GameObject;
    friend class Engine;
    static constexpr uint32_t kInPlace = 3;
    void push_back(std::unique_ptr<Component> c) {
        if (size_ == capacity_) grow();
        data_[size_++] = std::move(c);
    }
    /// Destroys the components first to last, then gives back any list made beyond the first few.
    void clear();
    void grow();
    std::unique_ptr<Component>* data_ = inPlace_;
    uint32_t size_ = 0;
    uint32_t capacity_ = kInPlace;
    std::unique_ptr<Component> inPlace_[kInPlace];
};

/// A named thing in the scene: tag, layer, active flag, transform, children and components.
class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();
    // Objects come from the engine's block pool: a new one takes the place of the one freed last.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return *tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view t) const { return *tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

private:
    // Whether `p` is a T and nothing derived (a template, so Component is complete when used).
    template <class T, class P> static bool isExactly(const P* p) { return typeid(*p) == typeid(T); }
    // The layer and flags come first, before the transform: the physics step reads them with
    // the transform's stamps and position, so all of that lies within the object's first 48 bytes.
    int layer_ = 0;
    bool active_ = true;
    bool destroying_ = false;
    bool committed_ = false;  // registered in the engine's indexes
    bool removed_ = false;    // hooks of removal delivered; freed at once after

public:
    Transform transform;

    ObjectRef ref() const { return ObjectRef(slot_, gen_); }
    /// Index of this object's handle slot: unique among live objects.
    uint32_t handleIndex() const { return slot_; }
    Engine& engine() const { return *engine_; }
    /// True once destroy() was asked for; the object goes at the end of the frame.
    bool destroying() const { return destroying_; }
    /// False only for the inert stand-in behind stale handles.
    bool live() const { return engine_ != nullptr; }

    const ComponentList& components() const { return components_; }
    template <class T> T* getComponent() const {
        for (auto& c : components_) {
            if constexpr (std::is_final_v<T>) {
                // No class derives from T: its exact type is the only match (no cast walk).
                if (isExactly<T>(c.get())) return static_cast<T*>(c.get());
            } else if (auto* t = dynamic_cast<T*>(c.get())) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T> std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// First component of type T on this object or any descendant (holder first, depth first).
    template <class T> T* getComponentInChildren() const {
        if (auto* t = getComponent<T>()) return t;
        for (auto* ch : transform.children())
            if (auto* t = ch->getComponentInChildren<T>()) return t;
        return nullptr;
    }
    /// Component by registered type name ("SpriteRenderer"), or null.
    Component* getComponent(std::string_view typeName) const;
    /// Adds a component at run time: created at once, set up before the object's next frame.
    template <class T> T& addComponent();
    /// The same, first handing the new component to `setup` (it knows its object then, but is
    /// not yet awake, enabled or in the world, and has no handle): Awake, OnEnable and the
    /// world see its fields as set there, so a collider joins with its own size and kind.
    template <class T, class Setup> T& addComponent(Setup&& setup);
    Component& addComponent(std::unique_ptr<Component> c);

    /// The last direct child with exactly this name, or empty.
    ObjectRef findChild(std::string_view name) const;
    /// Direct children first-to-last; whole hierarchy is holder first, then depth first.
    std::vector<GameObject*> hierarchy();
    /// Path of names from the top-level object, for messages ("Instance_Point/opened").
    std::string path() const;

private:
    friend class Engine;
    friend GameObject& detail::inertObject();
    friend struct detail_access;
    GameObject();
    // What the frame reads of every object (after the layer, flags and transform above): the
    // handle, engine and the components (in place); names, tags and index positions, read only
    // by lookups and dumps, come after.
    // Which components may handle trigger enters / exits: bit k for component k, cleared once
    // it showed it has no handler (components only ever join the list, so the bits stay put).
    uint32_t hearsEnter_ = ~0u;
    uint32_t hearsExit_ = ~0u;
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;  // that slot's generation while this object holds it (no table look-up for a handle)
    Engine* engine_ = nullptr;
    ComponentList components_;
    std::string name_;
    const std::string* tag_;  // one shared copy of each tag text (see detail::sharedName)
    uint32_t listPos_ = 0;    // position in the engine's object list (creation order, kept when it is squeezed)
    uint32_t nameSlot_ = 0;   // positions in the engine's name and tag indexes
    uint32_t tagSlot_ = 0;
};

}  // namespace gw
