#pragma once
// Components: the game's behaviour, attached to scene objects and called by the engine.
#include <cstddef>
#include <new>
#include <typeinfo>
#include <nlohmann/json_fwd.hpp>
#include <string_view>
#include <type_traits>

#include "platform/coroutine.h"
#include "platform/object.h"

namespace gw {

class Collider2D;
class Component;
class Input;
struct Routine;
struct Time;
class Random;
struct TypeInfo;

namespace detail {
/// Whether class T has no Update (InheritsUpdate) or FixedUpdate (InheritsFixedUpdate) of its
/// own or of a base between it and Component. Named from here, a friend of Component, `&T::Update`
/// is Component's own member when T inherits it; an override is T's (or its base's) and either
/// out of reach (protected or private) or of another type.
template <class T, class = void> struct InheritsUpdate : std::false_type {};
template <class T, class = void> struct InheritsFixedUpdate : std::false_type {};
}  // namespace detail

/// Base of every component. Life-cycle hooks, in the order the engine calls them:
/// Awake (at once, when created), OnEnable, Start (after the creating code returned and before
/// the first frame or physics step), FixedUpdate (each physics step), Update (each frame),
/// OnDisable, OnDestroy (at the end of the frame in which the object was destroyed).
class Component {
public:
    /// Frees the component's handle: every Ref to it tests empty from now on.
    virtual ~Component();
    /// Components are made by the engine (addComponent, data loading), never by hand.
    Component() = default;
    Component(const Component&) = delete;             // a component lives in one place only
    Component& operator=(const Component&) = delete;
    /// Components come from the engine's block pool, a size class per size (the virtual
    /// destructor hands the size back), so those of one kind stay together and a new one takes
    /// the place of the one freed last. Over-aligned classes use the global allocator.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept { ::operator delete(p, align); }

    /// The object this component is attached to (an inert stand-in before it is attached).
    GameObject& gameObject() const { return owner_ ? *owner_ : detail::inertObject(); }
    /// A handle to that object.
    ObjectRef object() const { return gameObject().ref(); }
    /// The object's transform.
    Transform& transform() const { return gameObject().transform; }
    /// The engine that runs the object.
    Engine& engine() const { return gameObject().engine(); }
    /// The registered type: name, fields and methods.
    const TypeInfo& typeInfo() const;

    /// Whether the engine calls this component (its own flag; see isActiveAndEnabled).
    bool enabled() const { return enabled_; }
    /// Switches the component on or off; OnEnable / OnDisable follow when the object is active.
    void setEnabled(bool e);
    /// Enabled, on an object active in the hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const;

    // Engine services used by nearly every component.
    /// An active object with exactly this name, or empty (Engine::find).
    ObjectRef find(std::string_view name) const;
    /// The game clock and this frame's duration.
    const Time& time() const;
    /// The engine's shared random generator.
    Random& random() const;
    /// The pointer, keys and virtual buttons of this frame.
    const Input& input() const;
    /// Creates an instance of a template at `position` (Engine::instantiate).
    ObjectRef instantiate(std::string_view resourcePath, Vec3 position) const;
    /// Removes `obj` and its children at the end of the frame (Engine::destroy).
    void destroy(ObjectRef obj) const;

    /// Calls the registered method `method` of this component after `seconds` of game time
    /// (at the earliest in the next frame). Scheduling again adds a second call.
    void schedule(std::string_view method, float seconds);
    /// Drops every pending call of `method` of this component.
    void cancel(std::string_view method);
    /// Drops every pending call of this component.
    void cancelAll();
    /// Whether a call of `method` of this component is pending.
    bool isScheduled(std::string_view method) const;
    /// Seconds of game time until the earliest pending call of `method`; negative when none.
    double secondsUntil(std::string_view method) const;
    /// Runs a timed routine hosted by this component: it runs now up to its first wait and
    /// ends, unfinished, when this component's object is removed.
    void startRoutine(Routine routine);

    /// Adds what the field table cannot show to this component's entry in the dump
    /// (an animator's bools and current states).
    virtual void dumpState(nlohmann::json& /*entry*/) const {}

    /// The component's handle (slot and generation), as a Ref keeps it.
    uint32_t handleIndex() const { return slot_; }
    uint32_t handleGeneration() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions note that the class has none of its own, so the engine stops calling
    // them. Components made as their own class (addComponent<T>, data) are known not to have
    // them from the start (detail::InheritsUpdate) and are never listed for them.
    virtual void Update() { noUpdate_ = true; }
    virtual void FixedUpdate() { noFixedUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// A trigger contact with `other` began / ended (delivered after the physics step). As
    /// with Update, the base versions note that the class has none, so it is not called again.
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) { noTriggerEnter_ = true; }
    virtual void OnTriggerExit2D(Collider2D& /*other*/) { noTriggerExit_ = true; }
    /// Pointer over this object's collider (every frame), leaving it, pressed on it,
    /// released after a press on it (anywhere), released over it after a press on it.
    virtual void OnMouseOver() {}
    virtual void OnMouseExit() {}
    virtual void OnMouseDown() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseUpAsButton() {}
    /// The screen (window) size changed: engine().screen holds the new size. Delivered before
    /// the pointer of the frame is mapped and before the frame is drawn.
    virtual void OnScreenResized() {}

private:
    friend class Engine;
    friend class GameObject;
    friend struct detail_access;
    template <class, class> friend struct detail::InheritsUpdate;
    template <class, class> friend struct detail::InheritsFixedUpdate;
    // The type is not kept here (it is found from the class when asked for) and the flags come
    // last: a collider or a body then fills the rest of one 64-byte block.
    GameObject* owner_ = nullptr;
    uint32_t slot_ = 0;
    // The generation of that slot while this component holds it (it changes only when the
    // component goes), so that a handle is made without a look-up in the slot table.
    uint32_t gen_ = 0;
    static constexpr uint32_t kNotListed = ~uint32_t(0);
    uint32_t updatePos_ = kNotListed;  // position in the engine's per-frame / per-step lists
    uint32_t fixedPos_ = kNotListed;
    bool enabled_ : 1 = true;
    bool liveEnabled_ : 1 = false;  // OnEnable delivered and OnDisable not since
    bool awoken_ : 1 = false;
    bool started_ : 1 = false;
    bool startQueued_ : 1 = false;
    bool noUpdate_ : 1 = false;
    bool noFixedUpdate_ : 1 = false;
    bool noTriggerEnter_ : 1 = false;
    bool noTriggerExit_ : 1 = false;
    /// The registered type once the engine attached it (null before, and on the inert stand-in:
    /// such a component has no methods to call or find by name).
    const TypeInfo* attachedType() const;
};

namespace detail {
template <class T>
struct InheritsUpdate<T, std::enable_if_t<std::is_same_v<decltype(&T::Update), void (Component::*)()>>>
    : std::true_type {};
template <class T>
struct InheritsFixedUpdate<T, std::enable_if_t<std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>>>
    : std::true_type {};
}  // namespace detail

/// Lets the physics and input systems deliver the callbacks above.
struct detail_access {
    /// Marks a component just made as class T with what T is known to lack (see InheritsUpdate).
    template <class T> static std::unique_ptr<Component> made(std::unique_ptr<T> c) {
        c->Component::noUpdate_ = detail::InheritsUpdate<T>::value;
        c->Component::noFixedUpdate_ = detail::InheritsFixedUpdate<T>::value;
        return c;
    }
    static void triggerEnter(Component& c, Collider2D& o) { c.OnTriggerEnter2D(o); }
    static void triggerExit(Component& c, Collider2D& o) { c.OnTriggerExit2D(o); }
    /// False once the class showed it has no handler of its own for the event.
    static bool hearsTrigger(const Component& c, bool enter) { return enter ? !c.noTriggerEnter_ : !c.noTriggerExit_; }
    /// Bit k is clear once the object's component k showed it has no handler for the event
    /// (components past the 32nd are always asked).
    static uint32_t& triggerMask(GameObject& g, bool enter);
    static void mouseOver(Component& c) { c.OnMouseOver(); }
    static void mouseExit(Component& c) { c.OnMouseExit(); }
    static void mouseDown(Component& c) { c.OnMouseDown(); }
    static void mouseUp(Component& c) { c.OnMouseUp(); }
    static void mouseUpAsButton(Component& c) { c.OnMouseUpAsButton(); }
    static void screenResized(Component& c) { c.OnScreenResized(); }
};

inline uint32_t& detail_access::triggerMask(GameObject& g, bool enter) { return enter ? g.hearsEnter_ : g.hearsExit_; }

namespace detail {
Component& inertComponentBase();
/// "Ref<Enemies_Controller>": the registered name of the class, for stale-handle reports.
const char* refTypeName(const std::type_info& type);
}

/// Handle to a component of type T; tests empty once its object is removed.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* c) {
        if (c) {
            index_ = c->handleIndex();
            gen_ = c->handleGeneration();
        }
    }
    T* get() const {
        auto* c = static_cast<Component*>(detail::componentSlots().get(index_, gen_));
        return static_cast<T*>(c);
    }
    explicit operator bool() const { return get() != nullptr; }
    /// On an empty or stale handle this reaches a new detached default instance of T of its
    /// own, freed at the end of the frame (never null, never reached by any other call; see
    /// detail::keepStandIn); a stale one is reported (see detail::StalePolicy).
    T* operator->() const {
        if (T* t = get()) return t;
        if (gen_ != 0) detail::reportStale(detail::refTypeName(typeid(T)), "'->'");
        if constexpr (std::is_abstract_v<T>) {
            return nullptr;
        } else {
            T* standIn = new T();
            detail::keepStandIn(standIn, [](void* p) { delete static_cast<T*>(p); });
            return standIn;
        }
    }
    T& operator*() const { return *operator->(); }
    bool operator==(const Ref&) const = default;

private:
    uint32_t index_ = 0;
    uint32_t gen_ = 0;
};

template <class T> T& GameObject::addComponent() {
    auto c = std::make_unique<T>();
    T& ref = *c;
    addComponent(detail_access::made(std::move(c)));
    return ref;
}

template <class T, class Setup> T& GameObject::addComponent(Setup&& setup) {
    auto c = std::make_unique<T>();
    T& ref = *c;
    static_cast<Component&>(ref).owner_ = this;
    std::forward<Setup>(setup)(ref);
    addComponent(detail_access::made(std::move(c)));
    return ref;
}

}  // namespace gw
