#pragma once
// A typed event channel: features publish plain structs ("an enemy was killed and paid 5 here"),
// listeners subscribe by the struct's type, and neither side knows the other's code.
//
// Contract:
// - publish() delivers at once, before it returns, to every listener of that event type: first the
//   run-wide listeners (in the order they were added), then the scene's listeners in the order they
//   subscribed. Events are therefore heard in the order they were published, within the frame that
//   published them, and a run that publishes changes nothing in the order of the game's own work.
// - A scene listener belongs to a component: once that component has been removed it is never
//   called again, not even by a delivery that was already under way.
// - A listener that subscribes during a delivery hears the next event of that type, not this one.
// - An event published from inside a listener is delivered, whole, before the outer delivery goes on.
// - Loading a scene removes its components and so their listeners; run-wide listeners stay.
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace gw {

class Component;
class Engine;

class Events {
public:
    explicit Events(Engine& engine) : engine_(engine) {}
    Events(const Events&) = delete;
    Events& operator=(const Events&) = delete;

    /// Hands `event` to every listener of type E (see the contract above).
    template <class E> void publish(const E& event) { deliver(std::type_index(typeid(E)), &event); }

    /// `owner` hears every E published while it exists.
    template <class E> void subscribe(const Component& owner, std::function<void(const E&)> listener) {
        add(std::type_index(typeid(E)), owner,
            [f = std::move(listener)](const void* e) { f(*static_cast<const E*>(e)); });
    }

    /// A listener for the whole run, in every engine and scene: for behaviour that no scene object
    /// carries (added once at start-up, e.g. from a static initialiser).
    template <class E> static bool listenAlways(std::function<void(Engine&, const E&)> listener) {
        runWide()[std::type_index(typeid(E))].push_back(
            [f = std::move(listener)](Engine& engine, const void* e) { f(engine, *static_cast<const E*>(e)); });
        return true;
    }

    /// Forgets the listeners of removed components (the engine calls it when a scene is unloaded).
    void forgetRemoved();

    /// How many scene listeners of type E are still alive (tests).
    template <class E> size_t listeners() const { return alive(std::type_index(typeid(E))); }

private:
    using Erased = std::function<void(const void*)>;
    using RunWide = std::function<void(Engine&, const void*)>;
    struct Listener {
        uint32_t index = 0;       // the owning component's handle
        uint32_t generation = 0;
        std::shared_ptr<const Erased> call;  // shared, so a delivery keeps it without copying it
    };

    static std::unordered_map<std::type_index, std::vector<RunWide>>& runWide();
    void add(std::type_index type, const Component& owner, Erased call);
    void deliver(std::type_index type, const void* event);
    size_t alive(std::type_index type) const;

    Engine& engine_;
    std::unordered_map<std::type_index, std::vector<Listener>> listeners_;
    int delivering_ = 0;  // nesting depth; dead listeners are swept only at depth 0
};

}  // namespace gw
