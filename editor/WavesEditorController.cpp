/*
 * Lets the player compose a set of waves as a list of scene entries, each holding its own wave
 * definition. Start picks the first road and remembers where the list begins; the Next and choose
 * calls then change the kind and road that Add reads. Add and addWave both go through newEntry,
 * which numbers the entry and moves the "wavesY" anchor down for the next one. The entries are the
 * only store of the waves, so RemoveWave copies them out, clears the list and rebuilds it. The
 * anchor, index and selected must therefore stay in step.
 */
#include "editor/WavesEditorController.h"

#include <algorithm>

#include "core/names.h"
#include "core/waves.h"
#include "editor/Wave_Set_Panel.h"
#include "editor/editor_text.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace Quorlin {

namespace {
constexpr gw::Color kChosenTint{1.0f, 0.8f, 0.45f, 1.0f};  // the wave pressed last
}  // namespace

// Searches all objects of the engine and returns the first editor found, so callers in a scene
// without one must handle null.
WavesEditorController* WavesEditorController::of(gw::Engine& engine) {
    for (const gw::ObjectRef& o : engine.allObjects())
        if (auto* e = o->getComponent<WavesEditorController>()) return e;
    return nullptr;
}

// The anchor moves with each entry added, so its starting place is kept here for Clear to go back
// to.
void WavesEditorController::Start() {
    wavesY = find(names::kWavesY);
    if (wavesY) firstEntryAt = wavesY->transform.position();
    const std::vector<std::string> all = roads();
    road = all.empty() ? std::string() : all.front();
    showChoices();
}

void WavesEditorController::say(const std::string& text, bool error) {
    editor_text::say(names::componentOn<gw::Text>(*this, names::kEditorMessage), engine().persistentDataPath(), text,
                     error);
}

const std::vector<editor_choices::Kind>& WavesEditorController::kinds() {
    // A flag marks the read as done, not the list being non-empty: with no kinds found, the
    // templates are not loaded again on each call and the error is logged once.
    if (!kindsRead_) {
        kinds_ = editor_choices::kinds(engine());
        kindsRead_ = true;
        if (kinds_.empty()) gw::Log::error("wave editor: no enemy kind found under resources/Enemies/");
    }
    return kinds_;
}

// The roads come from the Wave_Set_Panel on this same object and are asked for afresh on each
// call, so they follow the chosen map. Without a panel there are none.
std::vector<std::string> WavesEditorController::roads() const {
    const auto* panel = gameObject().getComponent<Wave_Set_Panel>();
    return panel ? panel->roadsOf(panel->chosenMap()) : std::vector<std::string>();
}

// Returns a reference, hence the static empty string when `kind` is out of range. The other
// reference points into kinds_, which is filled once and then left alone.
const std::string& WavesEditorController::chosenKind() {
    static const std::string kNone;
    const auto& all = kinds();
    return kind < all.size() ? all[kind].id : kNone;
}

// `road` may still name a road of an earlier map, so it counts only while the current map has it.
std::string WavesEditorController::chosenRoad() const {
    const std::vector<std::string> all = roads();
    return std::find(all.begin(), all.end(), road) != all.end() ? road : std::string();
}

bool WavesEditorController::chooseKind(const std::string& id) {
    const auto& all = kinds();
    const auto it = std::find_if(all.begin(), all.end(), [&](const editor_choices::Kind& k) { return k.id == id; });
    if (it == all.end()) return false;
    // The position is stored, not the id; that holds because kinds_ keeps its order once read.
    kind = size_t(it - all.begin());
    showChoices();
    return true;
}

bool WavesEditorController::chooseRoad(const std::string& r) {
    const std::vector<std::string> all = roads();
    if (std::find(all.begin(), all.end(), r) == all.end()) return false;
    road = r;
    showChoices();
    return true;
}

void WavesEditorController::showChoices() {
    const auto& all = kinds();
    if (kindLabel) kindLabel->text = kind < all.size() ? all[kind].name : "-";
    const std::string r = chosenRoad();
    if (roadLabel) roadLabel->text = r.empty() ? "-" : editor_choices::roadName(r);
}

void WavesEditorController::NextKind() {
    const auto& all = kinds();
    if (all.empty()) return say("There is no enemy kind to choose.", true);
    // Wraps from the last kind to the first: with 3 kinds, 2 becomes (2 + 1) % 3 = 0.
    kind = (kind + 1) % all.size();
    showChoices();
    say("");
}

void WavesEditorController::NextRoad() {
    const std::vector<std::string> all = roads();
    if (all.empty()) return say("The chosen map has no road.", true);
    const auto it = std::find(all.begin(), all.end(), road);
    // The last road, or one this map lacks, leads to the first: of r1, r2, r3, "r2" gives "r3" and
    // "r3" gives "r1". The end test comes first because it + 1 is not valid on the end iterator.
    road = it == all.end() || it + 1 == all.end() ? all.front() : *(it + 1);
    showChoices();
    say("");
}

void WavesEditorController::mapChanged() {
    // Only a road the new map lacks is replaced. With no roads at all it becomes empty, which Add
    // then refuses.
    if (chosenRoad().empty()) {
        const std::vector<std::string> all = roads();
        road = all.empty() ? std::string() : all.front();
    }
    showChoices();
}

// Called by waves::OnMouseDown with the pressed entry's own number. Every other entry goes back to
// white, so one at most stays lit.
void WavesEditorController::waveChosen(int waveIndex) {
    selected = waveIndex;
    // The chosen entry is lit, so that the player sees which one Remove takes.
    if (gw::ObjectRef holder = find(names::kWavesPrefab))
        for (gw::GameObject* entry : holder->transform.children()) {
            const auto* w = entry->getComponent<waves>();
            gw::ObjectRef back = entry->findChild("Back");
            auto* sprite = back ? back->getComponent<gw::SpriteRenderer>() : nullptr;
            if (w && sprite) sprite->color = w->index == selected ? kChosenTint : gw::Color{1, 1, 1, 1};
        }
    say("");
}

std::string WavesEditorController::describe(const std::vector<std::string>& enemies,
                                            const std::vector<std::string>& onRoads) {
    // An empty list does not count as uniform, which also keeps v[0] and onRoads[0] within bounds.
    const auto same = [](const std::vector<std::string>& v) {
        return !v.empty() && std::all_of(v.begin(), v.end(), [&](const std::string& s) { return s == v[0]; });
    };
    if (enemies.empty()) return "no enemies";
    // The two lists may differ in length: Add passes one road for all enemies, addWave one road
    // per enemy. Five "enemy1" on "r1" read "5 x Raider, Road 1" if that kind's card says Raider;
    // a mix of seven reads "7 enemies". A kind no longer offered shows its id.
    if (same(enemies) && same(onRoads)) {
        const editor_choices::Kind* k = editor_choices::find(kinds(), enemies[0]);
        return std::to_string(enemies.size()) + " x " + (k ? k->name : enemies[0]) + ", " +
               editor_choices::roadName(onRoads[0]);
    }
    return std::to_string(enemies.size()) + (enemies.size() == 1 ? " enemy" : " enemies");
}

// Creates the entry but leaves its wave lists for the caller to fill. Number and anchor advance
// only once the entry exists, so a failed creation leaves no gap in the list.
gw::ObjectRef WavesEditorController::newEntry(const std::string& label) {
    if (!wavesY) wavesY = find(names::kWavesY);
    if (!wavesY) {
        gw::Log::error("wave editor: no entry anchor \"wavesY\" in the scene; no wave added");
        return {};
    }
    const gw::Vec3 at = wavesY->transform.position();
    gw::ObjectRef go = instantiate(names::tpl::kWaveEditorWaves, at);
    if (!go) return {};  // the engine has logged why
    // enemyContent finds the wave of a pressed row by this name, so it must keep the form "wave" +
    // number.
    go->setName("wave" + std::to_string(index));
    if (auto* w = go->getComponent<waves>()) w->index = index;
    // With the anchor at y 2 and a step of 0.5, this entry stands at 2 and the next at 1.5.
    wavesY->transform.setPosition({at.x, at.y - entryStep, at.z});
    if (gw::ObjectRef text = go->findChild(names::kLabel))
        if (auto* t = text->getComponent<gw::Text>()) t->text = std::to_string(index) + ":  " + label;
    ++index;
    if (gw::ObjectRef holder = find(names::kWavesPrefab))
        go->transform.setParent(holder, true);
    else
        gw::Log::error("wave editor: no list holder \"wavesPrefab\" in the scene; \"" + go->name() +
                       "\" stays at the top level");
    return go;
}

void WavesEditorController::Add() {
    if (!Number_Enemies) {
        gw::Log::error("wave editor: Number_Enemies must name an input field; no wave added");
        return;
    }
    // Everything is checked before anything is created, so a refused wave leaves the list as it was.
    const std::optional<int> count = editor_text::parseInt(Number_Enemies->text);
    if (!count || *count > kMaxEnemies)
        return say("The enemy count \"" + Number_Enemies->text + "\" is not a whole number up to " +
                       std::to_string(kMaxEnemies) + "; no wave added.",
                   true);
    if (chosenKind().empty() || chosenRoad().empty())
        return say("There is no enemy kind or road to choose; no wave added.", true);
    // Numbers start at 0 and have no gaps, so index is also the count of waves in the list.
    if (index >= kMaxWaves)
        return say("A set holds at most " + std::to_string(kMaxWaves) + " waves; no wave added.", true);
    // A negative number becomes 0 here; converted to size_t directly it would turn into a huge
    // count.
    const size_t n = size_t(std::max(0, *count));
    gw::ObjectRef go = newEntry(describe(std::vector<std::string>(n, chosenKind()), {chosenRoad()}));
    // newEntry has already advanced index, so the wave just added is index - 1.
    if (go && AddEnemiesDefault(go))
        say("Added wave " + std::to_string(index - 1) + ": " + describe(std::vector<std::string>(n, chosenKind()),
                                                                       {chosenRoad()}) + ".");
}

// Repeats the checks of Add because it is public and can be called on an entry by itself.
// Everything is checked before the first list is written, so false means the wave is unchanged.
bool WavesEditorController::AddEnemiesDefault(gw::ObjectRef go) {
    auto* w = go ? go->getComponent<waves>() : nullptr;
    if (!w || !Number_Enemies) {
        gw::Log::error("wave editor: AddEnemiesDefault needs a wave entry and the count field");
        return false;
    }
    const std::optional<int> parsed = editor_text::parseInt(Number_Enemies->text);
    if (!parsed || *parsed > kMaxEnemies) {
        say("The enemy count \"" + Number_Enemies->text + "\" is not a whole number up to " +
                std::to_string(kMaxEnemies) + ".",
            true);
        return false;
    }
    const editor_choices::Kind* k = editor_choices::find(kinds(), chosenKind());
    const std::string r = chosenRoad();
    if (!k || r.empty()) {
        say("There is no enemy kind or road to choose.", true);
        return false;
    }
    // Each enemy walks and lives as its kind's template says.
    const size_t count = size_t(std::max(0, *parsed));
    // The four lists are parallel: position i in each describes the same enemy, so they always get
    // the same length.
    w->enemyList.assign(count, k->id);
    w->speedList.assign(count, k->speed);
    w->lifeList.assign(count, k->life);
    w->pathList.assign(count, r);
    return true;
}

// Copies the waves in the order of the holder's children. An entry already being destroyed may
// still be among them and is left out.
std::vector<wave_set::Wave> WavesEditorController::composedWaves() const {
    std::vector<wave_set::Wave> out;
    if (gw::ObjectRef holder = find(names::kWavesPrefab))
        for (gw::GameObject* child : holder->transform.children())
            if (const waves* w = child->getComponent<waves>(); w && !child->destroying())
                out.push_back({w->delay, w->enemyList, w->speedList, w->lifeList, w->pathList});
    return out;
}

void WavesEditorController::RemoveWave() {
    std::vector<wave_set::Wave> all = composedWaves();
    // selected is a wave number used as a position in the list, which works because entries are
    // numbered in the order they are added.
    if (selected < 0 || size_t(selected) >= all.size())
        return say(all.empty() ? "There is no wave to remove." : "Press a wave in the list first, then Remove.", true);
    // Kept in a local because Clear resets selected to -1, and the message still needs the number.
    const int gone = selected;
    all.erase(all.begin() + gone);
    // The copies in `all` must be taken before this, since the entries holding the waves go away.
    // Rebuilding renumbers the rest: of waves 0, 1, 2 with 1 removed, the old 2 becomes 1.
    Clear();
    for (const wave_set::Wave& w : all) addWave(w);
    say("Removed wave " + std::to_string(gone) + "; " + std::to_string(all.size()) +
        (all.size() == 1 ? " wave" : " waves") + " left.");
}

void WavesEditorController::ClearWaves() {
    Clear();
    say("The list is empty.");
}

// Says nothing on the message line, so that RemoveWave can use it as a step; ClearWaves is the
// variant that reports.
void WavesEditorController::Clear() {
    // Renamed as they go, so that a look-up by name in this frame finds the new entries only.
    for (const gw::ObjectRef& row : engine().findGameObjectsWithTag(names::kEnemyTag)) {
        row->setName("");
        destroy(row);
    }
    if (gw::ObjectRef holder = find(names::kWavesPrefab))
        for (gw::GameObject* entry : holder->transform.children()) {
            entry->setName("");
            destroy(entry->ref());
        }
    if (!wavesY) wavesY = find(names::kWavesY);
    // Without this, a rebuilt list would start below the place where the old one ended.
    if (wavesY) wavesY->transform.setPosition(firstEntryAt);
    index = 0;
    selected = -1;
}

// Takes the lists as they come, without comparing their lengths or checking kMaxWaves. Returns
// null when no entry could be created.
gw::ObjectRef WavesEditorController::addWave(const wave_set::Wave& wave) {
    gw::ObjectRef go = newEntry(describe(wave.enemyList, wave.pathList));
    if (auto* w = go ? go->getComponent<waves>() : nullptr) {
        w->delay = wave.delay;
        w->enemyList = wave.enemyList;
        w->speedList = wave.speedList;
        w->lifeList = wave.lifeList;
        w->pathList = wave.pathList;
    }
    return go;
}

// Only y changes; a positive dy moves the view up.
void WavesEditorController::moveCamera(float dy) {
    gw::Camera* cam = engine().mainCamera();
    if (!cam) {
        gw::Log::error("errr");
        return;
    }
    const gw::Vec3 p = cam->transform().position();
    cam->transform().setPosition({p.x, p.y + dy, p.z});
    say("");
}

void WavesEditorController::MoveCameraUp() { moveCamera(scrollStep); }
void WavesEditorController::MoveCameraDown() { moveCamera(-scrollStep); }

}  // namespace Quorlin

// rowStep and rowsTop are not used by this class itself: waves::show and waves::Resetlist read
// them through of() to place the enemy rows.
GW_COMPONENT(Quorlin::WavesEditorController, GW_FIELDS(Number_Enemies, kindLabel, roadLabel, entryStep, rowStep, rowsTop, scrollStep),
             GW_METHODS(Add, NextKind, NextRoad, RemoveWave, ClearWaves, MoveCameraUp, MoveCameraDown))
