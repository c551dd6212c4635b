#pragma once
// The engine: owns the scene's objects and runs the frame. Game code reaches it through
// Component::engine() and the shortcuts on Component.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/component.h"
#include "platform/events.h"
#include "platform/routine.h"
#include "platform/time.h"

namespace gw {

class Assets;
class Settings;
class Engine;
namespace detail {
struct EngineBuilding;
}
class Camera;
struct MethodInfo;
struct TemplateOverrides;

enum class Platform { Desktop, Android, IPhone, Editor };
const char* platformName(Platform p);
std::optional<Platform> parsePlatform(std::string_view name);

/// A part of the engine that joins the frame at fixed points (physics, input, drawing).
class System {
public:
    virtual ~System() = default;
    /// After the FixedUpdate callbacks of one physics step: step the world, deliver triggers.
    virtual void physicsStep(Engine&) {}
    /// Once per frame after the physics steps: sample input, deliver pointer callbacks.
    virtual void processInput(Engine&) {}
    /// Once per frame after the delayed calls: draw.
    virtual void render(Engine&) {}
    /// Before every object of the current scene is removed for a scene change.
    virtual void sceneUnloading(Engine&) {}
    /// After a new scene's objects were created (before their set-up).
    virtual void sceneLoaded(Engine&) {}
    /// Scene `name` is coming soon (see Engine::prepareScene); nothing of it exists yet.
    virtual void scenePreparing(Engine&, std::string_view /*name*/) {}
};

struct EngineConfig {
    std::string dataDir;               // the data folder (streaming assets)
    std::string persistentDir;         // per-user folder; empty: SDL_GetPrefPath
    Platform platform = Platform::Desktop;
    uint32_t seed = 1;
    /// No folders at all: no data is read (the built-in layers, no scenes or templates), no
    /// per-user folder is looked up or made (persistentDataPath() is empty) and settings live
    /// in memory. For tests, tools and benchmarks that build their objects in code.
    bool noFolders = false;

    static EngineConfig inMemory() {
        EngineConfig c;
        c.noFolders = true;
        return c;
    }
};

/// Screen size in points (window coordinates, as the pointer reports them); kept by the renderer
/// (a fixed 1280x720 without a window). On high-density screens drawing uses more pixels.
struct Screen {
    int width = 1280;
    int height = 720;
    bool operator==(const Screen&) const = default;
};

/// Marks an object whose components (and its children's) keep running while the game is
/// paused (Time::paused): the pause menu and the HUD controls that end a pause.
class RunsWhilePaused final : public Component {};

class Engine {
public:
    /// An engine with no scene yet: its data and per-user folders, layers and build list read
    /// (problems in configErrors()), no systems installed (the app adds drawing, input, physics).
    explicit Engine(EngineConfig config);
    /// Unloads the scene (every removal hook runs), then drops the systems.
    ~Engine();
    Engine(const Engine&) = delete;             // one engine owns its objects: never copied
    Engine& operator=(const Engine&) = delete;

    // ---- objects ----
    /// Creates an empty object at once (Awake and OnEnable of later-added components run as added).
    ObjectRef createObject(std::string name, ObjectRef parent = {});
    /// Creates an instance of the template at `resourcePath` (data/resources/<path>.json) at
    /// `position` without rotation, with the current scene's changes to that template (its
    /// "templates"). Logs the reason and returns an empty handle on failure.
    ObjectRef instantiate(std::string_view resourcePath, Vec3 position, ObjectRef parent = {});
    /// Marks the object and its children for removal at the end of the frame.
    void destroy(ObjectRef obj);
    /// An active object with exactly this name (any one when several), or empty.
    ObjectRef find(std::string_view name) const;
    /// Every active object with this tag (creation order).
    std::vector<ObjectRef> findGameObjectsWithTag(std::string_view tag) const;
    /// How many active objects carry this tag (no list built).
    size_t countWithTag(std::string_view tag) const;
    /// Every object of the scene, active or not, in creation order.
    std::vector<ObjectRef> allObjects() const;
    /// Objects of the scene not yet removed, active or not.
    size_t objectCount() const { return objects_.size() - objectHoles_; }
    /// Calls `method` on every component of `obj` that registered it.
    void sendMessage(ObjectRef obj, std::string_view method);
    /// Calls a registered method of one component at once; false when it has none of that name.
    bool invoke(Component& c, std::string_view method);

    // ---- layers ----
    /// Layer index by name, or -1 when the project does not define it (data/layers.json).
    int layerIndex(std::string_view name) const;
    /// The name of layer `index`, or an empty name when there is none.
    const std::string& layerName(int index) const;
    /// Every layer's name, by index.
    const std::vector<std::string>& layers() const { return layers_; }

    // ---- scenes ----
    /// Asks for a scene change; it happens at the start of the next frame. A scene that
    /// fails to load is refused with a log line and the current scene stays.
    void loadScene(std::string_view name);
    /// As loadScene(name), for the scene at `buildIndex` of data/build.json.
    void loadScene(int buildIndex);
    /// As loadScene(name), handing `value` to the scene that loads: its components read it with
    /// handover() from their Awake on, until the next scene change. A scene loaded any other way
    /// finds null there.
    void loadScene(std::string_view name, const nlohmann::json& value);
    /// What the current scene was handed (null when none).
    const nlohmann::json& handover() const;
    /// Loads now, replacing the current scene; returns the error text or empty on success.
    std::string loadSceneNow(std::string_view name);
    /// A hint that scene `name` will be loaded soon (a fade towards it has begun): the systems
    /// may get it ready meanwhile, so that its first frame does not wait (the drawing system
    /// rasterises its sprites). Changes nothing in the current scene; headless, it does nothing.
    void prepareScene(std::string_view name);
    /// The current scene's name ("" before the first).
    const std::string& sceneName() const { return sceneName_; }
    /// The current scene's place in data/build.json, or -1 when it is not listed there.
    int sceneBuildIndex() const;
    /// The scenes of data/build.json, by build index.
    const std::vector<std::string>& buildScenes() const { return buildScenes_; }
    /// Problems found in layers.json and build.json when the engine started (also logged).
    const std::vector<std::string>& configErrors() const { return configErrors_; }

    // ---- frame ----
    /// Runs one frame of `dt` real seconds (clamped to maximumDeltaTime, then scaled).
    void step(float dt);
    /// The game clock, the frame's duration and the time scale (pause and speed).
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    /// The shared random generator, seeded from EngineConfig::seed.
    Random& random() { return random_; }
    /// Frames run so far.
    uint64_t frameCount() const { return time_.frameCount; }

    // ---- application ----
    /// The platform the game plays as (phones choose their own scenes and controls).
    Platform platform() const { return config_.platform; }
    /// The game's version string.
    static const char* version();
    /// The data folder the engine reads.
    const std::string& dataPath() const { return config_.dataDir; }
    /// The per-user folder (settings, progress, saved wave sets, caches).
    const std::string& persistentDataPath() const { return persistentDir_; }
    /// Asks the application to end after this frame.
    void quit() { quitRequested_ = true; }
    /// Whether a quit was asked for.
    bool quitRequested() const { return quitRequested_; }
    /// Withdraws a quit request (a test runner that keeps playing).
    void cancelQuit() { quitRequested_ = false; }
    /// The data files, read through the seam (every platform's reader).
    Assets& assets() { return *assets_; }
    /// The player's stored settings in the per-user folder.
    Settings& settings() { return *settings_; }
    /// The screen's size in pixels (set through setScreen).
    Screen screen;
    /// Sets the screen size; on a change every live component hears OnScreenResized. The
    /// drawing and input systems call it when the window changes (resize, fullscreen, rotation).
    void setScreen(Screen s);
    /// The main camera: the first active camera tagged "MainCamera", else the first active one.
    Camera* mainCamera() const;

    // ---- events ----
    /// The typed event channel of this engine (see platform/events.h).
    Events& events() const { return *events_; }

    // ---- systems ----
    /// The installed system of type T (drawing, input, physics, audio), or null.
    template <class T> T* system() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    /// Installs a system; systems hear the frame in the order they were added.
    System& addSystem(std::unique_ptr<System> s) {
        systems_.push_back(std::move(s));
        return *systems_.back();
    }
    /// Makes and installs a system of type T from `args`.
    template <class T, class... A> T& addSystem(A&&... args) {
        auto s = std::make_unique<T>(std::forward<A>(args)...);
        T& r = *s;
        systems_.push_back(std::move(s));
        return r;
    }
    /// Whether `go` keeps running while the game is paused: it or an ancestor carries RunsWhilePaused.
    static bool runsWhilePaused(const GameObject& go);
    /// The input system, or an idle stand-in (nothing pressed) when none is installed.
    const Input& input() const;

    /// Deletes an object tree that was built from data but never joined the scene
    /// (Loader::buildTemplate); no hooks run.
    void discard(GameObject* root);
    /// Delayed calls waiting (tests).
    size_t pendingCallCount() const { return calls_.size(); }

private:
    // The seam's own entry points: components, objects, transforms and the loader reach them;
    // game code uses the shortcuts on Component and GameObject instead.
    friend class Component;
    friend class GameObject;
    friend class Transform;
    friend class Loader;
    friend struct detail::EngineBuilding;
    void schedule(Component& c, std::string_view method, float seconds);
    void cancel(Component& c, std::string_view method);
    void cancelAll(Component& c);
    bool isScheduled(const Component& c, std::string_view method) const;
    double secondsUntil(const Component& c, std::string_view method) const;
    void startRoutine(Component& host, Routine routine);
    void componentEnabledChanged(Component& c);
    void objectActiveChanged(GameObject& go);
    /// Gives a registered object a new name or tag, moving it in the index.
    void rename(GameObject& go, std::string value, bool tag);
    /// Data building: an object not yet registered (no hooks run); commit or discard it.
    GameObject* newUnbornObject(std::string name);
    void adoptUnborn(GameObject& child, GameObject& parent);
    void commit(GameObject& root);
    void commitAll(const std::vector<GameObject*>& roots);
    void attach(GameObject& go, std::unique_ptr<Component> c);
    /// Runs set-up (Start) of every component created or enabled since the last call.
    void runPendingStarts();
    struct Handle {
        uint32_t index, gen;
    };
    struct Call {
        double due;
        uint64_t seq;
        uint64_t frame;  // frame in which it was scheduled
        uint32_t compIndex, compGen;
        const MethodInfo* method;
        bool operator>(const Call& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    struct RoutineEntry {
        Routine::Handle handle;
        uint32_t compIndex, compGen;
        double due;
        uint64_t frame;
    };
    /// Objects by name (or by tag): for each key, its objects in the order they joined, the last
    /// one taking the place of one that leaves. An open-addressed table whose entries hold a lone
    /// object in place (most names belong to one object) and a list only for shared keys; the
    /// key is read from the objects themselves, so no text is copied.
    class Index {
    public:
        explicit Index(bool tags) : tags_(tags) {}
        Index(const Index&) = delete;
        Index& operator=(const Index&) = delete;
        ~Index() { clear(); }
        void add(GameObject& go);
        void remove(GameObject& go);
        /// The objects under `key`, in index order (empty when none).
        std::span<GameObject* const> find(std::string_view key) const;
        void clear();

    private:
        // Two words: the key's hash and either the only object or, with the lowest bit set (free:
        // both are 8-aligned), the list of two or more.
        struct Entry {
            size_t hash = 0;
            GameObject* one = nullptr;
            using Many = std::vector<GameObject*>;
            Entry() = default;
            Entry(size_t h, GameObject* g) : hash(h), one(g) {}
            bool empty() const { return !one; }
            Many* many() const {
                const auto bits = reinterpret_cast<uintptr_t>(one);
                return bits & 1u ? reinterpret_cast<Many*>(bits & ~uintptr_t(1)) : nullptr;
            }
            void setMany(Many* m) { one = reinterpret_cast<GameObject*>(reinterpret_cast<uintptr_t>(m) | 1u); }
            std::span<GameObject* const> list() const {
                if (Many* m = many()) return std::span<GameObject* const>(*m);
                return std::span<GameObject* const>(&one, one ? 1 : 0);
            }
        };
        const std::string& keyOf(const GameObject& go) const;
        uint32_t& posOf(GameObject& go) const;
        size_t slotOf(std::string_view key, size_t hash) const;  // its entry, or the empty one it would take
        void grow();
        std::vector<Entry> entries_;  // a power of two long, at most half full
        size_t used_ = 0;
        bool tags_;
    };
    static Component* resolve(Handle h);
    static Handle handleOf(const Component& c);
    void freeObjects(std::vector<GameObject*>& dying);
    void deliverRemoval(const std::vector<GameObject*>& dying);

    void register_(GameObject& go);
    void unregister_(GameObject& go);
    void refreshLive(GameObject& go);
    void setLive(Component& c, bool live);
    void runFixedUpdates();
    void runUpdates();
    /// An entry of the per-frame / per-step lists: the component and, beside it, whether it
    /// is to be called (started, enabled and live, its object not being destroyed), so that
    /// the walk reads neither the component nor its object for those it skips.
    struct Listed {
        // The component's address with its lowest bit (free: components are 8-aligned) set
        // when it is to be called: a list entry is one word.
        uintptr_t bits = 0;
        Listed() = default;
        Listed(Component* c, bool ready) : bits(reinterpret_cast<uintptr_t>(c) | uintptr_t(ready)) {}
        Component* component() const { return reinterpret_cast<Component*>(bits & ~uintptr_t(1)); }
        bool ready() const { return bits & 1u; }
        void setReady(bool ready) { bits = (bits & ~uintptr_t(1)) | uintptr_t(ready); }
    };
    template <bool Fixed> void runCallbacks(std::vector<Listed>& order);
    /// Brings the component's ready flags in the lists up to its state.
    void gate(Component& c);
    void listCallbacks(Component& c);
    void unlistCallbacks(Component& c);
    void squeezeLists();
    void runDue();
    void destroyMarked();
    void removeObject(GameObject* go);
    void unloadScene();
    void loadLayers();
    void configError(std::string text);

    static constexpr double kTimeEpsilon = 1e-6;  // float frame lengths summed in double drift by less than this

    EngineConfig config_;
    std::string persistentDir_;
    std::unique_ptr<Assets> assets_;
    std::unique_ptr<Settings> settings_;
    std::vector<std::unique_ptr<System>> systems_;
    Time time_;
    Random random_;
    std::unique_ptr<Events> events_;
    bool quitRequested_ = false;

    // Objects in creation order. Removal leaves a hole (null) that is squeezed out once holes
    // are a quarter of the list, so removing a few objects never walks all of them.
    std::vector<GameObject*> objects_;
    size_t objectHoles_ = 0;
    // Components that may have a per-frame / per-step callback, in creation order, as plain
    // pointers (each component knows its place); removed ones and those whose class has no such
    // callback leave holes, squeezed out the same way.
    std::vector<Listed> updateOrder_;
    std::vector<Listed> fixedOrder_;
    size_t callbackHoles_ = 0;
    std::vector<Handle> pendingStart_;
    uint64_t fixedSteps_ = 0;
    std::vector<GameObject*> marked_;
    Index byName_{false}, byTag_{true};

    std::vector<Call> calls_;  // a min-heap on (due, seq)
    std::vector<RoutineEntry> routines_;
    uint64_t callSeq_ = 0;

    std::vector<std::string> layers_;
    std::vector<std::string> buildScenes_;
    std::vector<std::string> configErrors_;
    std::string sceneName_;
    std::optional<std::string> pendingScene_;
    std::unique_ptr<nlohmann::json> pendingHandover_;  // for the scene change asked for
    std::unique_ptr<nlohmann::json> handover_;         // what the current scene was handed
    std::unique_ptr<TemplateOverrides> templates_;  // the current scene's changes to templates
};

namespace detail {
/// The data loader's way into the engine's object building; not for game code.
struct EngineBuilding {
    static GameObject* newUnbornObject(Engine& e, std::string name) { return e.newUnbornObject(std::move(name)); }
    static void adoptUnborn(Engine& e, GameObject& child, GameObject& parent) { e.adoptUnborn(child, parent); }
    static void attach(Engine& e, GameObject& go, std::unique_ptr<Component> c) { e.attach(go, std::move(c)); }
};
}  // namespace detail

}  // namespace gw
