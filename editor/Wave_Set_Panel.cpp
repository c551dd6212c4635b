/*
 * Turns the wave entries in the scene into a set, and a set back into entries, with one group of
 * checks guarding both directions. Play and Save start from composed(), test the result against
 * checks() and only then load a scene or write a file. Load goes the other way: it reads, parses
 * and checks the file before it touches the list. The roads of each map come from its scene data
 * and are cached in `roads_`, which the const methods fill on demand.
 */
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
#include "editor/editor_choices.h"
#include "editor/editor_text.h"

namespace Quorlin {

void Wave_Set_Panel::Start() { showMap(); }

// Returns nothing, so the actions can write `return say(...)` to report an outcome and stop in one
// step.
void Wave_Set_Panel::say(const std::string& text, bool error) {
    editor_text::say(message.get(), engine().persistentDataPath(), text, error);
}

std::string Wave_Set_Panel::chosenMap() const {
    // An index outside the list is pulled to its nearest end: with three maps, 7 picks the last.
    // The empty list is handled first because clamping to an upper bound of -1 would be invalid.
    return maps.empty() ? std::string() : maps[size_t(std::clamp(map, 0, int(maps.size()) - 1))];
}

// The returned reference stays valid while other maps are added, since std::map does not move its
// elements. Play and unsaveable rely on this when they hold it across a call to checks().
const std::vector<std::string>& Wave_Set_Panel::roadsOf(const std::string& m) const {
    const auto it = roads_.find(m);
    if (it != roads_.end()) return it->second;
    // The entry is made before anything is read, so a map that is unknown or has no readable scene
    // is remembered as having no roads and is not tried again.
    std::vector<std::string>& roads = roads_[m];
    if (std::find(maps.begin(), maps.end(), m) == maps.end()) return roads;
    gw::Assets& assets = engine().assets();
    // Also handed to roadsOfScene, so that it can read further scenes by name. Missing text and
    // invalid JSON both give an empty result.
    const wave_set::SceneReader readScene = [&assets](const std::string& name) -> std::optional<gw::Json> {
        const std::optional<std::string> text = assets.readText("scenes/" + name + ".json");
        std::string err;
        return text ? gw::parseJson(*text, err) : std::nullopt;
    };
    if (const std::optional<gw::Json> scene = readScene(m)) roads = wave_set::roadsOfScene(*scene, readScene);
    if (roads.empty()) gw::Log::error("wave editor: the map " + m + " has no road (scenes/" + m + ".json)");
    return roads;
}

void Wave_Set_Panel::showMap() {
    if (maps.empty()) return;
    // The clamped value is stored back, so an index out of range in the scene data is corrected at
    // start.
    map = std::clamp(map, 0, int(maps.size()) - 1);
    if (mapLabel) mapLabel->text = editor_choices::mapName(maps[size_t(map)]);
    if (WavesEditorController* ed = editor()) ed->mapChanged();
}

void Wave_Set_Panel::NextMap() {
    if (maps.empty()) return say("No map to choose.", true);
    // Wraps round: with three maps, 2 is followed by 0.
    map = (map + 1) % int(maps.size());
    showMap();
    say("", false);
}

WavesEditorController* Wave_Set_Panel::editor() const { return WavesEditorController::of(engine()); }

wave_set::Set Wave_Set_Panel::composed() const {
    wave_set::Set set;
    set.map = chosenMap();
    gw::ObjectRef holder = find(names::kWavesPrefab);
    if (!holder) return set;
    for (gw::GameObject* child : holder->transform.children()) {
        const waves* w = child->getComponent<waves>();
        // A removed wave can still be among the children while it is being destroyed; without this
        // test it would be saved or played once more.
        if (!w || child->destroying()) continue;
        set.waves.push_back({w->delay, w->enemyList, w->speedList, w->lifeList, w->pathList});
    }
    return set;
}

wave_set::Checks Wave_Set_Panel::checks() const {
    wave_set::Checks c;
    c.maps = maps;
    // A set may hold the kinds the editor offers, nothing else: a template that is no enemy
    // (the sorcerer's rune mark) is no kind either.
    std::vector<std::string> kinds;
    if (WavesEditorController* ed = editor())
        for (const editor_choices::Kind& k : ed->kinds()) kinds.push_back(k.id);
    else
        for (const editor_choices::Kind& k : editor_choices::kinds(engine())) kinds.push_back(k.id);
    // The kinds are copied into this check, while the road check below keeps `this`, so the
    // returned checks must not outlive the panel.
    c.kindExists = [kinds](const std::string& kind) {
        return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    // Reads the roads of all maps now, so that the road check finds the listed ones in the cache.
    for (const std::string& m : maps) roadsOf(m);
    c.roadExists = [this](const std::string& m, const std::string& road) {
        const std::vector<std::string>& roads = roadsOf(m);
        // A binary search needs sorted names, so this relies on roadsOfScene returning them in
        // ascending order.
        return std::binary_search(roads.begin(), roads.end(), road);
    };
    return c;
}

std::string Wave_Set_Panel::unsaveable(const wave_set::Set& set, std::string& text) const {
    // Said as the player sees the list, before the file's own checks name a key.
    const std::vector<std::string>& roads = roadsOf(set.map);
    // Waves are counted from 0 in the message, so the first entry is "Wave 0".
    for (size_t i = 0; i < set.waves.size(); ++i)
        for (const std::string& road : set.waves[i].pathList)
            if (!std::binary_search(roads.begin(), roads.end(), road))
                return "Wave " + std::to_string(i) + " walks " + editor_choices::roadName(road) + ", which " +
                       editor_choices::mapName(set.map) + " has not: choose its map again or remove the wave.";
    // `text` is filled before the remaining checks, so the caller may write it only when the
    // returned reason is empty.
    text = gw::dumpJson(wave_set::toJson(set), 1) + "\n";
    if (text.size() > wave_set::kMaxFileBytes)
        return "The set is too large to keep (" + std::to_string(text.size() / 1024) + " KiB, at most " +
               std::to_string(wave_set::kMaxFileBytes / 1024) + " KiB): remove some waves or enemies.";
    // What is written must read back: the same checks as Load.
    std::string err;
    const std::optional<gw::Json> back = gw::parseJson(text, err);
    if (!back) return "The set could not be written as JSON (" + err + ").";
    wave_set::Set checked;
    // `checked` is thrown away; only the fault text matters, and it is empty when the set reads
    // back.
    return wave_set::fromJson(*back, "being saved", checks(), checked);
}

void Wave_Set_Panel::Play() {
    const wave_set::Set set = composed();
    if (set.map.empty()) return say("No map to play on.", true);
    // An empty list is reported as a hint, not as an error.
    if (set.waves.empty()) return say("Add a wave before playing.", false);
    // The composed waves pass the same checks as a loaded set, so that a typo in a kind or a
    // road is named here instead of silently skipping enemies in the level.
    const std::vector<std::string>& roads = roadsOf(set.map);
    for (size_t i = 0; i < set.waves.size(); ++i)
        for (const std::string& road : set.waves[i].pathList)
            if (!std::binary_search(roads.begin(), roads.end(), road))
                return say("Wave " + std::to_string(i) + " walks " + editor_choices::roadName(road) + ", which " +
                               editor_choices::mapName(set.map) + " has not: choose its map again or remove the wave.",
                           true);
    wave_set::Set checked;
    const std::string fault = wave_set::fromJson(wave_set::toJson(set), "being played", checks(), checked);
    if (!fault.empty()) return say(fault, true);
    // The checks above use the desktop name; the prefix is added only to the scene that is loaded,
    // so a map "A" opens "Phone_A" on Android while `set.map` stays "A".
    const std::string scene = engine().platform() == gw::Platform::Android ? "Phone_" + set.map : set.map;
    say("Playing " + std::to_string(set.waves.size()) + (set.waves.size() == 1 ? " wave" : " waves") + " on " +
            editor_choices::mapName(set.map) + "...",
        false);
    engine().loadScene(scene, gw::Json{{"waves", wave_set::toJson(set)}});
}

void Wave_Set_Panel::Save() {
    const std::string name = setName ? setName->text : std::string();
    if (const std::string bad = wave_set::checkName(name); !bad.empty()) return say(bad, true);
    const wave_set::Set set = composed();
    std::string text;
    // Nothing is written until the set has passed, so a refused save leaves an existing file of
    // that name alone.
    if (const std::string why = unsaveable(set, text); !why.empty())
        return say("Not saved: " + why, true);
    const std::string file = wave_set::fileOf(engine().persistentDataPath(), name);
    std::string err;
    if (!gw::writeFileAtomic(file, text, &err)) return say("Could not save \"" + name + "\": " + err, true);
    say("Saved \"" + name + "\" (" + std::to_string(set.waves.size()) + (set.waves.size() == 1 ? " wave" : " waves") +
            ").",
        false);
}

void Wave_Set_Panel::Load() {
    const std::string name = setName ? setName->text : std::string();
    if (const std::string bad = wave_set::checkName(name); !bad.empty()) return say(bad, true);
    const std::string file = wave_set::fileOf(engine().persistentDataPath(), name);
    const gw::FileRead read = gw::readFile(file, gw::limits::kMaxWaveSetFileBytes);
    // A missing file is told apart from one that is too large or unreadable, so the player learns
    // whether the name or the file is the problem.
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
    // Everything that can refuse the set comes before this line, the search for the editor
    // included. From here on the old list is gone.
    ed->Clear();
    for (const wave_set::Wave& w : set.waves) ed->addWave(w);
    // Should the name not be in `maps`, the distance equals the list's size and showMap pulls it
    // back to the last map. showMap runs after the waves are added, so the editor hears of the map
    // change with the loaded list in place.
    map = int(std::find(maps.begin(), maps.end(), set.map) - maps.begin());
    showMap();
    say("Loaded \"" + name + "\" (" + std::to_string(set.waves.size()) + (set.waves.size() == 1 ? " wave" : " waves") +
            ") for " + editor_choices::mapName(set.map) + ".",
        false);
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Wave_Set_Panel, GW_FIELDS(maps, map, mapLabel, setName, message),
             GW_METHODS(NextMap, Play, Save, Load))
