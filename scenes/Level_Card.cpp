/*
 * Turns the player's progress into the card's pictures and text, and opens the level on a click.
 * Start() must store the stars' own sprites before refresh() overwrites them, and refresh() leaves
 * in `unlocked` the answer that the click handler uses. An open card then goes through
 * CrossfadeDelayed() and ExitDelayed(), both run by name.
 */
#include "scenes/Level_Card.h"

#include <cmath>

#include "core/fade.h"
#include "scenes/Continue_Game.h"
#include "core/names.h"
#include "level/difficulty.h"
#include "level/progress.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/settings.h"
#include "platform/ui.h"

namespace Quorlin {

void Level_Card::Start() {
    for (const gw::ObjectRef& s : stars) {
        const auto* sprite = s ? s->getComponent<gw::SpriteRenderer>() : nullptr;
        // A missing star gets an empty entry, so that starOff keeps the same indexes as stars.
        starOff.push_back(sprite ? sprite->sprite : gw::SpritePath());
    }
    refresh();
}

void Level_Card::refresh() {
    const gw::Settings& settings = engine().settings();
    const difficulty::Rules rules = difficulty::current(engine());
    unlocked = progress::unlocked(settings, level);
    best = unlocked ? progress::bestStars(settings, level, rules.id) : 0;
    // Star i is won when i < best: with best = 2, stars 0 and 1 get starOn and star 2 gets its own
    // look back.
    for (size_t i = 0; i < stars.size() && i < starOff.size(); ++i)
        if (auto* sprite = stars[i] ? stars[i]->getComponent<gw::SpriteRenderer>() : nullptr)
            sprite->sprite = int(i) < best ? starOn : starOff[i];
    if (lockIcon) lockIcon->setActive(!unlocked);
    if (auto* sprite = gameObject().getComponent<gw::SpriteRenderer>()) sprite->color.a = unlocked ? 1.0f : 0.5f;
    if (auto* text = bestLabel ? bestLabel->getComponent<gw::Text>() : nullptr) {
        const progress::Result r = progress::bestResult(settings, level, rules.id);
        const long s = std::lround(r.seconds);
        // Negative lives mean no win yet. Otherwise the rounded seconds are split into minutes and
        // two-digit seconds: 125.4 s gives s = 125, shown as "2:05".
        text->text = !unlocked ? std::string()
                     : r.lives < 0
                         ? rules.name + ": not won yet"
                         : rules.name + ": best " + std::to_string(r.lives) + " lives, " + std::to_string(s / 60) +
                               (s % 60 < 10 ? ":0" : ":") + std::to_string(s % 60);
    }
}

void Level_Card::OnMouseUpAsButton() {
    if (!unlocked) {
        if (auto* hint = names::componentOn<gw::Text>(*this, names::kLevelHint))
            hint->text = "Win level " + std::to_string(level - 1) + " to open level " + std::to_string(level);
        return;
    }
    if (Continue_Game::askFirst(*this, "CrossfadeDelayed")) return;  // a saved game would be dropped
    schedule("CrossfadeDelayed", 0.5f);
}

void Level_Card::CrossfadeDelayed() {
    fade::outThen(*this, "ExitDelayed", progress::sceneOf(level, engine().platform()), "the level");
}

void Level_Card::ExitDelayed() {
    const std::string scene = progress::sceneOf(level, engine().platform());
    // An empty name is logged and no scene is loaded.
    if (scene.empty()) {
        gw::Log::error("level card \"" + gameObject().path() + "\": there is no level " + std::to_string(level));
        return;
    }
    engine().loadScene(scene);
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Level_Card, GW_FIELDS(level, stars, starOn, lockIcon, unlocked, best, bestLabel),
             GW_METHODS(CrossfadeDelayed, ExitDelayed))
