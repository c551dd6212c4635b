/*
 * Looks up a fixed list of layer pairs by name at start and tells the physics system to ignore
 * collisions between the two layers of each.
 */
#include "core/Ignore_Collisions.h"

#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace Quorlin {

void Ignore_Collisions::Start() { ignoreLayers(); }

bool Ignore_Collisions::getLayers(std::string_view a, std::string_view b, int& ia, int& ib) const {
    ia = engine().layerIndex(a);
    ib = engine().layerIndex(b);
    // Both names are checked before returning, so a pair with two missing layers logs twice;
    // {"tower", "tower"} without that layer logs the same name twice.
    for (auto [name, index] : {std::pair{a, ia}, std::pair{b, ib}})
        if (index < 0)
            gw::Log::warning("No ''" + std::string(name) + "'' layer was found, please create it on Inspector");
    return ia >= 0 && ib >= 0;
}

void Ignore_Collisions::ignoreLayers() {
    static constexpr std::string_view kPairs[][2] = {
        {"tower", "tower"},    {"map", "tower"},         {"enemies", "map"},         {"enemies", "enemies"},
        {"knight", "knight"},  {"interface", "knight"},  {"interface", "interface"}, {"interface", "tower"},
        {"interface", "map"},  {"interface", "enemies"}, {"circle", "interface"},    {"circle", "map"},
        {"circle", "enemies"},
    };
    auto* physics = engine().system<gw::Physics2D>();
    for (const auto& pair : kPairs) {
        int a = 0, b = 0;
        // A missing layer skips only its own pair. The lookup comes before the physics test, so
        // missing names are logged even without a physics system.
        if (!getLayers(pair[0], pair[1], a, b)) continue;
        if (physics) physics->ignoreLayerCollision(a, b, true);
    }
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Ignore_Collisions, GW_NO_FIELDS, GW_METHODS(ignoreLayers))
