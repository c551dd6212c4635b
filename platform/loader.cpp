// Template and scene loading: JSON to unborn object trees, with references resolved at the end.
#include "platform/loader.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/limits.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/sprite.h"
#include "platform/text_checks.h"

namespace gw {

namespace {

// A Builder at this depth refuses to open a further template. A scene's Builder has depth 0, so
// instances in a scene can nest 16 deep. This is also what ends a template that contains itself.
constexpr int kMaxTemplateDepth = 16;
constexpr int kMaxSceneDepth = 8;  // scenes that extend scenes

// Splits at '/' and drops empty parts: "HUD//Life/" gives "HUD" and "Life", and an empty path
// gives an empty list. Callers give that empty list their own meaning, either the starting object
// or no object.
std::vector<std::string> splitPath(std::string_view p) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= p.size()) {
        size_t end = p.find('/', start);
        if (end == std::string_view::npos) end = p.size();
        if (end > start) out.emplace_back(p.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Looks at direct children only and takes the first of that name; a later sibling with the same
// name cannot be reached this way.
GameObject* childByName(GameObject* g, const std::string& name) {
    for (GameObject* c : g->transform.children())
        if (c->name() == name) return c;
    return nullptr;
}

/// Reads data/<folder>/<name>.json, or null with the reason (after `prefix`) in `errors`.
const Json* openDataFile(Engine& e, const char* folder, const char* kind, std::string_view name,
                         const std::string& prefix, std::vector<std::string>& errors) {
    const std::string file = std::string(folder) + "/" + std::string(name) + ".json";
    // The name goes straight into a file path, so ".." is refused wherever it stands: "a..b" fails
    // as well as "../a".
    if (name.empty() || name.find("..") != std::string_view::npos) {
        errors.push_back(prefix + "'" + std::string(name) + "' is not a " + kind + " name");
        return nullptr;
    }
    if (!e.assets().exists(file)) {
        errors.push_back(prefix + "no " + kind + " '" + std::string(name) + "' (data/" + file + ")");
        return nullptr;
    }
    std::string err;
    const Json* j = e.assets().json(file, err);
    if (!j) errors.push_back(prefix + err);
    return j;
}

// Declared ahead because the two call each other: Builder::buildInstance builds a template through
// this function, which makes a new Builder for it.
GameObject* buildTemplateTree(Engine& e, std::string_view path, const std::string& prefix,
                              std::vector<std::string>& errors, int depth, const TemplateOverrides* templates);

/// One scope of references: a template's tree, or a whole scene.
class Builder final : public LoadContext {
public:
    // `errors` and `templates` are kept by reference and by pointer, so both must outlive the
    // Builder.
    Builder(Engine& e, std::string file, std::vector<std::string>& errors, int depth,
            const TemplateOverrides* templates = nullptr)
        : engine_(e), file_(std::move(file)), errors_(errors), depth_(depth), templates_(templates) {}

    GameObject* buildObject(const Json& j, const std::string& parentPath);
    // Call this after the whole tree and its overrides are in place: it finds objects by the names
    // they have then, and it empties the pending list.
    bool resolve(const std::vector<GameObject*>& roots, bool templateScope);
    bool failed() const { return failed_; }
    void applyOverrides(GameObject& instance, const Json& overrides, const std::string& where);
    /// Overrides of a scene that extends another: keyed by object path from the scene's top
    /// ("HUD/Life"); a path reaches every object it names (all eight "CP" sites, say).
    void applySceneOverrides(const std::vector<GameObject*>& roots, const Json& overrides);
    /// Errors from here on name this file (a scene and the scenes it extends share one scope).
    void setFile(std::string file) { file_ = std::move(file); }

    // LoadContext
    void deferObject(ObjectRef* slot, std::string path) override {
        // The target may not be built yet, so the address of the slot is kept until resolve writes
        // to it. The component that holds the slot must not move or go away before then.
        pending_.push_back({slot, nullptr, std::move(path), {}, where_, file_, owner_, field_});
    }
    void deferComponent(std::string path, std::function<bool(GameObject&)> bind, std::string typeName) override {
        pending_.push_back(
            {nullptr, std::move(bind), std::move(path), std::move(typeName), where_, file_, owner_, field_});
    }
    bool dataFileExists(std::string_view relativePath) const override { return engine_.assets().exists(relativePath); }

private:
    // One reference waiting for resolve, which writes `slot` if it is set and calls `bind`
    // otherwise. `file` is a copy, since setFile may name another file before resolve runs.
    // `owner` and `field` let a second read of the same field drop this entry.
    struct Pending {
        ObjectRef* slot;
        std::function<bool(GameObject&)> bind;
        std::string path, typeName, where, file;
        const Component* owner;
        const FieldInfo* field;
    };
    // Records the mistake and lets reading go on, so that one load can report several. failed_ is
    // never reset, and it is what later makes the tree unusable.
    void error(const std::string& where, const std::string& what) {
        errors_.push_back(file_ + ": " + where + ": " + what);
        failed_ = true;
    }
    bool readTransformKey(GameObject& go, const std::string& key, const Json& v, const std::string& where);
    void readComponents(GameObject& go, const Json& list, const std::string& where);
    void readFields(Component& c, const Json& entry, const std::string& where, bool isOverride);
    /// The keys of an object entry; an instance of a template also takes "overrides".
    void readKeys(GameObject& go, const Json& j, const std::string& where, bool instance);
    /// One override entry on one object: transform keys and component fields.
    void overrideObject(GameObject& target, const Json& fields, const std::string& at);
    GameObject* buildInstance(const Json& j, const std::string& parentPath);
    GameObject* lookup(const std::vector<GameObject*>& roots, bool templateScope, const std::string& path) const;

    Engine& engine_;
    std::string file_;
    std::vector<std::string>& errors_;
    int depth_;
    // May be null. It is handed on to each nested template, so changes reach a template however
    // deep its instance sits.
    const TemplateOverrides* templates_;
    bool failed_ = false;
    std::vector<Pending> pending_;
    // These three describe the field being read and are copied into each Pending made during that
    // read. owner_ and field_ are null outside a read.
    std::string where_;
    const Component* owner_ = nullptr;
    const FieldInfo* field_ = nullptr;
};

std::string joinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// The result says whether the key belongs to the object itself, not whether its value was good. A
// bad value is reported and still gives true; with false the callers would go on to report the
// same key as unknown or as a missing component.
bool Builder::readTransformKey(GameObject& go, const std::string& key, const Json& v, const std::string& where) {
    std::string e;
    if (key == "name") {
        if (!v.is_string()) return error(where, "name: expected a text"), true;
        if (hasControlCharacter(v.get_ref<const std::string&>()))
            return error(where, "name: holds a control character"), true;
        go.setName(v.get<std::string>());
    } else if (key == "tag") {
        if (!v.is_string()) return error(where, "tag: expected a text"), true;
        if (hasControlCharacter(v.get_ref<const std::string&>()))
            return error(where, "tag: holds a control character"), true;
        go.setTag(v.get<std::string>());
    } else if (key == "layer") {
        if (v.is_string()) {
            const int idx = engine_.layerIndex(v.get<std::string>());
            if (idx < 0) return error(where, "layer: no layer '" + v.get<std::string>() + "' in layers.json"), true;
            go.setLayer(idx);
        } else if (int64_t i = 0; jsonInteger(v, 0, 31, i)) {
            go.setLayer(int(i));
        } else {
            error(where, "layer: expected a layer name or an index from 0 to 31");
        }
    } else if (key == "active") {
        if (!v.is_boolean()) return error(where, "active: expected true or false"), true;
        go.setActive(v.get<bool>());
    } else if (key == "position") {
        Vec3 p;
        if (!readFloats(v, &p.x, 3, e)) return error(where, "position: " + e), true;
        // The largest size of the three decides: (0, -2000000, 0) gives 2000000, which is over 1e6
        // and refused, though x and z are in range.
        if (std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}) > float(limits::kMaxWorldExtent))
            return error(where, "position: each number must be within " + std::to_string(long(limits::kMaxWorldExtent)) + " of 0"), true;
        go.transform.setLocalPosition(p);
    } else if (key == "rotation") {
        float deg = 0.0f;
        if (!jsonFloat(v, deg)) return error(where, v.is_number() ? std::string("rotation: ") + kNotAFloat : "rotation: expected degrees"), true;
        go.transform.setLocalRotation(deg);
    } else if (key == "scale") {
        Vec3 s;
        if (!readFloats(v, &s.x, 3, e)) return error(where, "scale: " + e), true;
        // A scale of two numbers says nothing about z, so z is set to 1 and leaves depth unscaled.
        if (v.size() == 2) s.z = 1.0f;
        if (std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}) > float(limits::kMaxScale))
            return error(where, "scale: each number must be within " + std::to_string(int(limits::kMaxScale)) + " of 0"), true;
        go.transform.setLocalScale(s);
    } else {
        return false;
    }
    return true;
}

// Reads an entry's keys into one component; a bad field is reported and the next ones are still
// read. "type" is skipped only in a component's own entry, where it chose the component. In an
// override the component is already known, so "type" is looked up as a field there.
void Builder::readFields(Component& c, const Json& entry, const std::string& where, bool isOverride) {
    const TypeInfo& t = c.typeInfo();
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& k = it.key();
        if (!isOverride && k == "type") continue;
        if (k == "enabled") {
            if (!it->is_boolean()) error(where, t.name + ".enabled: expected true or false");
            else c.setEnabled(it->get<bool>());
            continue;
        }
        // "field:type" sets a field whose name is taken by the entry's own keys.
        const FieldInfo* f = t.field(k.rfind("field:", 0) == 0 ? std::string_view(k).substr(6) : std::string_view(k));
        if (!f) {
            error(where, t.name + "." + k + ": " + t.name + " has no such field");
            continue;
        }
        // A field read again drops the references its earlier value asked for.
        std::erase_if(pending_, [&](const Pending& p) { return p.owner == &c && p.field == f; });
        // Must be set before the read: a reference field calls back into deferObject or
        // deferComponent through *this, and those copy this context into the pending entry.
        where_ = where + ": " + t.name + "." + k;
        owner_ = &c;
        field_ = f;
        std::string e;
        if (!f->read(c, *it, *this, e)) error(where, t.name + "." + k + ": " + e);
        else if (e = checkFieldLimits(t.name, f->name, *it, *this); !e.empty()) error(where, t.name + "." + k + ": " + e);
        owner_ = nullptr;
        field_ = nullptr;
    }
}

// An entry with a missing or unknown type is reported and skipped, and the entries after it are
// still read.
void Builder::readComponents(GameObject& go, const Json& list, const std::string& where) {
    if (!list.is_array()) return error(where, "components: expected a list");
    for (const Json& entry : list) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            error(where, "components: each entry needs a \"type\"");
            continue;
        }
        const std::string type = entry["type"].get<std::string>();
        const TypeInfo* t = TypeRegistry::instance().find(type);
        if (!t || !t->create) {
            error(where, "unknown component type '" + type + "'");
            continue;
        }
        auto c = t->create();
        // Taken before the move below, which empties `c`. The fields are read only once the
        // component is attached to its object.
        Component& ref = *c;
        detail::EngineBuilding::attach(engine_, go, std::move(c));
        readFields(ref, entry, where, false);
    }
}

// An instance is a finished template with the keys of this entry applied on top. The template's
// own references are resolved by then, so a reference set by these keys goes into this Builder's
// list and is looked up in this Builder's scope: an instance in a scene names its targets by scene
// path.
GameObject* Builder::buildInstance(const Json& j, const std::string& parentPath) {
    if (!j["template"].is_string()) {
        error(joinPath(parentPath, "?"), "template: expected a resource path");
        return nullptr;
    }
    const std::string tpl = j["template"].get<std::string>();
    // The "name" key is not applied yet, so messages use it directly if it is a text, and the
    // template path if not.
    const std::string guessName = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : tpl;
    const std::string where = joinPath(parentPath, guessName);
    if (depth_ >= kMaxTemplateDepth) {
        error(where, "templates nest too deep (does '" + tpl + "' contain itself?)");
        return nullptr;
    }
    // The template is built in its own reference scope.
    GameObject* go = buildTemplateTree(engine_, tpl, file_ + ": " + where + ": ", errors_, depth_ + 1, templates_);
    if (!go) {
        // The messages were added by buildTemplateTree, but its failure was recorded in another
        // Builder. Without this flag the tree here would count as good with an object missing.
        failed_ = true;
        return nullptr;
    }
    readKeys(*go, j, where, true);
    return go;
}

// A key is tried as one of the object's own first, and only then as the name of a component. The
// component must exist already; an override changes fields but adds no component.
void Builder::overrideObject(GameObject& target, const Json& fields, const std::string& at) {
    if (!fields.is_object()) return error(at, "overrides: expected an object");
    for (auto f = fields.begin(); f != fields.end(); ++f) {
        if (readTransformKey(target, f.key(), *f, at)) continue;
        Component* c = target.getComponent(f.key());
        if (!c) {
            error(at, "overrides: the object has no component '" + f.key() + "'");
            continue;
        }
        if (!f->is_object()) {
            error(at, "overrides: " + f.key() + ": expected an object of fields");
            continue;
        }
        readFields(*c, *f, at, true);
    }
}

// Each key is a path of child names below the instance. Empty parts and "." stay on the same
// object, so "" and "." both mean the instance itself, and "Body/./Arm" equals "Body/Arm".
void Builder::applyOverrides(GameObject& instance, const Json& overrides, const std::string& where) {
    if (!overrides.is_object()) return error(where, "overrides: expected an object keyed by child path");
    // nlohmann::json keeps object keys sorted, so "A" is applied before "A/B" whatever their order
    // in the file. Each path is looked up when its turn comes: if the entry for "A" renames that
    // child, later keys must use the new name.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        GameObject* target = &instance;
        for (const std::string& seg : splitPath(it.key())) {
            if (seg == ".") continue;
            // After a failed step the null is carried through the remaining parts, so a bad path
            // gives one error.
            target = target ? childByName(target, seg) : nullptr;
        }
        const std::string at = it.key().empty() ? where : where + "/" + it.key();
        if (!target) {
            error(where, "overrides: no child '" + it.key() + "'");
            continue;
        }
        overrideObject(*target, *it, at);
    }
}

// Walks down one level at a time, with `level` holding each object that matches the path so far.
// For "HUD/Life" it starts as the roots named "HUD" and becomes all their children named "Life".
// Unlike in applyOverrides, "." has no special meaning, and an empty path matches nothing and is
// reported.
void Builder::applySceneOverrides(const std::vector<GameObject*>& roots, const Json& overrides) {
    if (!overrides.is_object()) return error("(top)", "overrides: expected an object keyed by object path");
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const auto segs = splitPath(it.key());
        std::vector<GameObject*> level;
        if (!segs.empty())
            for (GameObject* r : roots)
                if (r->name() == segs[0]) level.push_back(r);
        for (size_t i = 1; i < segs.size() && !level.empty(); ++i) {
            std::vector<GameObject*> next;
            for (GameObject* g : level)
                for (GameObject* c : g->transform.children())
                    if (c->name() == segs[i]) next.push_back(c);
            level = std::move(next);
        }
        if (level.empty()) {
            error(it.key().empty() ? "(top)" : it.key(), "overrides: the extended scene has no object '" + it.key() + "'");
            continue;
        }
        // The same entry is read once per match, so a mistake in it is reported once for each
        // object.
        for (GameObject* g : level) overrideObject(*g, *it, it.key());
    }
}

// Returns the object even when some of its keys were bad; failed() tells whether the tree may be
// used. Null means no object could be made, because the entry is not an object or its template
// could not be built.
GameObject* Builder::buildObject(const Json& j, const std::string& parentPath) {
    if (!j.is_object()) {
        error(parentPath.empty() ? "(top)" : parentPath, "expected an object");
        return nullptr;
    }
    if (j.contains("template")) return buildInstance(j, parentPath);
    // A provisional name, needed to create the object and for messages before the keys are read.
    // readKeys sets it again through readTransformKey, which also reports a bad one.
    std::string name = "GameObject";
    if (j.contains("name") && j["name"].is_string()) name = j["name"].get<std::string>();
    // A name with a control character is refused (readTransformKey); messages show it escaped.
    const std::string where = joinPath(parentPath, hasControlCharacter(name) ? quoteShort(name) : name);
    GameObject* go = detail::EngineBuilding::newUnbornObject(engine_, name);
    readKeys(*go, j, where, false);
    return go;
}

// Serves plain objects and instances. Keys come in sorted order, not file order, so an instance's
// "children" and "components" are read before its "overrides", which can therefore reach what the
// same entry has just added.
void Builder::readKeys(GameObject& go, const Json& j, const std::string& where, bool instance) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "format" || k == "comment" || (instance && k == "template")) continue;
        if (readTransformKey(go, k, *it, where)) continue;
        if (instance && k == "overrides") {
            applyOverrides(go, *it, where);
        } else if (k == "components") {
            readComponents(go, *it, where);
        } else if (k == "children") {
            if (!it->is_array()) {
                error(where, "children: expected a list");
                continue;
            }
            // `where` becomes the parent path of each child, which is how messages come to show
            // "HUD/Life". A child that could not be made is left out and its siblings are still
            // read.
            for (const Json& cj : *it)
                if (GameObject* ch = buildObject(cj, where)) detail::EngineBuilding::adoptUnborn(engine_, *ch, go);
        } else {
            error(where, "unknown key '" + k + "'");
        }
    }
}

// In a template the path starts below the root, and an empty path is the root itself. In a scene
// the first part names a root, so an empty path finds nothing. The first object of a name is taken
// at each step, with no way back: if the first "HUD" has no "Life", a second "HUD" is not tried.
GameObject* Builder::lookup(const std::vector<GameObject*>& roots, bool templateScope, const std::string& path) const {
    const auto segs = splitPath(path);
    size_t i = 0;
    GameObject* g = nullptr;
    if (templateScope) {
        g = roots.empty() ? nullptr : roots.front();
    } else {
        if (segs.empty()) return nullptr;
        for (GameObject* r : roots)
            if (r->name() == segs[0]) {
                g = r;
                break;
            }
        // Part 0 has been used to pick the root.
        i = 1;
    }
    for (; g && i < segs.size(); ++i) {
        if (segs[i] == ".") continue;
        g = childByName(g, segs[i]);
    }
    return g;
}

// Goes on after a miss, so that each broken reference is reported. The result also counts errors
// from before this call: false can come back although the references were all found.
bool Builder::resolve(const std::vector<GameObject*>& roots, bool templateScope) {
    for (Pending& p : pending_) {
        GameObject* g = lookup(roots, templateScope, p.path);
        if (!g) {
            // Not sent through error, which would name the file set now instead of the one the
            // reference was read from.
            errors_.push_back(p.file + ": " + p.where + ": no object '" + p.path + "'");
            failed_ = true;
            continue;
        }
        if (p.slot) {
            *p.slot = g->ref();
        } else if (!p.bind(*g)) {
            errors_.push_back(p.file + ": " + p.where + ": object '" + p.path + "' has no " + p.typeName);
            failed_ = true;
        }
    }
    pending_.clear();
    return !failed_;
}

// Builds one template in a Builder of its own, in a fixed order: the keys of its file, the scene's
// changes to it, then its references. The caller gets a finished tree that it must adopt or
// discard, or null once the reasons are in `errors`. `prefix` is used only when the template file
// itself cannot be opened.
GameObject* buildTemplateTree(Engine& e, std::string_view path, const std::string& prefix,
                              std::vector<std::string>& errors, int depth, const TemplateOverrides* templates) {
    const Json* j = openDataFile(e, "resources", "template", path, prefix, errors);
    if (!j) return nullptr;
    const std::string file = "resources/" + std::string(path) + ".json";
    Builder b(e, file, errors, depth, templates);
    GameObject* go = b.buildObject(*j, "");
    // The scene's changes to this template come before the instance's own overrides, and
    // their references resolve inside the template.
    if (go && !b.failed() && templates) {
        const auto it = templates->byPath.find(std::string(path));
        if (it != templates->byPath.end()) {
            b.setFile(templates->file);
            b.applyOverrides(*go, *it, "templates: " + std::string(path));
            // Later messages name the template's file again. References deferred by the overrides
            // above keep the scene's file in their pending entries.
            b.setFile(file);
        }
    }
    // Skipped after an error, since a missing object would only cause further messages about
    // references to it.
    if (go && !b.failed()) b.resolve({go}, true);
    if (b.failed() || !go) {
        e.discard(go);
        return nullptr;
    }
    return go;
}

}  // namespace

GameObject* Loader::buildTemplate(std::string_view resourcePath, std::vector<std::string>& errors,
                                  const TemplateOverrides* templates) {
    // Nothing stands above this template, so it starts at depth 0 and its messages need no prefix.
    return buildTemplateTree(engine_, resourcePath, "", errors, 0, templates);
}

namespace {

/// Reads one scene file into `roots`: its own objects, or the objects of the scene it extends
/// with its overrides applied. `chain` holds the scenes being read, to refuse a cycle.
bool readScene(Engine& e, Builder& b, std::string_view sceneName, std::vector<GameObject*>& roots,
               std::vector<std::string>& errors, std::vector<std::string>& chain) {
    // When a base scene cannot be opened, the message names the scene that extends it, which is
    // the last one in `chain`.
    const std::string prefix = chain.empty() ? "" : "scenes/" + chain.back() + ".json: extends: ";
    const Json* j = openDataFile(e, "scenes", "scene", sceneName, prefix, errors);
    if (!j) return false;
    const std::string file = "scenes/" + std::string(sceneName) + ".json";
    const bool extends = j->is_object() && j->contains("extends");
    if (!j->is_object() || (!extends && (!j->contains("objects") || !(*j)["objects"].is_array()))) {
        errors.push_back(file + ": expected {\"objects\": [...]} or {\"extends\": \"Scene\", \"overrides\": {...}}");
        return false;
    }
    // Remembered instead of returned at once, so that the objects or overrides are still read and
    // their mistakes reported in the same run.
    bool badKey = false;
    for (auto it = j->begin(); it != j->end(); ++it) {
        const std::string& k = it.key();
        const bool known = k == "format" || k == "comment" || k == "templates" ||
                           (extends ? k == "extends" || k == "overrides" : k == "objects");
        if (!known) {
            errors.push_back(file + ": unknown key '" + k + "'" +
                             (extends && k == "objects" ? " (a scene that extends another only overrides it)" : ""));
            badKey = true;
        }
    }
    if (!extends) {
        b.setFile(file);
        for (const Json& oj : (*j)["objects"])
            if (GameObject* g = b.buildObject(oj, "")) roots.push_back(g);
        return !b.failed() && !badKey;
    }
    const Json& base = (*j)["extends"];
    if (!base.is_string()) {
        errors.push_back(file + ": extends: expected a scene name");
        return false;
    }
    const std::string baseName = base.get<std::string>();
    // Added before the search, so that a scene extending itself is caught at once. If A extends B
    // and B extends A, the chain is A, B when B's base is looked up, and A is found in it. The
    // size test lets a chain reach nine scenes, of which the ninth may not extend another.
    chain.emplace_back(sceneName);
    if (std::find(chain.begin(), chain.end(), baseName) != chain.end() || chain.size() > size_t(kMaxSceneDepth)) {
        errors.push_back(file + ": extends: '" + baseName + "' leads back to itself or nests too deep");
        return false;
    }
    // The base goes into the same Builder and the same `roots`, so the overrides below change its
    // objects in place, and references can cross between what the two files say.
    if (!readScene(e, b, baseName, roots, errors, chain)) return false;
    chain.pop_back();
    // The call above left the Builder naming the base's file.
    b.setFile(file);
    if (j->contains("overrides")) b.applySceneOverrides(roots, (*j)["overrides"]);
    return !b.failed() && !badKey;
}

/// The template overrides of a scene and of the scenes it extends, the scene's own winning;
/// false with a message when they are not an object of objects. A broken chain of scenes is
/// reported by readScene.
bool gatherTemplates(Engine& e, std::string_view sceneName, TemplateOverrides& out, std::vector<std::string>& errors) {
    std::vector<std::pair<std::string, const Json*>> chain;  // the scene first, then its bases
    std::string name(sceneName);
    // Counting from 0 to 8 covers the nine scenes readScene allows, and the bound also ends the
    // walk when scenes extend each other in a circle.
    for (int depth = 0; depth <= kMaxSceneDepth; ++depth) {
        const std::string file = "scenes/" + name + ".json";
        if (name.empty() || name.find("..") != std::string::npos || !e.assets().exists(file)) break;
        std::string err;
        const Json* j = e.assets().json(file, err);
        if (!j || !j->is_object()) break;
        chain.emplace_back(file, j);
        if (!j->contains("extends") || !(*j)["extends"].is_string()) break;
        name = (*j)["extends"].get<std::string>();
    }
    bool ok = true;
    // Goes from the deepest base up to the scene itself, because a later patch wins over an
    // earlier one.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Json* t = it->second->contains("templates") ? &(*it->second)["templates"] : nullptr;
        if (!t) continue;
        // Tested before merging, because merge_patch with something other than an object would
        // replace the whole set gathered so far.
        bool shaped = t->is_object();
        if (shaped)
            for (auto o = t->begin(); o != t->end(); ++o) shaped = shaped && o->is_object();
        if (!shaped) {
            errors.push_back(it->first + ": templates: expected {\"Template/path\": {\"child\": {...}}}");
            ok = false;
            continue;
        }
        // Merges key by key at each level instead of replacing whole entries. If a base sets tag
        // "a" and layer 1 on a template's child and the scene sets only tag "b" there, the result
        // is tag "b" and layer 1. A null inside the scene's entry removes what its bases set for
        // that key.
        out.byPath.merge_patch(*t);
        // The merged set carries one file name, that of the last scene patched in. Messages about
        // a change name this file even if the change came from a base.
        out.file = it->first;
    }
    return ok;
}

}  // namespace

// On success `roots` holds the scene's top objects with their references resolved. On failure each
// object in `roots` is discarded and the list is emptied, so it should be passed in empty.
bool Loader::buildScene(std::string_view sceneName, std::vector<GameObject*>& roots, std::vector<std::string>& errors,
                        TemplateOverrides* templatesOut) {
    TemplateOverrides templates;
    if (!gatherTemplates(engine_, sceneName, templates, errors)) return false;
    // The Builder keeps a pointer to `templates`, which must therefore be complete before reading
    // starts and stay in place until the last template is built.
    Builder b(engine_, "scenes/" + std::string(sceneName) + ".json", errors, 0, &templates);
    std::vector<std::string> chain;
    // References resolve in the one scope of the finished scene, after every override.
    bool ok = readScene(engine_, b, sceneName, roots, errors, chain) && b.resolve(roots, false);
    // Every changed template is built once here, so that a mistake in the changes is found at
    // load (and by --check-data) even when the scene creates that template only later.
    for (auto it = templates.byPath.begin(); ok && it != templates.byPath.end(); ++it) {
        // This tree is only a trial and is discarded at once. The full set of changes goes along,
        // so changed templates nested in this one are built in their changed form too.
        GameObject* g = buildTemplateTree(engine_, it.key(), templates.file + ": templates: ", errors, 0, &templates);
        if (g) engine_.discard(g);
        // The first failure ends the loop, and the whole scene is then refused, even if its own
        // objects were good.
        ok = g != nullptr;
    }
    if (!ok) {
        for (GameObject* r : roots) engine_.discard(r);
        roots.clear();
        return false;
    }
    // Moved out last, when neither the Builder nor the trial builds read it any more. A failed
    // load leaves the caller's copy untouched.
    if (templatesOut) *templatesOut = std::move(templates);
    return true;
}

}  // namespace gw
