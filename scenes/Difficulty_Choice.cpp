/*
 * Keeps the difficulty buttons and level cards in step with the choice stored in the settings. A
 * press stores the button's id and then refreshes them all; each button compares the stored choice
 * with its own id, so none needs to know which was lit before.
 */
#include "scenes/Difficulty_Choice.h"

#include "core/names.h"
#include "core/sounds.h"
#include "level/difficulty.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/settings.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "scenes/Level_Card.h"

namespace Quorlin {

// An id that the data does not hold leaves the caption as it was.
void Difficulty_Choice::Start() {
    // The caption names the difficulty as the data does.
    for (const difficulty::Rules& r : difficulty::all(engine()))
        if (r.id == id)
            for (gw::GameObject* ch : transform().children())
                if (auto* t = ch->getComponent<gw::Text>(); t && ch->name() == names::kCaption) t->text = r.name;
    refresh();
}

// Reads the stored choice, so after a press it must run later than difficulty::choose().
void Difficulty_Choice::refresh() {
    chosen = difficulty::current(engine()).id == id;
    if (auto* sprite = gameObject().getComponent<gw::SpriteRenderer>())
        sprite->color = chosen ? gw::Color{1, 1, 1, 1} : gw::Color{0.62f, 0.62f, 0.62f, 1};
}

void Difficulty_Choice::refreshAll(gw::Engine& engine) {
    for (const gw::ObjectRef& o : engine.allObjects()) {
        if (!o) continue;
        if (auto* d = o->getComponent<Difficulty_Choice>()) d->refresh();
        if (auto* card = o->getComponent<Level_Card>()) card->refresh();
    }
}

void Difficulty_Choice::OnMouseUpAsButton() {
    gw::playSound(engine(), sound::ButtonPress);
    gw::Settings& s = engine().settings();
    difficulty::choose(s, id);
    // A failed save does not undo the choice: the buttons are refreshed all the same.
    if (!s.save()) gw::Log::error("the difficulty chosen could not be saved in the settings; it holds until the game closes");
    refreshAll(engine());
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Difficulty_Choice, GW_FIELDS(id, chosen), GW_NO_METHODS)
