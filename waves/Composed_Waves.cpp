/*
 * Replaces a level's waves with a set handed over through the engine. Awake checks the set, builds
 * one child object with a waves component per wave and then names this object as the playback's
 * wave prefab. Each early return comes before the first child is created, so a refused set leaves
 * nothing half built.
 */
#include "waves/Composed_Waves.h"

#include "level/Level_Stars.h"
#include "core/names.h"
#include "core/waves.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "waves/Waves_Creator_Controller.h"
#include "waves/wave_set.h"

namespace Quorlin {

void Composed_Waves::Awake() {
    const gw::Json& handed = engine().handover();
    if (!handed.is_object() || !handed.contains("waves")) return;
    // Checked again here: the level takes only a whole, valid set, whoever handed it over.
    wave_set::Checks checks;
    const gw::Json& set = handed["waves"];
    if (set.is_object() && set.contains("map") && set["map"].is_string()) checks.maps = {set["map"].get<std::string>()};
    gw::Assets& assets = engine().assets();
    // The kind becomes part of a file path, so a name with a slash or ".." is refused before the
    // file is looked up.
    checks.kindExists = [&assets](const std::string& kind) {
        return !kind.empty() && kind.find('/') == std::string::npos && kind.find("..") == std::string::npos &&
               assets.exists("resources/Enemies/" + kind + ".json");
    };
    // The map argument is ignored: a road counts as existing when find locates its end object, the
    // road's name plus the suffix.
    checks.roadExists = [this](const std::string&, const std::string& road) {
        return !road.empty() && static_cast<bool>(find(road + names::kRoadEndSuffix));
    };
    wave_set::Set waves;
    // An empty string means success; otherwise it holds the reason, which goes to the log.
    if (const std::string fault = wave_set::fromJson(set, "handed to " + engine().sceneName(), checks, waves);
        !fault.empty()) {
        gw::Log::error(fault + "; the level plays its own waves");
        return;
    }
    auto* playback = names::onInstancePoint<Waves_Creator_Controller>(*this);
    if (!playback) {
        gw::Log::error("no wave playback on \"Instance_Point\"; the composed waves are not played");
        return;
    }
    for (size_t i = 0; i < waves.waves.size(); ++i) {
        const wave_set::Wave& w = waves.waves[i];
        // The number in the child's name and def.index both follow the order of the set, starting
        // at wave0.
        gw::ObjectRef entry = engine().createObject("wave" + std::to_string(i), object());
        auto& def = entry->addComponent<Quorlin::waves>();
        def.index = int(i);
        def.delay = w.delay;
        def.enemyList = w.enemyList;
        def.speedList = w.speedList;
        def.lifeList = w.lifeList;
        def.pathList = w.pathList;
    }
    playback->customWavePrefab = object();
    if (auto* stars = names::componentOn<Level_Stars>(*this, names::kUIExit)) stars->level = 0;
    // Set last, so it stays false on every path that gave up earlier.
    composed = true;
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Composed_Waves, GW_FIELDS(composed), GW_NO_METHODS)
