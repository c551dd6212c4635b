/*
 * Builds the editor's choices from game data and turns ids into names for the player. kinds()
 * gathers candidate ids from the cards and the template folder, then loads each template briefly
 * to read its numbers. The other functions are plain look-ups that hand back an unknown road or
 * scene name unchanged, or null for an unknown kind.
 */
#include "editor/editor_choices.h"

#include <algorithm>
#include <set>

#include "enemies/Enemies_Controller.h"
#include "enemies/PathFollower.h"
#include "hud/Info_Cards.h"
#include "level/progress.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/text_checks.h"

namespace Quorlin::editor_choices {

namespace {
// A plain template name: nothing that could reach a file outside "Enemies/".
bool plainId(const std::string& id) {
    return !id.empty() && id.find('/') == std::string::npos && id.find('\\') == std::string::npos &&
           id.find("..") == std::string::npos && !gw::hasControlCharacter(id);
}
}  // namespace

std::vector<Kind> kinds(gw::Engine& engine) {
    // A set, so an id found both on a card and in the folder is offered once, and the ids come out
    // sorted.
    std::set<std::string> ids;
    std::string err;
    if (const nlohmann::json* cards = engine.assets().json("cards.json", err);
        cards && cards->contains("enemies") && (*cards)["enemies"].is_object())
        for (const auto& [id, card] : (*cards)["enemies"].items()) ids.insert(id);
    // Listing the data folder works on the desktop only; the cards name the kinds everywhere.
    for (const std::string& file : engine.assets().list("resources/Enemies", ".json")) {
        // "resources/Enemies/enemy1.json" becomes "enemy1.json", then "enemy1" once the 5
        // characters of ".json" are dropped. Without a '/', npos + 1 is 0 and the whole name is
        // kept.
        std::string id = file.substr(file.rfind('/') + 1);
        ids.insert(id.substr(0, id.size() - 5));
    }
    std::vector<Kind> out;
    for (const std::string& id : ids) {
        // A card may name a kind that has no template; it is skipped before a load is tried.
        if (!plainId(id) || !engine.assets().exists("resources/Enemies/" + id + ".json")) continue;
        std::vector<std::string> errors;
        gw::GameObject* root = gw::Loader(engine).buildTemplate("Enemies/" + id, errors);
        if (!root) continue;
        const auto* enemy = root->getComponent<Enemies_Controller>();
        const auto* follower = root->getComponent<PathFollower>();
        if (enemy && follower)
            out.push_back({id, Info_Cards::enemyName(engine, id), follower->speed, enemy->life, enemy->moneyWhenKill});
        // The object was built only to be read. The numbers are copied by now, and it is discarded
        // whether or not the kind was kept.
        engine.discard(root);
    }
    return out;
}

// The pointer leads into `all`, so it is good only while that vector lives and is not changed.
const Kind* find(const std::vector<Kind>& all, const std::string& id) {
    const auto it = std::find_if(all.begin(), all.end(), [&](const Kind& k) { return k.id == id; });
    return it == all.end() ? nullptr : &*it;
}

std::string roadName(const std::string& road) {
    // The size test matters because all_of is true on an empty range: "r" alone would otherwise
    // read "Road ". "r12" gives "Road 12", while "river" stays as it is.
    if (road.size() > 1 && road[0] == 'r' &&
        std::all_of(road.begin() + 1, road.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return "Road " + road.substr(1);
    return road;
}

std::string mapName(const std::string& scene) {
    // Compared with the desktop scene names only.
    for (int level = 1; level <= progress::kLevels; ++level)
        if (progress::sceneOf(level, gw::Platform::Desktop) == scene) return "Level " + std::to_string(level);
    return scene;
}

}  // namespace Quorlin::editor_choices
