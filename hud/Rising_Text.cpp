/*
 * Floats a short text upwards while fading it, then destroys its object. An EnemyKilled listener,
 * registered during static initialisation, hands kills with a positive reward to spawn; Start
 * schedules the removal, and Update moves and fades the text until then.
 */
#include "hud/Rising_Text.h"

#include <algorithm>

#include "core/level_events.h"
#include "core/names.h"
#include "platform/engine.h"
#include "platform/reflect.h"
#include "platform/ui.h"

namespace Quorlin {

void Rising_Text::spawn(gw::Engine& engine, const std::string& text, gw::Vec3 at) {
    const gw::ObjectRef o = engine.instantiate(names::tpl::kCoinText, {at.x, at.y + 0.6f, at.z - 1.0f});
    if (!o) return;  // the engine has logged why
    if (auto* t = o->getComponent<gw::Text>()) t->text = text;
}

namespace {
// A kill that pays shows what it paid where it happened, in every level.
const bool kShowsKillRewards = gw::Events::listenAlways<events::EnemyKilled>(
    [](gw::Engine& engine, const events::EnemyKilled& kill) {
        if (kill.reward > 0) Rising_Text::spawn(engine, "+" + std::to_string(kill.reward), kill.at);
    });
}  // namespace

// Named by string, so renaming onDestroy means changing it here too.
void Rising_Text::Start() { schedule("onDestroy", lifetime); }

void Rising_Text::Update() {
    age_ += time().deltaTime();
    gw::Vec3 p = transform().position();
    p.y += speed * time().deltaTime();
    transform().setPosition(p);
    if (auto* t = gameObject().getComponent<gw::Text>()) {
        // With a lifetime of 1, an age of 0.25 gives 0.75; the 0.01 floor keeps a zero lifetime
        // from dividing by zero.
        const float fade = std::clamp(1.0f - age_ / std::max(lifetime, 0.01f), 0.0f, 1.0f);
        t->color.a = fade;
        // An outline with zero alpha stays invisible instead of appearing with the fade.
        t->outline.a = t->outline.a > 0.0f ? fade : 0.0f;
    }
}

void Rising_Text::onDestroy() { destroy(object()); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Rising_Text, GW_FIELDS(speed, lifetime), GW_METHODS(onDestroy))
