#include "editor/Wave_Set_Panel.h"

#include <algorithm>
#include <map>
#include <memory>

#include "core/names.h"
#include "core/waves.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/text_checks.h"
#include "platform/reflect.h"
#include "editor/WavesEditorController.h"

namespace Quorlin {

void Wave_Set_Panel::Start() { showMap(); }

namespace {
// About two lines of the panel's message at its size: a longer message is cut, not dropped.
constexpr size_t kShownMessageBytes = 200;
}  // namespace

void Wave_Set_Panel::say(const std::string& text, bool error) {
    // The log keeps the whole line; the panel shows what fits on it, and never nothing.
    if (message) message->text = gw::cutToFit(text, kShownMessageBytes);
    if (error) gw::Log::error("wave editor: " + text);
}

void Wave_Set_Panel::showMap() {
    if (maps.empty()) return;
    map = std::clamp(map, 0, int(maps.size()) - 1);
    if (mapLabel) mapLabel->text = maps[size_t(map)];
}

void Wave_Set_Panel::NextMap() {
    if (maps.empty()) return;
    map = (map + 1) % int(maps.size());
    showMap();
}

WavesEditorController* Wave_Set_Panel::editor() const {
    for (const gw::ObjectRef& o : engine().allObjects())
        if (auto* e = o->getComponent<WavesEditorController>()) return e;
    return nullptr;
}

wave_set::Set Wave_Set_Panel::composed() const {
    wave_set::Set set;
    if (!maps.empty()) set.map = maps[size_t(std::clamp(map, 0, int(maps.size()) - 1))];
    gw::ObjectRef holder = find(names::kWavesPrefab);
    if (!holder) return set;
    for (gw::GameObject* child : holder->transform.children()) {
        const waves* w = child->getComponent<waves>();
        if (!w || child->destroying()) continue;
        set.waves.push_back({w->delay, w->enemyList, w->speedList, w->lifeList, w->pathList});
    }
    return set;
}

wave_set::Checks Wave_Set_Panel::checks() const {
    wave_set::Checks c;
    c.maps = maps;
    gw::Assets& assets = engine().assets();
    c.kindExists = [&assets](const std::string& kind) {
        return !kind.empty() && kind.find('/') == std::string::npos && kind.find("..") == std::string::npos &&
               !gw::hasControlCharacter(kind) && assets.exists("resources/Enemies/" + kind + ".json");
    };
    // Each map's roads are read once from its scene data, not once per enemy of a set.
    auto roads = std::make_shared<std::map<std::string, std::vector<std::string>>>();
    const wave_set::SceneReader readScene = [&assets](const std::string& name) -> std::optional<gw::Json> {
        const std::optional<std::string> text = assets.readText("scenes/" + name + ".json");
        std::string err;
        return text ? gw::parseJson(*text, err) : std::nullopt;
    };
    for (const std::string& m : maps) {
        const std::optional<gw::Json> scene = readScene(m);
        (*roads)[m] = scene ? wave_set::roadsOfScene(*scene, readScene) : std::vector<std::string>();
    }
    c.roadExists = [roads](const std::string& map, const std::string& road) {
        const auto it = roads->find(map);
        return it != roads->end() && std::binary_search(it->second.begin(), it->second.end(), road);
    };
    return c;
}

void Wave_Set_Panel::Play() {
    const wave_set::Set set = composed();
    if (set.map.empty()) return say("No map to play on.", true);
    if (set.waves.empty()) return say("Add a wave before playing.", false);
    // The composed waves pass the same checks as a loaded set, so that a typo in a kind or a
    // road is named here instead of silently skipping enemies in the level.
    wave_set::Set checked;
    const std::string fault = wave_set::fromJson(wave_set::toJson(set), "being played", checks(), checked);
    if (!fault.empty()) return say(fault, true);
    const std::string scene = engine().platform() == gw::Platform::Android ? "Phone_" + set.map : set.map;
    say("Playing " + std::to_string(set.waves.size()) + " waves on " + set.map + "...", false);
    engine().loadScene(scene, gw::Json{{"waves", wave_set::toJson(set)}});
}

void Wave_Set_Panel::Save() {
    const std::string name = setName ? setName->text : std::string();
    if (const std::string bad = wave_set::checkName(name); !bad.empty()) return say(bad, true);
    const wave_set::Set set = composed();
    const std::string file = wave_set::fileOf(engine().persistentDataPath(), name);
    std::string err;
    if (!gw::writeFileAtomic(file, gw::dumpJson(wave_set::toJson(set), 1) + "\n", &err))
        return say("Could not save \"" + name + "\": " + err, true);
    say("Saved \"" + name + "\" (" + std::to_string(set.waves.size()) + " waves).", false);
}

void Wave_Set_Panel::Load() {
    const std::string name = setName ? setName->text : std::string();
    if (const std::string bad = wave_set::checkName(name); !bad.empty()) return say(bad, true);
    const std::string file = wave_set::fileOf(engine().persistentDataPath(), name);
    const gw::FileRead read = gw::readFile(file, gw::limits::kMaxWaveSetFileBytes);
    if (read.status == gw::FileRead::Status::Missing) return say("There is no wave set \"" + name + "\".", true);
    const std::string source = "\"" + name + "\" (" + file + ")";
    if (read.status == gw::FileRead::Status::TooLarge)
        return say("wave set " + source + " is too large (at most " + std::to_string(wave_set::kMaxFileBytes) +
                       " bytes); nothing was loaded",
                   true);
    if (read.status != gw::FileRead::Status::Ok)
        return say("Could not read \"" + name + "\": " + read.error + "; nothing was loaded", true);
    std::string err;
    const std::optional<gw::Json> j = gw::parseJson(read.bytes, err);
    if (!j) return say("wave set " + source + ": not valid JSON (" + err + "); nothing was loaded", true);
    wave_set::Set set;
    if (const std::string fault = wave_set::fromJson(*j, source, checks(), set); !fault.empty())
        return say(fault + "; nothing was loaded", true);
    WavesEditorController* ed = editor();
    if (!ed) return say("no wave editor in the scene; nothing was loaded", true);
    ed->Clear();
    for (const wave_set::Wave& w : set.waves) ed->addWave(w);
    map = int(std::find(maps.begin(), maps.end(), set.map) - maps.begin());
    showMap();
    say("Loaded \"" + name + "\" (" + std::to_string(set.waves.size()) + " waves) for " + set.map + ".", false);
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Wave_Set_Panel, GW_FIELDS(maps, map, mapLabel, setName, message),
             GW_METHODS(NextMap, Play, Save, Load))
