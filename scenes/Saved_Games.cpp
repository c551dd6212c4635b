/*
 * Saves a level at each wave launch and rebuilds it from that save. A launch sets launched_,
 * render() then writes what capture() gathers, and keep() writes that snapshot again when the
 * level is left, the screen is lost or the saver is destroyed. In a main menu sceneLoaded() offers
 * the stored save; resume() goes to its scene, where processInput() runs restore() and, on its
 * next call, finishRestore(). A level won or lost drops the save.
 */
#include "scenes/Saved_Games.h"

#include <cmath>

#include "core/label_int.h"
#include "core/level_events.h"
#include "core/master.h"
#include "core/names.h"
#include "enemies/Enemies_Controller.h"
#include "enemies/PathFollower.h"
#include "level/Master_Instance.h"
#include "level/difficulty.h"
#include "level/saved_game.h"
#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "tower_ui/Buttons_Clicked.h"
#include "tower_ui/MiniKt_Button.h"
#include "tower_ui/Onclick_CP.h"
#include "towers/knights/KT_Controller.h"
#include "towers/knights/MiniKT_Controller.h"
#include "towers/ranged/AT_Controller.h"
#include "towers/ranged/MT_Controller.h"
#include "towers/ranged/Trap_Controller.h"
#include "waves/Waves_Creator_Controller.h"

namespace Quorlin {

namespace {

using Json = nlohmann::json;

constexpr char kContinueTemplate[] = "HUD/Continue";

// What a tower's upgrades change, by component: written at a launch and set again on resume.
// Only settings go here; flags of work in progress (a shot pending) would stall a rebuilt tower.
const struct {
    const char* type;
    std::initializer_list<const char*> fields;
} kUpgradeFields[] = {
    {"AT_Controller", {"s_timer", "accuracy_mode", "Damage_", "fire"}},
    {"MT_Controller", {"s_timer", "Damage_", "fire", "ice", "trap"}},
    {"KT_Controller", {"damage", "life", "shield"}},
};

Json vec(gw::Vec3 v) { return Json::array({v.x, v.y, v.z}); }

// Readers that take a default for a missing key or a value of the wrong kind: a save is checked
// as a whole when it is read, but a later build's keys may be absent from an older one.
float num(const Json& j, const char* key, float fallback) {
    float v = 0;
    return j.is_object() && j.contains(key) && gw::jsonFloat(j[key], v) ? v : fallback;
}
int integer(const Json& j, const char* key, int fallback) {
    int64_t v = 0;
    // The bounds are those of a 32-bit int, so the cast cannot change the value; a number outside
    // them gives the fallback.
    return j.is_object() && j.contains(key) && gw::jsonInteger(j[key], -2147483647LL - 1, 2147483647LL, v) ? int(v)
                                                                                                          : fallback;
}
bool boolean(const Json& j, const char* key, bool fallback) {
    return j.is_object() && j.contains(key) && j[key].is_boolean() ? j[key].get<bool>() : fallback;
}
std::string text(const Json& j, const char* key) {
    return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}
// Anything but an array of three numbers gives the zero vector, never a half-filled one.
gw::Vec3 vecOf(const Json& j) {
    gw::Vec3 v{};
    if (!j.is_array() || j.size() != 3) return v;
    float* out[] = {&v.x, &v.y, &v.z};
    for (size_t i = 0; i < 3; ++i)
        if (!gw::jsonFloat(j[i], *out[i])) return {};
    return v;
}
const Json& list(const Json& j, const char* key) {
    // Static because the function returns a reference: a local array would be gone before the
    // caller could loop over it.
    static const Json empty = Json::array();
    return j.is_object() && j.contains(key) && j[key].is_array() ? j[key] : empty;
}
// Compares x and y within 0.001 and leaves out z, so objects at different depths can match.
bool near(gw::Vec3 a, gw::Vec3 b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; }

// The first component found decides, and null means that the object is no tower. The kind also
// leads restore() to the template: "AT" gives "AT/AT0".
const char* towerKind(const gw::GameObject& go) {
    if (go.getComponent<AT_Controller>()) return "AT";
    if (go.getComponent<MT_Controller>()) return "MT";
    if (go.getComponent<KT_Controller>()) return "KT";
    return nullptr;
}

/// The road an enemy walks: its first waypoint's name (road + "0") without the 0, or the end
/// point's (road + "End") without its suffix for a road of no numbered points.
std::string roadOf(const PathFollower& walk) {
    if (walk.path.empty() || !walk.path.front()) return {};
    std::string name = walk.path.front()->name();
    const std::string end = names::kRoadEndSuffix;
    if (name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0)
        return name.substr(0, name.size() - end.size());
    // "Left0" gives "Left". A name without the final 0, or "0" alone, gives an empty road, and
    // capture() leaves out an enemy that has none.
    return name.size() > 1 && name.back() == '0' ? name.substr(0, name.size() - 1) : std::string();
}

// Either pointer is null when the scene lacks the instance point or that component, so both must
// be tested before use.
struct Level {
    Master_Instance* master = nullptr;
    Waves_Creator_Controller* playback = nullptr;
};
Level levelOf(gw::Engine& engine) {
    Level l;
    if (gw::ObjectRef point = engine.find(names::kInstancePoint)) {
        l.master = point->getComponent<Master_Instance>();
        l.playback = point->getComponent<Waves_Creator_Controller>();
    }
    return l;
}

// Null when the object is missing or has no text; callers test for it.
gw::Text* label(gw::Engine& engine, const char* name) {
    gw::ObjectRef o = engine.find(name);
    return o ? o->getComponent<gw::Text>() : nullptr;
}

// The level's events reach the engine's saver (one listener for the whole run).
const bool kListening = gw::Events::listenAlways<events::WaveLaunched>([](gw::Engine& engine, const events::WaveLaunched&) {
    // The saver is looked up through the engine that raised the event, and an engine without one
    // is passed over.
    if (Saved_Games* saves = Saved_Games::of(engine)) saves->waveLaunched();
}) && gw::Events::listenAlways<events::LevelEnded>([](gw::Engine& engine, const events::LevelEnded&) {
    if (Saved_Games* saves = Saved_Games::of(engine)) saves->levelEnded();
});

}  // namespace

// Using the constant here keeps it from being reported as unused; the listeners were registered
// when it was initialised.
Saved_Games::Saved_Games(gw::Engine& engine) : engine_(engine) { (void)kListening; }

// Only marks the launch, since the snapshot has to wait for render(). restoring_ shuts out the
// launch that restore() makes itself, whose save is already at hand.
void Saved_Games::waveLaunched() {
    if (inLevel_ && !restoring_) launched_ = true;
}

void Saved_Games::levelEnded() {
    // A second end of the same level does nothing. over_ also stops render() and keep(), which
    // could otherwise write the dropped save back.
    if (!inLevel_ || over_) return;
    over_ = true;  // won or lost: nothing is left to resume
    launched_ = false;
    last_.reset();
    saved_game::drop(engine_);
}

Saved_Games::~Saved_Games() { keep(); }

std::string Saved_Games::offeredTitle() const {
    return offered_ ? saved_game::title(saved_game::summaryOf(*offered_)) : std::string();
}

bool Saved_Games::resume() {
    if (!offered_) return false;
    // The level reads the difficulty as it loads: the saved one, whatever the menu shows now.
    if (const std::string id = text(*offered_, "difficulty"); !id.empty()) difficulty::choose(engine_.settings(), id);
    // Kept apart from offered_, which sceneLoaded() clears before restore() can use it. It is
    // copied, not moved, because the next line still reads the scene from offered_.
    resume_ = offered_;
    engine_.loadScene((*offered_)["scene"].get<std::string>());
    return true;
}

void Saved_Games::dropOffered() {
    if (!offered_) return;
    saved_game::drop(engine_);
    offered_.reset();
}

void Saved_Games::sceneLoaded(gw::Engine& engine) {
    offered_.reset();
    const Level level = levelOf(engine);
    // A level from the wave editor plays waves handed to it: those are not the level's own.
    inLevel_ = level.master && level.playback && engine.handover().is_null();
    over_ = launched_ = restoring_ = false;
    last_.reset();
    restoreStep_ = 0;
    levelStart_ = engine.time().time();
    if (inLevel_) {
        // The save is applied only in its own scene. If another scene has loaded, restoreStep_
        // stays 0 and the last line of this method drops the save.
        if (resume_ && (*resume_)["scene"] == engine.sceneName()) restoreStep_ = 1;
    } else {
        // The main menus offer a save that can be resumed: its "Continue" exists only then, so
        // that a menu without a save is the menu it always was.
        if (engine.sceneName() == "MainMenu" || engine.sceneName() == "MainMenuPhone") {
            offered_ = saved_game::load(engine);
            if (offered_)
                if (gw::ObjectRef button = engine.instantiate(kContinueTemplate, {0, 0, 0})) button->setName(names::kContinue);
        }
    }
    if (!restoreStep_) resume_.reset();
}

void Saved_Games::sceneUnloading(gw::Engine&) {
    // Must come before inLevel_ is cleared, or keep() would write nothing.
    keep();
    inLevel_ = false;
}

// Writes the snapshot of the last launch, not the present state: money earned or lives lost since
// then are not in it. Without a launch in this level, and without a resumed save, last_ is empty
// and nothing is written.
void Saved_Games::keep() {
    if (inLevel_ && !over_ && last_) saved_game::write(engine_, *last_);
}

void Saved_Games::processInput(gw::Engine& engine) {
    if (!inLevel_) return;
    // Step 2 is tested before step 1, so the two never run in one call. The rebuilt objects get
    // the time between two calls to set themselves up, which finishRestore() relies on.
    if (restoreStep_ == 2) {
        finishRestore();
        restoreStep_ = 0;
    }
    if (restoreStep_ == 1) {
        restore(*resume_);
        // Moved only after restore() has read it. From here on finishRestore() and keep() work
        // from last_, so leaving before the next launch still keeps this save.
        last_ = std::move(resume_);
        resume_.reset();
        restoreStep_ = 2;
    }
    if (engine.input().screenLost()) keep();
}

void Saved_Games::render(gw::Engine&) {
    // The save of a launch is taken at the end of its frame, once the launch is complete
    // (an early call has paid its bonus too).
    if (!launched_ || !inLevel_ || over_) return;
    // Cleared before the capture, so that a capture or write that fails is not tried again every
    // frame.
    launched_ = false;
    Json save = capture();
    if (save.is_null()) return;
    // last_ changes only after a successful write; otherwise keep() goes on with the older
    // snapshot.
    if (saved_game::write(engine_, save)) last_ = std::move(save);
}

// Goes over the scene's objects twice: the first pass gathers towers, enemies, traps and posts,
// the second looks for each trap's parent among the towers found. Returns null when the scene has
// no complete level, and render() then writes nothing.
Json Saved_Games::capture() {
    const Level level = levelOf(engine_);
    if (!level.master || !level.playback) return nullptr;
    Json s;
    s["format"] = saved_game::kFormat;
    s["build"] = saved_game::buildId();
    s["scene"] = engine_.sceneName();
    const int total = level.playback->waveTotal();
    const int next = level.playback->nextWaveIndex();  // the launched wave was next + 1
    s["waves"] = total;
    // Wave indexes count down while the wave number counts up: with 10 waves and next = 7, the
    // launched index is 8 and the wave number is 10 - 8 = 2.
    s["wave"] = total - (next + 1);
    s["launchIndex"] = next + 1;
    s["time"] = engine_.time().time() - levelStart_;
    s["frame"] = engine_.frameCount();
    s["money"] = level.master->countMoney();
    const gw::Text* lives = label(engine_, names::kLife);
    // The lives are read from the label on screen, and restore() writes them back there. A missing
    // label or one that is no number is saved as 0.
    s["lives"] = lives ? parseLabelInt(lives->text).value_or(0) : 0;
    s["enemiesMade"] = level.master->enemiesMade();
    s["random"] = engine_.random().state();
    s["difficulty"] = difficulty::current(engine_).id;  // the level goes on at the difficulty it began at

    Json towers = Json::array(), enemies = Json::array(), traps = Json::array(), posts = Json::array();
    std::vector<const gw::GameObject*> towerObjects;
    for (const gw::ObjectRef& ref : engine_.allObjects()) {
        const gw::GameObject& go = *ref;
        if (go.destroying()) continue;
        // Only an object without a parent is saved as a tower.
        if (const char* kind = towerKind(go); kind && !go.transform.parent()) {
            Json t{{"kind", kind}, {"position", vec(go.transform.position())}};
            if (const auto* record = go.getComponent<Buttons_Clicked>()) t["upgrades"] = record->buttons;
            if (const auto* sprite = go.getComponent<gw::SpriteRenderer>()) t["sprite"] = sprite->sprite.path;
            Json fields = Json::object();
            // Copies the listed fields of those components that the tower has, under the
            // component's name, as in fields["AT_Controller"]["Damage_"]. restore() sets them by
            // the same names.
            for (const auto& [type, names] : kUpgradeFields)
                if (const gw::Component* c = go.getComponent(type))
                    for (const char* f : names) fields[type][f] = gw::getField(*c, f);
            t["fields"] = fields;
            if (gw::ObjectRef flag = master::getChildFrom(names::kFlag, ref)) t["flag"] = vec(flag->transform.position());
            towers.push_back(std::move(t));
            towerObjects.push_back(&go);
        }
        // A tower being built counts as built: it is paid for.
        if (const auto* build = go.getComponent<Onclick_CP>(); build && build->isScheduled("onDestroy") && build->parent_) {
            const gw::Vec3 p = build->parent_->transform.position();
            // The position is kTowerAbove over the site, and restore() takes the same amount off
            // to find the site it must remove. The object's own name serves as the kind, so it has
            // to match a template as "AT" does.
            towers.push_back({{"kind", go.name()}, {"position", vec({p.x, p.y + Onclick_CP::kTowerAbove, p.z})},
                              {"site", vec(p)}});
        }
        const auto* enemy = go.getComponent<Enemies_Controller>();
        const auto* walk = go.getComponent<PathFollower>();
        // A dying enemy (its last blow struck, its removal pending) is not brought back.
        if (enemy && walk && go.compareTag(names::kEnemyTag) && !enemy->isScheduled("DelayedDying")) {
            // speed is the pace now and baseSpeed the one handed to resumeWalk(). slowFor is the
            // time left until setSpeed runs, which restore() schedules again unless it is
            // negative.
            Json e{{"name", go.name()},
                   {"type", enemy->type},
                   {"road", roadOf(*walk)},
                   {"position", vec(go.transform.position())},
                   {"scale", vec(go.transform.localScale())},
                   {"faceright", walk->faceright},
                   {"currentPoint", walk->currentPoint},
                   {"speed", walk->speed},
                   {"baseSpeed", walk->baseSpeed()},
                   {"slowFor", walk->secondsUntil("setSpeed")},
                   {"life", enemy->life}};
            Json custom = Json::array();
            for (const gw::Vec3& p : walk->custom) custom.push_back(vec(p));
            e["waypoints"] = custom;
            if (gw::ObjectRef bar = master::getChildFrom(names::kLifebar, ref)) {
                e["bar"] = bar->transform.localScale().x;
                // JSON has no infinity or NaN, so such a value is left out, and finishRestore()
                // then does not call resumeLife() for this enemy.
                if (std::isfinite(enemy->barPerLife())) e["barPerLife"] = enemy->barPerLife();
            }
            if (!e["road"].get<std::string>().empty()) enemies.push_back(std::move(e));
        }
        if (const auto* trap = go.getComponent<Trap_Controller>()) {
            Json t{{"position", vec(go.transform.position())},
                   {"damage", trap->damage},
                   {"duration", trap->duration},
                   {"left", trap->secondsUntil("onDestroy")}};
            traps.push_back(std::move(t));
        }
        if (go.getComponent<MiniKT_Controller>()) {
            Json p{{"position", vec(go.transform.position())}};
            if (const gw::GameObject* holder = go.transform.parent()) {
                p["holder"] = holder->name();
                if (const auto* button = holder->getComponent<MiniKt_Button>()) p["left"] = button->secondsUntil("setOn");
            }
            posts.push_back(std::move(p));
        }
    }
    // A trap belongs to the mage tower that laid it.
    size_t i = 0;
    for (const gw::ObjectRef& ref : engine_.allObjects()) {
        // Must skip just what the first pass skipped: i counts the traps in the same order, and
        // one more or less would give the later traps a wrong parent.
        if (ref->destroying() || !ref->getComponent<Trap_Controller>()) continue;
        const gw::GameObject* holder = ref->transform.parent();
        for (size_t k = 0; k < towerObjects.size(); ++k)
            if (towerObjects[k] == holder) traps[i]["tower"] = int(k);
        ++i;
    }
    s["towers"] = towers;
    s["enemies"] = enemies;
    s["traps"] = traps;
    s["posts"] = posts;
    return s;
}

// The order matters: towers come before the traps that hang on them, and the enemies and their
// count are back before the wave is launched again. What cannot be made here is left out, and the
// rest of the level still goes on.
void Saved_Games::restore(const Json& save) {
    const Level level = levelOf(engine_);
    if (!level.master || !level.playback) return;
    gw::Log::info("resuming " + engine_.sceneName() + " at " + saved_game::title(saved_game::summaryOf(save)));
    if (gw::Text* money = label(engine_, names::kMoney)) money->text = std::to_string(integer(save, "money", 0));
    if (gw::Text* lives = label(engine_, names::kLife)) lives->text = std::to_string(integer(save, "lives", 0));

    std::vector<gw::ObjectRef> towers;
    for (const Json& t : list(save, "towers")) {
        const std::string kind = text(t, "kind");
        const gw::Vec3 at = vecOf(t["position"]);
        const std::string resource = kind + "/" + kind + "0";
        // A kind with a slash, backslash or dot could lead out of the template's folder, so it is
        // refused before the file is looked up.
        if (kind.find_first_of("/\\.") != std::string::npos || !engine_.assets().exists("resources/" + resource + ".json")) {
            gw::Log::error("saved game: no tower template \"" + resource + "\"; that tower is left out");
            // An empty entry keeps this list in step with the saved array, one entry for each
            // saved tower.
            towers.emplace_back();
            continue;
        }
        // The tower takes its site's place.
        for (const gw::ObjectRef& site : engine_.allObjects())
            if (site->name() == names::kCP && !site->transform.parent() &&
                near(site->transform.position(), {at.x, at.y - Onclick_CP::kTowerAbove, 0}))
                engine_.destroy(site);
        gw::ObjectRef tower = engine_.instantiate(resource, at);
        towers.push_back(tower);
        if (!tower) continue;
        tower->setName(kind + "0");
        if (auto* record = tower->getComponent<Buttons_Clicked>())
            for (const Json& b : list(t, "upgrades"))
                if (b.is_string()) record->buttons.push_back(b.get<std::string>());
        if (auto* sprite = tower->getComponent<gw::SpriteRenderer>(); sprite && !text(t, "sprite").empty())
            sprite->sprite = text(t, "sprite");
        // Component and field names come from the save. A component that this tower lacks is
        // passed over, and so is a value that is neither a number nor a boolean.
        if (t.contains("fields") && t["fields"].is_object())
            for (auto c = t["fields"].begin(); c != t["fields"].end(); ++c)
                if (gw::Component* comp = tower->getComponent(c.key()); comp && c.value().is_object())
                    for (auto f = c.value().begin(); f != c.value().end(); ++f)
                        if (f.value().is_number() || f.value().is_boolean()) gw::setField(*comp, f.key(), f.value());
        if (t.contains("flag"))
            if (gw::ObjectRef flag = master::getChildFrom(names::kFlag, tower)) {
                flag->transform.setPosition(vecOf(t["flag"]));
                // Where the player left it, on the road or not.
                if (auto* knights = tower->getComponent<KT_Controller>()) knights->flagPlaced = true;
            }
    }

    for (const Json& t : list(save, "traps")) {
        gw::ObjectRef trap = engine_.instantiate(names::tpl::kBaseTrap, vecOf(t["position"]));
        if (!trap) continue;
        trap->setName(names::kTrapName);
        const int k = integer(t, "tower", -1);
        // Without a "tower" key k is -1, and a tower that could not be made is null; in both cases
        // the trap stays without a parent.
        if (k >= 0 && size_t(k) < towers.size() && towers[size_t(k)]) trap->transform.setParent(towers[size_t(k)], true);
        if (auto* c = trap->getComponent<Trap_Controller>()) {
            c->damage = integer(t, "damage", c->damage);
            c->duration = integer(t, "duration", c->duration);
        }
    }

    for (const Json& p : list(save, "posts")) {
        const std::string holderName = text(p, "holder");
        // An empty name is not searched for; the post is then made without a parent.
        gw::ObjectRef holder = holderName.empty() ? gw::ObjectRef() : engine_.find(holderName);
        gw::ObjectRef post = engine_.instantiate(names::tpl::kMiniKnightPost, vecOf(p["position"]));
        if (!post) continue;
        post->setName(names::kMiniKT0);
        if (holder) post->transform.setParent(holder, true);
    }

    for (const Json& e : list(save, "enemies")) {
        const std::string type = text(e, "type"), name = text(e, "name"), road = text(e, "road");
        const std::string resource = "Enemies/" + type;
        // The path is made anew from the road's name, because its points are objects of the loaded
        // scene. A null last point means that the enemy cannot walk here.
        const std::vector<gw::ObjectRef> path = level.master->GeneratePath(road);
        if (type.find_first_of("/\\.") != std::string::npos || !engine_.assets().exists("resources/" + resource + ".json") ||
            !path.back()) {
            gw::Log::error("saved game: enemy \"" + name + "\" of kind \"" + type + "\" on road \"" + road +
                           "\" cannot be made here; it is left out");
            continue;
        }
        const gw::Vec3 at = vecOf(e["position"]);
        gw::ObjectRef enemy = engine_.instantiate(resource, at);
        if (!enemy) continue;
        auto* walk = enemy->getComponent<PathFollower>();
        auto* life = enemy->getComponent<Enemies_Controller>();
        // Without both components the state below has nowhere to go, so the object just made is
        // removed again.
        if (!walk || !life) {
            engine_.destroy(enemy);
            continue;
        }
        enemy->transform.setParent(level.master->object(), true);
        enemy->setName(name);
        // Set after the change of parent, so the enemy stands at the saved place whatever that
        // change did.
        enemy->transform.setPosition(at);
        if (e.contains("scale")) enemy->transform.setLocalScale(vecOf(e["scale"]));
        life->type = type;
        life->life = integer(e, "life", life->life);
        walk->path = path;
        walk->speed = num(e, "speed", 0.0f);
        walk->currentPoint = integer(e, "currentPoint", 0);
        walk->faceright = boolean(e, "faceright", true);
        std::vector<gw::Vec3> waypoints;
        for (const Json& w : list(e, "waypoints")) waypoints.push_back(vecOf(w));
        // The saved waypoints are used only if there is one for each point of the path. With 5
        // saved and 6 on the road, resumeWalk() is not called.
        if (waypoints.size() == path.size()) walk->resumeWalk(num(e, "baseSpeed", walk->speed), std::move(waypoints));
        // A missing value reads as -1 and schedules nothing, while 0 still does.
        if (const float slow = num(e, "slowFor", -1.0f); slow >= 0.0f) walk->schedule("setSpeed", slow);
    }
    // Set before the launch below, so that the wave starts from the saved count.
    level.master->resumeEnemyCount(integer(save, "enemiesMade", 0));

    // The saved wave is launched again: the level goes on from that launch.
    restoring_ = true;
    level.playback->resumeFrom(integer(save, "launchIndex", 0));
    restoring_ = false;
    // Comes last, because rebuilding and launching may draw random numbers. The saved state was
    // taken at the end of the launch's frame, so it belongs after the launch here too.
    engine_.random().setState(text(save, "random"));
}

// What needs the rebuilt objects' own set-up to have run: the enemies' life bars, the traps' and
// the knight post's remaining time, the rally points of the knight towers.
void Saved_Games::finishRestore() {
    // Empty if the level has ended since restore(), as levelEnded() clears it.
    if (!last_) return;
    const Json& save = *last_;
    for (const Json& e : list(save, "enemies")) {
        // Found by the name that restore() gave it, which relies on enemies having different
        // names. One that was left out there is not found and is skipped.
        gw::ObjectRef enemy = engine_.find(text(e, "name"));
        auto* life = enemy ? enemy->getComponent<Enemies_Controller>() : nullptr;
        if (life && e.contains("bar") && e.contains("barPerLife"))
            life->resumeLife(integer(e, "life", life->life), num(e, "bar", 1.0f), num(e, "barPerLife", 1.0f));
    }
    const Json& traps = list(save, "traps");
    size_t i = 0;
    for (const gw::ObjectRef& ref : engine_.allObjects()) {
        // Traps carry no key and are matched by order: restore() made them in the order of the
        // save, and this loop counts on meeting them in that order. Traps beyond the saved number
        // are left alone.
        if (auto* trap = ref->getComponent<Trap_Controller>(); trap && i < traps.size()) {
            const float left = num(traps[i++], "left", -1.0f);
            if (left >= 0.0f) {
                // The removal already pending is cancelled first, or the trap could go at that
                // time instead of after the saved one.
                trap->cancel("onDestroy");
                trap->schedule("onDestroy", left);
            }
        }
        // Runs for every knight tower, once restore() has put its flag in place.
        if (auto* kt = ref->getComponent<KT_Controller>()) kt->Reset();
    }
    // The time left belongs to the button that holds the post, so a post saved without a holder
    // has nothing to resume. A missing time reads as -1 and is skipped.
    for (const Json& p : list(save, "posts"))
        if (const float left = num(p, "left", -1.0f); left >= 0.0f && !text(p, "holder").empty())
            if (gw::ObjectRef holder = engine_.find(text(p, "holder")))
                if (auto* button = holder->getComponent<MiniKt_Button>()) button->resumeCooldown(left);
}

}  // namespace Quorlin
