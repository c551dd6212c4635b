#pragma once
// What the wave editor offers: the enemy kinds (with the numbers of their templates and the
// names their cards give them), the roads of a map and the maps' names, all read from the data.
#include <string>
#include <vector>

namespace gw {
class Engine;
}

namespace Quorlin::editor_choices {

struct Kind {
    std::string id;    // the template name under "Enemies/" ("enemy1")
    std::string name;  // as its card calls it ("Raider")
    float speed = 0.0f;  // its template's walking speed
    int life = 0;        // its template's life
    int pays = 0;        // money for a kill
};

/// The enemy kinds a wave may hold: the kinds with a card and the templates under
/// "resources/Enemies/", each kept only when its template loads and carries an enemy (a life and
/// a path follower), in id order.
std::vector<Kind> kinds(gw::Engine& engine);
/// The kind `id` among `all`, or null.
const Kind* find(const std::vector<Kind>& all, const std::string& id);

/// A road as the player reads it: "r2" -> "Road 2"; a road of another name as it is.
std::string roadName(const std::string& road);
/// A map as the player reads it: "Example_Scene3" -> "Level 3"; a scene outside the campaign as it is.
std::string mapName(const std::string& scene);

}  // namespace Quorlin::editor_choices
