/*
 * Runs a level's money, prices, waves and scene changes. Awake applies the difficulty and Start
 * fills the money label, whose text is the only store of the amount. createWave only sets up
 * counters; Update then schedules one enemy at a time, and Instantiate_Enemy creates it and moves
 * the counters on. Wave entries that cannot be created are logged and skipped so that the wave
 * still reaches its end.
 */
#include "level/Master_Instance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/fade.h"
#include "core/label_int.h"
#include "core/level_events.h"
#include "core/names.h"
#include "core/waves.h"
#include "level/Spawned_Enemy.h"
#include "level/difficulty.h"
#include "level/progress.h"
#include "level/upgrades.h"
#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace Quorlin {

// The difficulty played scales the level's own numbers before anything reads them: the lives
// label and the starting coins here, every enemy's life and speed as it is created.
void Master_Instance::Awake() {
    const difficulty::Rules rules = difficulty::current(engine());
    // Kept for spawnEnemy, which applies both factors to every enemy it prepares.
    enemyLifeFactor = rules.enemyLife;
    enemySpeedFactor = rules.enemySpeed;
    startWithMoney = difficulty::scaled(startWithMoney, rules.money);
    // Star upgrades that lower the build prices.
    for (auto [kind, price] : {std::pair{"AT", &AT_price}, std::pair{"MT", &MT_price}, std::pair{"KT", &KT_price}})
        if (const float off = upgrades::bonus(engine(), kind, "price"); off != 0.0f)
            *price = std::max(0, *price + int(std::lround(off)));
    // A factor of 1 leaves the label's text untouched. Anything added below this line would be
    // skipped at that difficulty.
    if (rules.lives == 1.0f) return;
    if (auto* lives = names::componentOn<gw::Text>(*this, names::kLife))
        if (const std::optional<int> n = parseLabelInt(lives->text))
            lives->text = std::to_string(difficulty::scaled(*n, rules.lives));
}

void Master_Instance::Start() {
    // Must come before addMoney, which reads and writes through this reference. The starting coins
    // are added to whatever number the label already shows.
    money = gw::Ref<gw::Text>(names::componentOn<gw::Text>(*this, names::kMoney));
    addMoney(startWithMoney);
}

std::optional<int> Master_Instance::readMoney(const char* what) {
    if (!money) {
        gw::Log::error(std::string(what) + ": no label \"Money\" with a Text in the scene; the money is left as it is");
        return std::nullopt;
    }
    // The text is parsed on each use, so a change made to the label elsewhere counts as a change
    // of the money.
    const std::optional<int> value = parseLabelInt(money->text);
    if (!value)
        gw::Log::error(std::string(what) + ": the label \"Money\" shows \"" + money->text +
                       "\", not an integer; the money is left as it is");
    return value;
}

void Master_Instance::changeMoney(long long delta, const char* what) {
    const std::optional<int> now = readMoney(what);
    if (!now) return;
    // The sum is made in long long and then clamped, so it cannot wrap: the largest int plus 1
    // stays the largest int. Negative results are allowed; checking that the player can pay is up
    // to the caller.
    long long next = *now + delta;
    if (next > std::numeric_limits<int>::max()) next = std::numeric_limits<int>::max();
    if (next < std::numeric_limits<int>::min()) next = std::numeric_limits<int>::min();
    money->text = std::to_string(next);
}

// An unreadable label also counts as 0, so callers cannot tell it from having no money.
int Master_Instance::countMoney() { return readMoney("countMoney").value_or(0); }
void Master_Instance::addMoney(int value) { changeMoney(value, "addMoney"); }
// Widened before negating, because the smallest int has no positive counterpart in int.
void Master_Instance::removeMoney(int value) { changeMoney(-static_cast<long long>(value), "removeMoney"); }

// The price depends on the object's name alone, so renaming a tower changes what it costs and what
// selling it returns.
int Master_Instance::getPrice(gw::ObjectRef go) const { return go ? getPriceOf(go->name()) : 0; }

int Master_Instance::getPriceOf(std::string_view n) const {
    if (n == "KT" || n == "KT0") return KT_price;
    if (n == "AT" || n == "AT0") return AT_price;
    if (n == "MT" || n == "MT0") return MT_price;
    if (n == "Damage") return KT_Damage_price;
    if (n == "Life") return KT_Shield_price;
    if (n == "MTFire") return MT_Fire_price;
    if (n == "Fire") return AT_Fire_price;
    if (n == "Ratio") return AT_Ratio_price;
    if (n == "Accuracy") return AT_Accuracy_price;
    // Unknown names cost 0, which the cards show as "free".
    return 0;
}

void Master_Instance::Update() {
    // Once the level is finished, no further enemy is scheduled and clicks no longer close the
    // interface.
    if (Finish) return;
    if (input().getKey("Escape")) {
        if (gw::ObjectRef open = find(names::kInterface)) destroy(open);
    }
    // A click closes the open interface only when none of these four is present; otherwise the
    // click belongs to them.
    if (input().getMouseButtonDown(0) && !find(names::kCircleUpper) && !find(names::kFlagCursor) &&
        !names::hand(*this) && !find(names::kTrapCursor)) {
        if (gw::ObjectRef open = find(names::kInterface)) destroy(open);
    }
    // waveAux means one enemy is already on its way. Instantiate_Enemy clears it, so the next call
    // is scheduled on a later Update and enemies come at least callDelay apart.
    if (wavePlaying && waveCount > 0 && !waveAux) {
        waveAux = true;
        schedule("Instantiate_Enemy", callDelay);
    }
    if (waveCount == 0) wavePlaying = false;
}

void Master_Instance::createWave(const std::vector<gw::ObjectRef>& waveArray, int index) {
    wavePlaying = true;
    currentWave = waveArray;
    indexcurrentWave = index;
    indexcurrentenemy = 0;
    const bool inList = index >= 0 && size_t(index) < waveArray.size();
    const waves* w = inList && waveArray[size_t(index)] ? waveArray[size_t(index)]->getComponent<waves>() : nullptr;
    if (!w) {
        gw::Log::error("createWave: entry " + std::to_string(index) + " of a wave list of " +
                       std::to_string(waveArray.size()) + " carries no wave; nothing is created");
        // With a count of 0, Update ends the wave on its next run.
        waveCount = 0;
        return;
    }
    waveCount = int(w->enemyList.size());
}

std::vector<gw::ObjectRef> Master_Instance::GeneratePath(const std::string& road) const {
    std::vector<gw::ObjectRef> path;
    for (int n = 0;; ++n) {
        gw::ObjectRef point = find(road + std::to_string(n));
        // Points are numbered from 0 without gaps: with R0, R1 and R3 the path holds R0 and R1,
        // then the end point.
        if (!point) break;
        path.push_back(point);
    }
    // Added even when it is null, so the path is never empty and the caller can test back() for a
    // missing end.
    path.push_back(find(road + names::kRoadEndSuffix));
    return path;
}

void Master_Instance::Instantiate_Enemy() {
    // count grows only for enemies really created, while the index below moves on either way, so a
    // bad entry is passed over and not retried.
    if (spawnEnemy()) ++count;
    waveAux = false;
    ++indexcurrentenemy;
    --waveCount;
    // Also published when the last entries failed, so listeners still learn that the wave is done.
    if (waveCount == 0) engine().events().publish(events::WaveSpawned{indexcurrentWave});
}

// Creates enemy `indexcurrentenemy` of the wave being played; false (with one log line
// naming the wave, the entry and what is missing) when the wave data cannot make it.
bool Master_Instance::spawnEnemy() {
    const size_t i = size_t(indexcurrentenemy);
    const bool inList = indexcurrentWave >= 0 && size_t(indexcurrentWave) < currentWave.size();
    const gw::ObjectRef waveObject = inList ? currentWave[size_t(indexcurrentWave)] : gw::ObjectRef();
    // Looked up again for each enemy because the wave object may have been destroyed since
    // createWave.
    const waves* w = waveObject ? waveObject->getComponent<waves>() : nullptr;
    if (!w || i >= w->enemyList.size()) {
        // The wave (or its remaining entries) went away meanwhile: nothing left to create.
        if (waveCount > 0)
            gw::Log::error("wave entry " + std::to_string(indexcurrentWave) + ", enemy " + std::to_string(i) +
                           ": the wave no longer has this enemy; the rest of the wave is dropped");
        waveCount = 1;  // the caller's decrement leaves 0: the wave ends
        return false;
    }
    const std::string where = "wave \"" + waveObject->name() + "\" (entry " + std::to_string(indexcurrentWave) +
                              "), enemy " + std::to_string(i) + ": ";
    const std::string& type = w->enemyList[i];
    // The four lists run in parallel: entry i of each describes the same enemy.
    if (i >= w->speedList.size() || i >= w->lifeList.size() || i >= w->pathList.size()) {
        gw::Log::error(where + "its speed, life or path entry is missing; that enemy is skipped");
        return false;
    }
    const std::string resource = "Enemies/" + type;
    if (type.empty() || !engine().assets().exists("resources/" + resource + ".json")) {
        gw::Log::error(where + "there is no template \"" + resource + "\"; that enemy is skipped");
        return false;
    }
    // The template and the road are checked before anything is created, so these failures leave no
    // object to clean up.
    const std::vector<gw::ObjectRef> path = GeneratePath(w->pathList[i]);
    if (!path.back()) {
        gw::Log::error(where + "the road \"" + w->pathList[i] + "\" has no end point \"" + w->pathList[i] +
                       "End\"; that enemy is skipped");
        return false;
    }
    // A road with no numbered points starts at its end point, since the path then holds nothing
    // else.
    const gw::Vec3 start = path.front()->transform.position();
    gw::ObjectRef enemy = engine().instantiate(resource, start);
    if (!enemy) {
        gw::Log::error(where + "the template \"" + resource + "\" could not be created; that enemy is skipped");
        return false;
    }
    auto* spawned = enemy->getComponent<Spawned_Enemy>();
    if (!spawned || !spawned->canWalk()) {
        gw::Log::error(where + "the template \"" + resource +
                       "\" lacks a PathFollower or an Enemies_Controller; that enemy is skipped");
        // The enemy already exists here, so skipping it also means removing it.
        destroy(enemy);
        return false;
    }
    enemy->transform.setParent(object(), true);
    enemy->setName("Enemy" + std::to_string(count));
    // Set again after the change of parent, so the enemy begins exactly on the road's first point.
    enemy->transform.setPosition(start);
    spawned->prepare(type, path, difficulty::scaled(w->speedList[i], enemySpeedFactor),
                     difficulty::scaled(w->lifeList[i], enemyLifeFactor));
    return true;
}

void Master_Instance::Level1() {
    // The fade receives the method's name as a string, so Level1Go must keep its name and its
    // place in the method list below.
    fade::outThen(*this, "Level1Go", level1());
}

const char* Master_Instance::level1() const {
    // One helper names the scene for both the fade and the load, so the two cannot differ.
    return engine().platform() == gw::Platform::Android ? "Phone_Example_Scene" : "Example_Scene";
}

void Master_Instance::Level1Go() { engine().loadScene(level1()); }

void Master_Instance::loadLevel(int level) { engine().loadScene(progress::sceneOf(level, engine().platform())); }

void Master_Instance::Level2() { loadLevel(2); }
void Master_Instance::Level3() { loadLevel(3); }
void Master_Instance::Level4() { loadLevel(4); }
void Master_Instance::Level5() { loadLevel(5); }
void Master_Instance::Level6() { loadLevel(6); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Master_Instance,
             GW_FIELDS(startWithMoney, anybuttonclicked, KT_price, AT_price, MT_price, KT_Damage_price, KT_Shield_price,
                       AT_Fire_price, AT_Ratio_price, AT_Accuracy_price, MT_Fire_price, Sorcerer_Runes_Time, Finish,
                       wavePlaying, waveCount),
             GW_METHODS(Instantiate_Enemy, Level1, Level1Go, Level2, Level3, Level4, Level5, Level6))
