// The engine: object registry, indexes, the frame and scene changes (delayed calls and routines
// are in delayed_calls.cpp).
#include "platform/engine.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/assets.h"
#include "platform/camera.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/loader.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/settings.h"

namespace gw {

const char* platformName(Platform p) {
    switch (p) {
        case Platform::Desktop: return "desktop";
        case Platform::Android: return "android";
        case Platform::IPhone: return "iphone";
        case Platform::Editor: return "editor";
    }
    // Reached only by a value outside the enumerators, which then counts as desktop.
    return "desktop";
}

// Compares against platformName, so the two functions cannot disagree on spelling. The match is
// exact, case included, and an unknown name gives nullopt. A new Platform has to be added to this
// list as well as to the switch above.
std::optional<Platform> parsePlatform(std::string_view name) {
    for (Platform p : {Platform::Desktop, Platform::Android, Platform::IPhone, Platform::Editor})
        if (name == platformName(p)) return p;
    return std::nullopt;
}

const char* Engine::version() { return GW_VERSION; }

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), random_(config_.seed), events_(std::make_unique<Events>(*this)) {
    // Without folders the settings get no file path and no per-user folder is looked up or
    // created. Layers are still loaded, after assets_ is set, because loadLayers reads through it.
    if (config_.noFolders) {
        assets_ = std::make_unique<Assets>(Assets::NoFolder{});
        settings_ = std::make_unique<Settings>();
        loadLayers();
        return;
    }
    assets_ = std::make_unique<Assets>(config_.dataDir);
    persistentDir_ = config_.persistentDir;
    if (persistentDir_.empty()) {
        if (char* pref = SDL_GetPrefPath("Quorlin", "Gatewarden")) {
            persistentDir_ = pref;
            SDL_free(pref);
        } else {
            Log::warning(std::string("no per-user folder (") + SDL_GetError() + "); settings are kept in the working folder");
            persistentDir_ = "./";
        }
    }
    // The code above leaves a non-empty path here, which back() needs. The closing slash lets file
    // names be appended directly, as for settings.json below.
    if (persistentDir_.back() != '/') persistentDir_ += '/';
    if (std::string err; !createDirectories(persistentDir_, &err))
        Log::error("per-user folder: " + err + "; settings and progress cannot be saved");
    // What a kill in the middle of a write left behind (never another running game's).
    if (const int n = removeLeftoverTemporaries(persistentDir_); n > 0)
        Log::info("per-user folder: removed " + std::to_string(n) + " temporary file(s) left by an interrupted write");
    settings_ = std::make_unique<Settings>(persistentDir_ + "settings.json");
    loadLayers();
}

Engine::~Engine() {
    // As at a scene change: the systems let go of everything first (no contact exits for a
    // world that is going), then the objects hear their removal.
    for (auto& s : systems_) s->sceneUnloading(*this);
    unloadScene();
    // The systems are destroyed after the objects, so removal hooks run while the systems still
    // exist.
    systems_.clear();
}

// Both files are optional: without layers.json the six names below stay, and without build.json no
// scenes are added to the build list. Malformed content is reported through configError and
// loading goes on.
void Engine::loadLayers() {
    layers_ = {"Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI"};
    std::string err;
    if (assets_->exists("layers.json")) {
        const Json* j = assets_->json("layers.json", err);
        if (j && j->is_object() && j->contains("layers") && (*j)["layers"].is_array()) {
            layers_.clear();
            for (const auto& l : (*j)["layers"]) {
                // At this point layers_.size() equals the entry's own index, because every earlier
                // entry was pushed, good or bad.
                if (!l.is_string())
                    configError("layers.json: layer " + std::to_string(layers_.size()) +
                                " must be a name (a text; \"\" for an unused one)");
                // A layer's number is its position here, so a bad entry is kept as an empty name
                // rather than skipped: ["A", 5, "B"] gives A 0 and B 2.
                layers_.push_back(l.is_string() ? l.get<std::string>() : "");
            }
            if (layers_.size() > 32) {
                configError("layers.json: at most 32 layers; the rest are ignored");
                layers_.resize(32);
            }
        } else {
            // A null j means the file could not be read as JSON and err says why. Otherwise the
            // JSON was read but has the wrong shape.
            configError(j ? std::string("layers.json: expected {\"layers\": [names]}") : err);
        }
    }
    if (assets_->exists("build.json")) {
        const Json* j = assets_->json("build.json", err);
        if (j && j->is_object() && j->contains("scenes") && (*j)["scenes"].is_array()) {
            const Json& list = (*j)["scenes"];
            for (size_t i = 0; i < list.size(); ++i) {
                // Unlike a bad layer, a bad scene entry is left out, so later ones move down: in
                // ["A", 3, "B"], B gets build index 1, while the message names entry 1 of the
                // file.
                if (list[i].is_string() && !list[i].get_ref<const std::string&>().empty())
                    buildScenes_.push_back(list[i].get<std::string>());
                else
                    configError("build.json: entry " + std::to_string(i) + " must be a scene name (a text)");
            }
        } else {
            configError(j ? std::string("build.json: expected {\"scenes\": [names]}") : err);
        }
    }
}

// Logs the text first, since it is then moved into the kept list.
void Engine::configError(std::string text) {
    Log::error(text);
    configErrors_.push_back(std::move(text));
}

int Engine::layerIndex(std::string_view name) const {
    // Empty names stand for unused layers. Without this test an empty name would match the first
    // gap, which is index 3 in the default list. Of duplicate names the lowest index wins.
    if (name.empty()) return -1;
    for (size_t i = 0; i < layers_.size(); ++i)
        if (layers_[i] == name) return int(i);
    return -1;
}

const std::string& Engine::layerName(int index) const {
    // The result is a reference, so an index out of range needs an empty string that outlives the
    // call.
    static const std::string none;
    return index >= 0 && size_t(index) < layers_.size() ? layers_[size_t(index)] : none;
}

// ---- handles ----
Component* Engine::resolve(Handle h) { return static_cast<Component*>(detail::componentSlots().get(h.index, h.gen)); }
Engine::Handle Engine::handleOf(const Component& c) { return {c.slot_, c.handleGeneration()}; }

// ---- indexes ----
const std::string& Engine::Index::keyOf(const GameObject& go) const { return tags_ ? *go.tag_ : go.name_; }
uint32_t& Engine::Index::posOf(GameObject& go) const { return tags_ ? go.tagSlot_ : go.nameSlot_; }

// Linear probing: returns the slot holding the key, or the empty slot where it would go. The table
// must not be empty and its size must be a power of two, or the mask would not wrap properly. The
// loop ends because add keeps at least half of the slots empty. Objects in one entry share their
// key, so comparing with the first is enough.
size_t Engine::Index::slotOf(std::string_view key, size_t hash) const {
    const size_t mask = entries_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Entry& e = entries_[i];
        if (e.empty()) return i;
        if (e.hash == hash && keyOf(*e.list()[0]) == key) return i;
    }
}

// Starts at 16 slots and doubles, which keeps the size a power of two. Each copied entry takes its
// Many list along, so the old table must not delete the lists. Positions from posOf count within a
// list, not within the table, and stay right.
void Engine::Index::grow() {
    std::vector<Entry> old(entries_.empty() ? 16 : entries_.size() * 2);
    old.swap(entries_);
    for (const Entry& e : old)
        if (!e.empty()) entries_[slotOf(keyOf(*e.list()[0]), e.hash)] = e;
}

void Engine::Index::add(GameObject& go) {
    // used_ counts distinct keys, not objects. With 16 slots up to 8 keys fit, and an add with 8
    // in use grows the table to 32. This has to come before slotOf, because growing moves the
    // entries.
    if ((used_ + 1) * 2 > entries_.size()) grow();
    const std::string& key = keyOf(go);
    const size_t hash = std::hash<std::string_view>{}(key);
    Entry& e = entries_[slotOf(key, hash)];
    if (e.empty()) {
        e = Entry{hash, &go};
        posOf(go) = 0;
        ++used_;
        return;
    }
    Entry::Many* many = e.many();
    // A lone object sits in the entry itself, and a list is allocated only for the second. The
    // first keeps position 0, which it got when it was added, and the newcomer gets position 1.
    if (!many) {
        many = new Entry::Many{e.one};
        e.setMany(many);
    }
    posOf(go) = uint32_t(many->size());
    many->push_back(&go);
}

// Finds the entry through the object's current name or tag, so it has to run before either
// changes. An object that is not listed under that key leaves the index as it was.
void Engine::Index::remove(GameObject& go) {
    if (entries_.empty()) return;
    const std::string& key = keyOf(go);
    const size_t hash = std::hash<std::string_view>{}(key);
    size_t i = slotOf(key, hash);
    Entry& e = entries_[i];
    if (e.empty()) return;
    // The stored position leads straight to the object without a search. It is checked below
    // before use, as it may not belong to this list.
    const uint32_t pos = posOf(go);
    if (Entry::Many* many = e.many()) {
        auto& v = *many;
        if (pos >= v.size() || v[pos] != &go) return;
        // Swap with the last entry and pop: removal stays O(1) however many objects share a key.
        GameObject* last = v.back();
        v[pos] = last;
        // Needed because the moved object's stored position would otherwise still name the old end
        // of the list. If go is itself the last, the swap changes nothing.
        posOf(*last) = pos;
        v.pop_back();
        if (v.size() > 1) return;
        // With one object left the entry holds it directly again and the list is freed. The
        // survivor is at position 0 already, either from the start or through the swap above.
        e.one = v.front();
        delete many;
        return;
    }
    if (e.one != &go) return;
    // Empty the entry and pull later ones of the same run back, so that lookups never need
    // markers of removed entries.
    e = Entry{};
    --used_;
    const size_t mask = entries_.size() - 1;
    for (size_t j = (i + 1) & mask; !entries_[j].empty(); j = (j + 1) & mask) {
        const size_t home = entries_[j].hash & mask;
        // Entry j may move to the hole at i when its home is not in the cyclic range (i, j].
        const bool stays = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        // With 16 slots, a hole at i = 15 and j = 1, an entry with home 0 stays, since in slot 15
        // a lookup starting at 0 would miss it. One with home 14 moves to 15, because a lookup
        // from 14 would otherwise stop at the hole.
        if (stays) continue;
        entries_[i] = entries_[j];
        entries_[j] = Entry{};
        // The slot just vacated is the new hole, and the scan goes on from there until the run
        // ends at an empty slot.
        i = j;
    }
}

// The span looks into the index's own storage, so it must not be held across an add, a remove or a
// clear. Code that runs hooks has to copy the objects out first.
std::span<GameObject* const> Engine::Index::find(std::string_view key) const {
    if (entries_.empty()) return {};
    const Entry& e = entries_[slotOf(key, std::hash<std::string_view>{}(key))];
    return e.list();
}

void Engine::Index::clear() {
    // The table does not free its lists by itself. For an entry with a single object or none,
    // many() is null and the delete does nothing.
    for (Entry& e : entries_) delete e.many();
    entries_.clear();
    used_ = 0;
}

void Engine::register_(GameObject& go) {
    byName_.add(go);
    byTag_.add(go);
}

void Engine::unregister_(GameObject& go) {
    byName_.remove(go);
    byTag_.remove(go);
}

void Engine::rename(GameObject& go, std::string value, bool tag) {
    Index& idx = tag ? byTag_ : byName_;
    // The object must leave under its old key: remove looks it up by the current value, so
    // assigning first would search the wrong entry and leave a stale one behind.
    idx.remove(go);
    if (tag) go.tag_ = detail::sharedName(value);
    else go.name_ = std::move(value);
    idx.add(go);
}

// ---- objects ----
GameObject* Engine::newUnbornObject(std::string name) {
    // The new object has a handle slot but is not yet in objects_ or in either index, so find does
    // not return it and no hook runs. Its creator has to pass it to commitAll or discard.
    auto* go = new GameObject();
    go->name_ = std::move(name);
    go->engine_ = this;
    go->slot_ = detail::objectSlots().acquire(go);
    go->gen_ = detail::objectSlots().generation(go->slot_);
    return go;
}

// Sets both ends of the link directly, without refreshLive. The child's hooks wait for commitAll.
void Engine::adoptUnborn(GameObject& child, GameObject& parent) {
    child.transform.parent_ = &parent;
    parent.transform.addChild(&child);
}

void Engine::attach(GameObject& go, std::unique_ptr<Component> c) {
    Component& comp = *c;
    comp.owner_ = &go;
    TypeRegistry::instance().ensure(typeid(comp), typeid(comp).name());
    // A component that already has a slot keeps it, so handles made from it before attaching still
    // match.
    if (!comp.slot_) {
        comp.slot_ = detail::componentSlots().acquire(&comp);
        comp.gen_ = detail::componentSlots().generation(comp.slot_);
    }
    go.components_.push_back(std::move(c));
    if (!go.committed_) return;  // an unborn object's components come alive with it
    listCallbacks(comp);
    const bool activeH = go.activeInHierarchy() && !go.destroying_;
    if (activeH) {
        comp.awoken_ = true;
        comp.Awake();
    }
    // Awake may have removed the component, so it is resolved again before anything in it is read.
    // Its state is also read afresh, as Awake may have disabled it or deactivated the object.
    if (resolve(handleOf(comp))) setLive(comp, comp.enabled_ && go.activeInHierarchy() && !go.destroying_);
}

void Engine::commit(GameObject& root) { commitAll({&root}); }

void Engine::commitAll(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> all;
    for (GameObject* r : roots) {
        auto h = r->hierarchy();
        all.insert(all.end(), h.begin(), h.end());
    }
    for (GameObject* g : all) {
        g->committed_ = true;
        // Taken before the push, so it is the object's own index in objects_. freeObjects uses it
        // to clear the entry, and comparing two of them gives creation order.
        g->listPos_ = uint32_t(objects_.size());
        objects_.push_back(g);
        register_(*g);
        // The components enter the callback lists here but are not ready: gate holds them back
        // until their Start is due.
        for (auto& c : g->components_) listCallbacks(*c);
    }
    // Hooks run once every object of the batch can be found by name.
    std::vector<ObjectRef> refs;
    refs.reserve(all.size());
    // Handles rather than pointers, so an object that is gone by its turn is skipped.
    for (GameObject* g : all) refs.push_back(g->ref());
    for (const ObjectRef& r : refs)
        if (GameObject* g = r.get()) refreshLive(*g);
}

// Frees a tree that was never committed: no hooks run and nothing is taken out of objects_ or the
// indexes. The root is first unlinked from its parent, which would otherwise keep a pointer to
// freed memory.
void Engine::discard(GameObject* root) {
    if (!root) return;
    auto all = root->hierarchy();
    if (GameObject* p = root->transform.parent_) p->transform.removeChild(root);
    for (auto it = all.rbegin(); it != all.rend(); ++it) delete *it;
}

// A parent handle that no longer resolves is no error, and the object becomes a root.
ObjectRef Engine::createObject(std::string name, ObjectRef parent) {
    GameObject* go = newUnbornObject(std::move(name));
    if (GameObject* p = parent.get()) adoptUnborn(*go, *p);
    commitAll({go});
    return go->ref();
}

ObjectRef Engine::instantiate(std::string_view resourcePath, Vec3 position, ObjectRef parent) {
    std::vector<std::string> errors;
    // The scene's template overrides are passed along; templates_ is null when the scene brought
    // none.
    GameObject* root = Loader(*this).buildTemplate(resourcePath, errors, templates_.get());
    if (!root) {
        Log::error("cannot create '" + std::string(resourcePath) + "': " +
                   (errors.empty() ? std::string("unknown error") : errors.front()));
        return {};
    }
    root->transform.setLocalRotation(0.0f);
    if (GameObject* p = parent.get()) adoptUnborn(*root, *p);
    // Set after parenting, because linking a parent afterwards would shift the object by the
    // parent's transform, and before commitAll, so that Awake already sees the final place.
    root->transform.setPosition(position);
    commitAll({root});
    return root->ref();
}

// Only marks: the whole tree stops receiving updates at once, while OnDisable, OnDestroy and the
// freeing wait for destroyMarked. Objects already marked or not yet committed are ignored. Just
// the top object is queued, as destroyMarked walks the tree again.
void Engine::destroy(ObjectRef obj) {
    GameObject* go = obj.get();
    if (!go || go->destroying_ || !go->committed_) return;
    for (GameObject* g : go->hierarchy()) {
        g->destroying_ = true;
        for (auto& c : g->components_) gate(*c);
    }
    marked_.push_back(go);
}

// Inactive objects are passed over. When several active ones share the name, the result need not
// be the oldest, since removals reorder the index's lists.
ObjectRef Engine::find(std::string_view name) const {
    for (GameObject* g : byName_.find(name))
        if (g->activeInHierarchy()) return g->ref();
    return {};
}

std::vector<ObjectRef> Engine::findGameObjectsWithTag(std::string_view tag) const {
    std::vector<ObjectRef> out;
    std::vector<GameObject*> v;
    for (GameObject* g : byTag_.find(tag))
        if (g->activeInHierarchy()) v.push_back(g);
    // Removing from the index swaps in the last object: with a, b and c under one tag, removing a
    // leaves c, b. Sorting by listPos_ brings back creation order.
    std::sort(v.begin(), v.end(), [](GameObject* a, GameObject* b) { return a->listPos_ < b->listPos_; });
    out.reserve(v.size());
    for (GameObject* g : v) out.push_back(g->ref());
    return out;
}

size_t Engine::countWithTag(std::string_view tag) const {
    size_t n = 0;
    for (GameObject* g : byTag_.find(tag)) n += g->activeInHierarchy() ? 1 : 0;
    return n;
}

std::vector<ObjectRef> Engine::allObjects() const {
    std::vector<ObjectRef> out;
    // The size is an upper bound, since objects_ also has null holes where freed objects were.
    out.reserve(objects_.size());
    for (GameObject* g : objects_)
        if (g && !g->removed_) out.push_back(g->ref());
    return out;
}

void Engine::setScreen(Screen s) {
    if (s == screen) return;
    // Stored before the listeners are told, so they read the new value. Setting an equal screen
    // returns above and tells nobody.
    screen = s;
    // Over a snapshot of handles: a listener may create or destroy objects.
    std::vector<Handle> comps;
    for (GameObject* go : objects_)
        if (go)
            for (auto& c : go->components_) comps.push_back(handleOf(*c));
    for (Handle h : comps)
        if (Component* c = resolve(h); c && c->liveEnabled_) detail_access::screenResized(*c);
}

// Neither the active nor the enabled state is checked, so disabled components get the message too.
// The handles are gathered first because a called method may change the component list.
void Engine::sendMessage(ObjectRef obj, std::string_view method) {
    GameObject* go = obj.get();
    if (!go) return;
    std::vector<Handle> comps;
    for (auto& c : go->components_) comps.push_back(handleOf(*c));
    int received = 0;
    for (Handle h : comps) {
        Component* c = resolve(h);
        if (!c) continue;
        if (const MethodInfo* m = c->typeInfo().method(method)) {
            m->call(*c);
            ++received;
        }
    }
    if (received == 0) Log::warning("message '" + std::string(method) + "' has no receiver on '" + go->path() + "'");
}

// Returns false when the component has no attached type or the type has no such method, and logs
// nothing, leaving that to the caller.
bool Engine::invoke(Component& c, std::string_view method) {
    const TypeInfo* t = c.attachedType();
    const MethodInfo* m = t ? t->method(method) : nullptr;
    if (!m) return false;
    m->call(c);
    return true;
}

Camera* Engine::mainCamera() const {
    // The tag list is in no fixed order, so the active camera with the lowest listPos_ is picked.
    // If no tagged object has an active one, the search below takes the first in objects_, which
    // is in creation order already.
    if (const auto tagged = byTag_.find("MainCamera"); !tagged.empty()) {
        Camera* best = nullptr;
        for (GameObject* g : tagged) {
            Camera* c = g->getComponent<Camera>();
            if (c && c->isActiveAndEnabled() && (!best || g->listPos_ < best->gameObject().listPos_)) best = c;
        }
        if (best) return best;
    }
    for (GameObject* g : objects_)
        if (Camera* c = g ? g->getComponent<Camera>() : nullptr; c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

// Climbs through the parents, so one marker component covers the whole tree below its object.
bool Engine::runsWhilePaused(const GameObject& go) {
    for (const GameObject* g = &go; g; g = g->transform.parent())
        if (g->getComponent<RunsWhilePaused>()) return true;
    return false;
}

const Input& Engine::input() const {
    if (const Input* in = system<Input>()) return *in;
    // Stands in when there is no Input system, so callers get a reference without testing for
    // null.
    static const Input idle;
    return idle;
}

// ---- life cycle ----
void Engine::setLive(Component& c, bool live) {
    // Acts only when the state really changes, so calling it again with the same value runs no
    // hook. The flag and the gate are set before the hook, and a nested call from inside it
    // therefore sees the new state.
    if (live && !c.liveEnabled_) {
        c.liveEnabled_ = true;
        gate(c);
        const Handle h = handleOf(c);
        c.OnEnable();
        // OnEnable may have removed the component, and reading started_ below would then touch
        // freed memory.
        if (!resolve(h)) return;
        // startQueued_ prevents a second entry when a component is enabled, disabled and enabled
        // again before its Start has run.
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            pendingStart_.push_back(h);
        }
    } else if (!live && c.liveEnabled_) {
        c.liveEnabled_ = false;
        gate(c);
        c.OnDisable();
    }
}

void Engine::refreshLive(GameObject& root) {
    std::vector<ObjectRef> objs;
    for (GameObject* g : root.hierarchy()) objs.push_back(g->ref());
    for (const ObjectRef& r : objs) {
        GameObject* g = r.get();
        if (!g || !g->committed_) continue;
        // Counts by index because a hook may add components, which can move the vector's storage.
        // The reference c is to the component itself and is not affected by that.
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component& c = *g->components_[i];
            const Handle h = handleOf(c);
            // Awake depends on the object being active, not on the component being enabled, so a
            // disabled component on an active object still gets it, once.
            if (!c.awoken_ && g->activeInHierarchy() && !g->destroying_) {
                c.awoken_ = true;
                c.Awake();
                if (!resolve(h) || !r.get()) break;
            }
            setLive(c, c.enabled_ && g->activeInHierarchy() && !g->destroying_);
            if (!r.get()) break;
        }
    }
}

void Engine::componentEnabledChanged(Component& c) {
    GameObject* g = c.owner_;
    // For an unborn object nothing happens yet; commitAll later works out the state through
    // refreshLive.
    if (!g || !g->committed_) return;
    if (!c.awoken_ && c.enabled_ && g->activeInHierarchy() && !g->destroying_) {
        c.awoken_ = true;
        c.Awake();
    }
    setLive(c, c.enabled_ && g->activeInHierarchy() && !g->destroying_);
}

void Engine::objectActiveChanged(GameObject& go) {
    if (go.committed_) refreshLive(go);
}

void Engine::runPendingStarts() {
    // Set-ups may create objects whose set-up runs in the same pass.
    for (int round = 0; round < 64 && !pendingStart_.empty(); ++round) {
        // Swapping leaves pendingStart_ empty, so a Start that queues others does not change the
        // batch being walked. After 64 rounds whatever is left stays queued for the next call.
        std::vector<Handle> batch;
        batch.swap(pendingStart_);
        for (Handle h : batch) {
            Component* c = resolve(h);
            if (!c) continue;
            // Cleared before the tests below: a component disabled before its turn is dropped
            // here, and setLive can queue it again once it is enabled.
            c->startQueued_ = false;
            if (c->started_ || !c->liveEnabled_ || c->owner_->destroying_) continue;
            c->started_ = true;
            gate(*c);
            c->Start();
        }
    }
}

// An entry is ready once the component is started, live and not being destroyed. The lists hold a
// copy of that answer, so gate has to run again after a change to one of these or callbacks go by
// the old one.
void Engine::gate(Component& c) {
    const bool ready = c.started_ && c.liveEnabled_ && c.owner_ && !c.owner_->destroying_;
    if (c.updatePos_ != Component::kNotListed) updateOrder_[c.updatePos_].setReady(ready);
    if (c.fixedPos_ != Component::kNotListed) fixedOrder_[c.fixedPos_].setReady(ready);
}

void Engine::listCallbacks(Component& c) {
    // A class known to have no callback of its own is not listed (nor walked past) at all.
    if (!c.noUpdate_) {
        // The component remembers its own index, so gate and unlistCallbacks reach the entry
        // without a search.
        c.updatePos_ = uint32_t(updateOrder_.size());
        updateOrder_.push_back({&c, false});
    }
    if (!c.noFixedUpdate_) {
        c.fixedPos_ = uint32_t(fixedOrder_.size());
        fixedOrder_.push_back({&c, false});
    }
    gate(c);
}

void Engine::unlistCallbacks(Component& c) {
    if (c.updatePos_ != Component::kNotListed) {
        // Leaves a hole instead of erasing, so the positions stored in the other components stay
        // right. squeezeLists closes the holes later.
        updateOrder_[c.updatePos_] = {nullptr, false};
        c.updatePos_ = Component::kNotListed;
        ++callbackHoles_;
    }
    if (c.fixedPos_ != Component::kNotListed) {
        fixedOrder_[c.fixedPos_] = {nullptr, false};
        c.fixedPos_ = Component::kNotListed;
        ++callbackHoles_;
    }
}

// Compacts only with more than 64 holes that make up over a quarter of the list: 100 holes in 300
// entries qualify, 100 in 500 do not. Entries move, so it must not run while runCallbacks is
// walking a list. The order is kept, which listPos_ comparisons rely on.
void Engine::squeezeLists() {
    if (objectHoles_ > 64 && objectHoles_ * 4 > objects_.size()) {
        std::erase(objects_, nullptr);
        for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->listPos_ = uint32_t(i);
        objectHoles_ = 0;
    }
    if (callbackHoles_ > 64 && callbackHoles_ * 4 > updateOrder_.size() + fixedOrder_.size()) {
        // A hole has neither pointer nor ready bit. A component that is merely not ready still has
        // its pointer, so it stays.
        const auto hole = [](const Listed& l) { return l.bits == 0; };
        std::erase_if(updateOrder_, hole);
        std::erase_if(fixedOrder_, hole);
        for (size_t i = 0; i < updateOrder_.size(); ++i) updateOrder_[i].component()->updatePos_ = uint32_t(i);
        for (size_t i = 0; i < fixedOrder_.size(); ++i) fixedOrder_[i].component()->fixedPos_ = uint32_t(i);
        callbackHoles_ = 0;
        // Most components have no per-step callback: the list that held every one of a big
        // batch while it was set up is given back once they have left it.
        for (std::vector<Listed>* list : {&updateOrder_, &fixedOrder_})
            if (list->capacity() > 1024 && list->capacity() > 4 * list->size()) list->shrink_to_fit();
    }
}

template <bool Fixed> void Engine::runCallbacks(std::vector<Listed>& order) {
    const size_t n = order.size();  // components added meanwhile start next time
    // Read once, so a callback that pauses the game does not cut this pass short for the others.
    const bool paused = time_.paused;
    // Components are scattered: each is asked for well ahead, and its object (whose transform
    // most callbacks read) once the component's line, which says where it is, has had time to come.
    constexpr size_t kAhead = 8;
    // The list is indexed afresh each time, because a callback that adds components may move its
    // storage.
    for (size_t i = 0; i < n; ++i) {
        if (i + 2 * kAhead < n && order[i + 2 * kAhead].ready()) __builtin_prefetch(order[i + 2 * kAhead].component());
        // The ready test is needed here for more than speed: a hole has a null component, whose
        // owner_ must not be read.
        if (i + kAhead < n && order[i + kAhead].ready()) __builtin_prefetch(order[i + kAhead].component()->owner_);
        // Nothing is freed before the end of the frame, so every pointer listed is valid.
        if (!order[i].ready()) continue;
        Component* c = order[i].component();
        if (paused && !runsWhilePaused(*c->owner_)) continue;
        if constexpr (Fixed) c->FixedUpdate();
        else c->Update();
        // The flag is read after the call because it may have been set during it. The entry then
        // becomes a hole and the component is not visited again.
        if (Fixed ? c->noFixedUpdate_ : c->noUpdate_) {
            order[i] = {nullptr, false};
            (Fixed ? c->fixedPos_ : c->updatePos_) = Component::kNotListed;
            ++callbackHoles_;
        }
    }
}

void Engine::runFixedUpdates() { runCallbacks<true>(fixedOrder_); }
void Engine::runUpdates() { runCallbacks<false>(updateOrder_); }

// ---- removal ----
void Engine::deliverRemoval(const std::vector<GameObject*>& dying) {
    // Two passes, so every component in the batch has been disabled before the first OnDestroy
    // runs. Both count by index, since a hook may add components.
    for (GameObject* g : dying)
        for (size_t i = 0; i < g->components_.size(); ++i) setLive(*g->components_[i], false);
    for (GameObject* g : dying)
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component& c = *g->components_[i];
            // A component whose object was never active had no Awake and gets no OnDestroy either.
            if (c.awoken_) c.OnDestroy();
        }
}

void Engine::freeObjects(std::vector<GameObject*>& dying) {
    for (GameObject* g : dying) {
        // Set across the whole batch before the next loop, which uses it to unlink objects only
        // from parents that survive.
        g->removed_ = true;
        unregister_(*g);
        for (auto& c : g->components_) unlistCallbacks(*c);
        // Confirms that the entry really is this object before clearing it. The hole keeps the
        // other objects' listPos_ valid.
        if (g->committed_ && g->listPos_ < objects_.size() && objects_[g->listPos_] == g) {
            objects_[g->listPos_] = nullptr;
            ++objectHoles_;
        }
    }
    for (GameObject* g : dying) {
        GameObject* p = g->transform.parent_;
        if (p && !p->removed_) p->transform.removeChild(g);
    }
    for (auto it = dying.rbegin(); it != dying.rend(); ++it) delete *it;
    dying.clear();
    squeezeLists();
    if (!routines_.empty()) {
        // Runs after the deletes, when handles of the freed components no longer resolve. A
        // coroutine handle does not free its frame, so destroy is called before the entry is
        // erased.
        std::erase_if(routines_, [](RoutineEntry& e) {
            if (resolve({e.compIndex, e.compGen})) return false;
            e.handle.destroy();
            return true;
        });
    }
}

void Engine::destroyMarked() {
    // Removal hooks may mark further objects, which the next round takes. Beyond 64 rounds the
    // rest wait for the next frame.
    for (int round = 0; round < 64 && !marked_.empty(); ++round) {
        std::vector<GameObject*> roots;
        roots.swap(marked_);
        std::vector<GameObject*> dying;
        for (GameObject* r : roots) {
            if (r->removed_) continue;
            for (GameObject* g : r->hierarchy()) {
                // When a child and then its parent were destroyed, the child is collected first
                // and skipped here on the parent's walk, so it is not deleted twice.
                if (g->removed_) continue;
                g->destroying_ = true;
                for (auto& c : g->components_) gate(*c);
                g->removed_ = true;  // dedupes objects marked twice in one batch
                dying.push_back(g);
            }
        }
        // removed_ served only as a visited mark above. It is cleared before the hooks because
        // allObjects leaves out objects that have it set.
        for (GameObject* g : dying) g->removed_ = false;
        deliverRemoval(dying);
        // Objects attached under a dying one during its removal hooks go with it.
        std::vector<GameObject*> all;
        for (GameObject* g : dying) g->removed_ = true;
        for (GameObject* g : dying) {
            for (GameObject* ch : g->hierarchy()) {
                if (ch != g && !ch->removed_) {
                    ch->removed_ = true;
                    ch->destroying_ = true;
                    for (auto& c : ch->components_) gate(*c);
                    all.push_back(ch);
                }
            }
        }
        for (GameObject* g : dying) g->removed_ = false;
        for (GameObject* g : all) g->removed_ = false;
        if (!all.empty()) deliverRemoval(all);
        dying.insert(dying.end(), all.begin(), all.end());
        freeObjects(dying);
    }
}

void Engine::unloadScene() {
    // Hooks may create objects while the scene goes down, so each round collects whatever is
    // registered by then.
    for (int round = 0; round < 8 && objectCount() > 0; ++round) {
        std::vector<GameObject*> dying;
        for (GameObject* g : objects_)
            if (g && !g->removed_) {
                g->destroying_ = true;
                dying.push_back(g);
            }
        deliverRemoval(dying);
        freeObjects(dying);
        // These pointers may lead to objects just freed. One that a hook created and destroyed is
        // still in objects_, so the next round picks it up.
        marked_.clear();
    }
    for (GameObject* g : objects_) delete g;  // created by removal hooks forever: drop without hooks
    objects_.clear();
    objectHoles_ = 0;
    for (RoutineEntry& e : routines_)
        if (e.handle) e.handle.destroy();
    routines_.clear();
    calls_.clear();
    pendingStart_.clear();
    updateOrder_.clear();
    fixedOrder_.clear();
    marked_.clear();
    byName_.clear();
    byTag_.clear();
    callbackHoles_ = 0;
    events_->forgetRemoved();
}

// ---- scenes ----
void Engine::loadScene(std::string_view name) {
    // Only a request, carried out at the start of the next step, so the calling hook's own object
    // is not freed under it. A later request replaces an earlier one, and the reset below keeps
    // the earlier one's value from reaching this scene.
    pendingScene_ = std::string(name);
    pendingHandover_.reset();
}

void Engine::loadScene(std::string_view name, const nlohmann::json& value) {
    pendingScene_ = std::string(name);
    pendingHandover_ = std::make_unique<nlohmann::json>(value);
}

const nlohmann::json& Engine::handover() const {
    static const nlohmann::json none;
    // Without a handed-over value this is a null JSON, so callers can test it without a pointer
    // check.
    return handover_ ? *handover_ : none;
}

void Engine::loadScene(int buildIndex) {
    if (buildIndex < 0 || size_t(buildIndex) >= buildScenes_.size()) {
        Log::error("no scene with build index " + std::to_string(buildIndex) + " (data/build.json lists " +
                   std::to_string(buildScenes_.size()) + ")");
        return;
    }
    loadScene(buildScenes_[size_t(buildIndex)]);
}

void Engine::prepareScene(std::string_view name) {
    // Only announces the scene to the systems; the current scene is neither unloaded nor replaced.
    for (auto& s : systems_) s->scenePreparing(*this, name);
}

int Engine::sceneBuildIndex() const {
    for (size_t i = 0; i < buildScenes_.size(); ++i)
        if (buildScenes_[i] == sceneName_) return int(i);
    return -1;
}

// Returns an empty text on success, otherwise the errors joined by line breaks. The new scene is
// built completely before the old one is touched, so on failure the old one carries on and the
// half-built objects are discarded.
std::string Engine::loadSceneNow(std::string_view name) {
    std::vector<GameObject*> roots;
    std::vector<std::string> errors;
    auto templates = std::make_unique<TemplateOverrides>();
    if (!Loader(*this).buildScene(name, roots, errors, templates.get())) {
        for (GameObject* r : roots) discard(r);
        std::string all;
        for (const auto& e : errors) all += (all.empty() ? "" : "\n") + e;
        return all.empty() ? "scene '" + std::string(name) + "' could not be loaded" : all;
    }
    for (auto& s : systems_) s->sceneUnloading(*this);
    unloadScene();
    // The name, templates, time and handover are all set before commitAll, because Awake and
    // OnEnable run inside it and may already ask for them. Start comes later, from
    // runPendingStarts.
    sceneName_ = std::string(name);
    templates_ = templates->empty() ? nullptr : std::move(templates);
    time_.paused = false;
    time_.timeScale = 1.0f;
    handover_ = std::move(pendingHandover_);
    commitAll(roots);
    for (auto& s : systems_) s->sceneLoaded(*this);
    return {};
}

// ---- frame ----
void Engine::step(float dt) {
    if (pendingScene_) {
        const std::string name = *pendingScene_;
        // Cleared before loading, so a loadScene call made by a hook during the load is kept for
        // the next frame.
        pendingScene_.reset();
        const std::string err = loadSceneNow(name);
        if (!err.empty()) Log::error("scene '" + name + "' was not loaded, the current scene stays: " + err);
    }
    ++time_.frameCount;
    // An infinite, NaN or negative delta would spoil gameTime for good, so it counts as zero.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    time_.unscaledDelta = dt;
    const float scale =
        !time_.paused && std::isfinite(time_.timeScale) && time_.timeScale > 0.0f ? time_.timeScale : 0.0f;
    // Clamped first and scaled afterwards: with a maximumDeltaTime of 0.25, a dt of 1 at 2x
    // advances the game by 0.5. unscaledDelta keeps the full 1.
    time_.frameDelta = std::min(dt, time_.maximumDeltaTime) * scale;
    time_.gameTime += double(time_.frameDelta);

    runPendingStarts();

    const double fixed = double(time_.fixedDeltaTime > 0.0f ? time_.fixedDeltaTime : 0.02f);
    // The longest frame times the speed: at 2x a frame may need twice the steps.
    const uint64_t maxSteps = uint64_t(std::ceil(double(time_.maximumDeltaTime) * double(scale) / fixed)) + 1;
    // With a maximumDeltaTime of 0.25, a scale of 2 and a fixed step of 0.125, the limit is 0.5 /
    // 0.125 + 1 = 5 steps.
    uint64_t steps = 0;
    // Compares the step count with total game time, so no remainder has to be carried over. At
    // gameTime 0.05 with a 0.02 step and one step done, the second (0.04) runs and the third
    // (0.06) waits. The epsilon keeps rounding from delaying a step that is due exactly now.
    while (double(fixedSteps_ + 1) * fixed <= time_.gameTime + kTimeEpsilon) {
        if (++steps > maxSteps) {  // too far behind: drop the backlog rather than spiral
            // Counts the overdue steps as done without running them, so the next frame does not
            // meet the same backlog.
            fixedSteps_ = uint64_t(std::floor((time_.gameTime + kTimeEpsilon) / fixed));
            break;
        }
        ++fixedSteps_;
        time_.fixedTime = double(fixedSteps_) * fixed;
        time_.inFixedStep = true;
        runFixedUpdates();
        for (auto& s : systems_) s->physicsStep(*this);
        time_.inFixedStep = false;
        // Objects created during this step get their Start before the next one, and so take part
        // in its FixedUpdate.
        runPendingStarts();
    }

    for (auto& s : systems_) s->processInput(*this);
    runPendingStarts();
    runUpdates();
    if (!time_.paused) runDue();  // delayed calls and routines wait in game time
    for (auto& s : systems_) s->render(*this);
    // Has to come after the passes above: runCallbacks works with plain pointers and relies on
    // destroyed objects staying allocated until here.
    destroyMarked();
    detail::releaseStandIns();  // references taken through stale handles end with the frame, as removed objects do
}

}  // namespace gw
