#include "scenes/Level_Card.h"

#include "core/fade.h"
#include "core/names.h"
#include "level/progress.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace Quorlin {

void Level_Card::Start() {
    const gw::Settings& settings = engine().settings();
    unlocked = progress::unlocked(settings, level);
    best = unlocked ? progress::bestStars(settings, level) : 0;
    for (int i = 0; i < best && size_t(i) < stars.size(); ++i)
        if (auto* sprite = stars[size_t(i)] ? stars[size_t(i)]->getComponent<gw::SpriteRenderer>() : nullptr)
            sprite->sprite = starOn;
    if (lockIcon) lockIcon->setActive(!unlocked);
    if (auto* sprite = gameObject().getComponent<gw::SpriteRenderer>()) sprite->color.a = unlocked ? 1.0f : 0.5f;
}

void Level_Card::OnMouseUpAsButton() {
    if (!unlocked) {
        if (auto* hint = names::componentOn<gw::Text>(*this, names::kLevelHint))
            hint->text = "Win level " + std::to_string(level - 1) + " to open level " + std::to_string(level);
        return;
    }
    schedule("CrossfadeDelayed", 0.5f);
}

void Level_Card::CrossfadeDelayed() {
    fade::outThen(*this, "ExitDelayed", progress::sceneOf(level, engine().platform()), "the level");
}

void Level_Card::ExitDelayed() {
    const std::string scene = progress::sceneOf(level, engine().platform());
    if (scene.empty()) {
        gw::Log::error("level card \"" + gameObject().path() + "\": there is no level " + std::to_string(level));
        return;
    }
    engine().loadScene(scene);
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Level_Card, GW_FIELDS(level, stars, starOn, lockIcon, unlocked, best),
             GW_METHODS(CrossfadeDelayed, ExitDelayed))
