// Data that the code names rather than the data itself: templates created by resource path,
// and the enemy kinds that wave definitions name. --check-data reports each one that is missing.
#include <string>
#include <vector>

#include "core/names.h"
#include "core/waves.h"
#include "platform/assets.h"
#include "platform/data_check.h"
#include "platform/loader.h"
#include "platform/object.h"

namespace Quorlin {

namespace {

// Every template the game's code instantiates by a fixed resource path.
const char* const kTemplatesNamedByCode[] = {
    "AT/AT0",
    names::tpl::kArrow,
    names::tpl::kProgressBar,
    names::tpl::kUnclickeable,
    names::tpl::kSite,
    names::tpl::kCursorCircle,
    names::tpl::kCursorFlag,
    names::tpl::kCursorHand,
    names::tpl::kCursorTrap,
    names::tpl::kStopTime,
    names::tpl::kIce,
    names::tpl::kBlood,
    names::tpl::kFire,
    "Interface/AT0",
    "Interface/CP",
    "Interface/KT0",
    "Interface/MT0",
    "KT/KT0",
    names::tpl::kMiniKnightPost,
    names::tpl::kKnight,
    names::tpl::kBaseTrap,
    "MT/MT0",
    names::tpl::kMageFire,
    names::tpl::kClouds,
    names::tpl::kWaveEditorEnemy,
    names::tpl::kWaveEditorWaves,
};

void checkTemplatesNamedByCode(gw::Engine& engine, std::vector<std::string>& errors) {
    for (const char* path : kTemplatesNamedByCode) {
        const std::string file = std::string("resources/") + path + ".json";
        if (!engine.assets().exists(file))
            errors.push_back(file + ": missing; the game creates the template '" + std::string(path) + "'");
    }
}

// A wave's enemies are created from "Enemies/" + their kind.
void checkWaveEnemyKinds(const std::string& file, const std::vector<gw::GameObject*>& roots,
                         std::vector<std::string>& errors) {
    std::vector<gw::GameObject*> todo(roots.begin(), roots.end());
    while (!todo.empty()) {
        gw::GameObject* go = todo.back();
        todo.pop_back();
        for (gw::GameObject* c : go->transform.children()) todo.push_back(c);
        const auto* w = go->getComponent<waves>();
        if (!w) continue;
        for (size_t i = 0; i < w->enemyList.size(); ++i) {
            const std::string& kind = w->enemyList[i];
            if (!go->engine().assets().exists("resources/Enemies/" + kind + ".json"))
                errors.push_back(file + ": " + go->path() + ": waves.enemyList: entry " + std::to_string(i) +
                                 ": no enemy kind '" + kind + "' (data/resources/Enemies/" + kind + ".json)");
        }
    }
}

const bool kAdded = (gw::addDataFolderCheck(checkTemplatesNamedByCode), gw::addDataCheck(checkWaveEnemyKinds), true);

}  // namespace

}  // namespace Quorlin
