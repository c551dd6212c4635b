/*
 * Switches the engine's time scale by key or by Toggle, and rewrites the caption when the scale
 * changes, whoever changed it.
 */
#include "hud/Game_Speed.h"

#include <cmath>
#include <string>

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/reflect.h"

namespace Quorlin {

void Game_Speed::Toggle() {
    gw::Time& t = engine().time();
    t.timeScale = t.timeScale > 1.0f ? 1.0f : fast;
}

void Game_Speed::Update() {
    if (input().getKeyDown("F")) Toggle();
    const float scale = time().timeScale;
    // shown_ starts at -1, so the first update normally fills the caption.
    if (caption && scale != shown_) {
        shown_ = scale;
        caption->text = std::to_string(int(std::lround(scale))) + "x";
    }
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Game_Speed, GW_FIELDS(fast, caption), GW_METHODS(Toggle))
