/*
 * Remembers the starting lives and time, then waits for the canvas on its object to be enabled. At
 * that moment it turns the lives left into stars, lights them and saves the win.
 */
#include "level/Level_Stars.h"

#include "core/label_int.h"
#include "core/names.h"
#include "level/difficulty.h"
#include "level/progress.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace Quorlin {

void Level_Stars::Start() {
    startedAt = time().time();
    // Lives set in the data win over the label. Master_Instance::Awake rescales that label, so it
    // has to run before this reads it.
    if (startLives > 0) return;
    if (const auto* lives = names::componentOn<gw::Text>(*this, names::kLife))
        startLives = parseLabelInt(lives->text).value_or(0);
}

void Level_Stars::Update() {
    if (shown) return;
    const auto* canvas = gameObject().getComponent<gw::Canvas>();
    if (!canvas || !canvas->enabled()) return;
    shown = true;
    const auto* lives = names::componentOn<gw::Text>(*this, names::kLife);
    const int left = lives ? parseLabelInt(lives->text).value_or(0) : 0;
    // shown is already set, so a loss is final and earned stays as it was.
    if (!lives || lives->text == "0") return;  // lost: no stars
    earned = progress::starsFor(left, startLives);
    for (int i = 0; i < earned && size_t(i) < stars.size(); ++i)
        if (auto* sprite = stars[size_t(i)] ? stars[size_t(i)]->getComponent<gw::SpriteRenderer>() : nullptr)
            sprite->sprite = starOn;
    const progress::Result result{left, float(time().time() - startedAt)};
    // Level 0 stops the condition before recordWin, so neither a save nor an error message
    // happens.
    if (level > 0 && !progress::recordWin(engine().settings(), level, earned, difficulty::current(engine()).id, result))
        gw::Log::error("the win of level " + std::to_string(level) + " could not be saved in the settings");
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Level_Stars, GW_FIELDS(level, stars, starOn, startLives, earned), GW_NO_METHODS)
