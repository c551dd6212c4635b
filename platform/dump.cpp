/*
 * Turns live engine state into JSON. dumpScene walks the engine's registered objects, passes each
 * one whose handle still resolves to dumpObject, then adds sound play counts and log lines.
 * dumpObject writes the object and its transform, then one entry per component, in component
 * order. An entry is filled in three steps: type and enabled flag, reflected fields, and last the
 * component's own dumpState.
 */
#include "platform/dump.h"

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace gw {

namespace {
nlohmann::json vec(Vec3 v) { return nlohmann::json::array({v.x, v.y, v.z}); }
}  // namespace

nlohmann::json dumpObject(const Engine& engine, const GameObject& go) {
    nlohmann::json o;
    o["name"] = go.name();
    o["path"] = go.path();
    o["tag"] = go.tag();
    o["layer"] = engine.layerName(go.layer());
    o["active"] = go.activeSelf();
    o["activeInHierarchy"] = go.activeInHierarchy();
    // A root object gets an explicit null, so the key is present either way.
    o["parent"] = go.transform.parent() ? nlohmann::json(go.transform.parent()->path()) : nlohmann::json(nullptr);
    o["position"] = vec(go.transform.position());
    o["localPosition"] = vec(go.transform.localPosition());
    o["localScale"] = vec(go.transform.localScale());
    o["rotation"] = go.transform.localRotation();
    nlohmann::json comps = nlohmann::json::array();
    for (const auto& c : go.components()) {
        nlohmann::json e;
        e["type"] = c->typeInfo().name;
        e["enabled"] = c->enabled();
        // A field named like the entry's own keys is written "field:type", as data writes it.
        for (const auto& f : c->typeInfo().fields)
            e[f.name == "type" || f.name == "enabled" ? "field:" + f.name : f.name] = f.write(*c);
        // Runs last on the same entry, so a key it sets again replaces the reflected field's
        // value.
        c->dumpState(e);
        comps.push_back(std::move(e));
    }
    o["components"] = std::move(comps);
    return o;
}

nlohmann::json dumpScene(const Engine& engine) {
    nlohmann::json d;
    d["scene"] = engine.sceneName();
    d["frame"] = engine.frameCount();
    d["time"] = engine.time().time();
    nlohmann::json objs = nlohmann::json::array();
    for (const ObjectRef& r : engine.allObjects())
        if (const GameObject* g = r.get()) objs.push_back(dumpObject(engine, *g));
    d["objects"] = std::move(objs);
    // Without an Audio system this stays an empty object, not null.
    nlohmann::json sounds = nlohmann::json::object();
    if (const Audio* a = engine.system<Audio>())
        for (const auto& [name, n] : a->playCounts()) sounds[name] = n;
    d["sounds"] = std::move(sounds);
    nlohmann::json log = nlohmann::json::array();
    for (const LogLine& l : Log::lines()) log.push_back(std::string(Log::levelName(l.level)) + ": " + l.text);
    d["log"] = std::move(log);
    return d;
}

}  // namespace gw
