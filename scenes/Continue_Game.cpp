/*
 * Resumes the offered save in steps, and asks before a fresh start drops it. Continue() waits,
 * CrossfadeDelayed() fades and ExitDelayed() resumes; the next step is named as text, so renaming
 * a method means changing its string and its GW_METHODS entry too. On the other path askFirst()
 * keeps the caller in `asker` and `then`, until StartAfresh() or KeepSave() ends the wait.
 */
#include "scenes/Continue_Game.h"

#include "core/fade.h"
#include "core/master.h"
#include "core/names.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/ui.h"
#include "scenes/Saved_Games.h"

namespace Quorlin {

namespace {
constexpr char kDetail[] = "detail";
constexpr char kQuestion[] = "DropSave";
constexpr char kQuestionText[] = "question";
}  // namespace

void Continue_Game::Start() {
    const Saved_Games* saves = Saved_Games::of(engine());
    for (gw::GameObject* go : gameObject().hierarchy())
        if (go->name() == kDetail)
            if (auto* detail = go->getComponent<gw::Text>()) detail->text = saves ? saves->offeredTitle() : std::string();
    // The question starts hidden, whatever its canvas was set to.
    showQuestion(false);
}

void Continue_Game::showQuestion(bool on) {
    if (gw::ObjectRef q = master::getChildFrom(kQuestion, object()))
        if (auto* canvas = q->getComponent<gw::Canvas>()) canvas->setEnabled(on);
}

void Continue_Game::Continue() { schedule("CrossfadeDelayed", 0.5f); }

void Continue_Game::CrossfadeDelayed() {
    const Saved_Games* saves = Saved_Games::of(engine());
    const nlohmann::json* save = saves ? saves->offered() : nullptr;
    // Only the scene's name is read here; the save itself is resumed in ExitDelayed().
    fade::outThen(*this, "ExitDelayed", save ? save->value("scene", "") : std::string(), "the saved level");
}

void Continue_Game::ExitDelayed() {
    if (Saved_Games* saves = Saved_Games::of(engine()); !saves || !saves->resume())
        gw::Log::error("Continue: the saved game is gone; nothing to resume");
}

bool Continue_Game::askFirst(gw::Component& who, const char* then) {
    gw::ObjectRef holder = who.find(names::kContinue);
    auto* self = holder ? holder->getComponent<Continue_Game>() : nullptr;
    const Saved_Games* saves = Saved_Games::of(who.engine());
    // False lets the caller start at once: no save is offered, or there is no Continue_Game to ask
    // through.
    if (!self || !saves || !saves->offered()) return false;
    // A second start that asks before the answer replaces the first.
    self->asker = gw::Ref<gw::Component>(&who);
    self->then = then;
    if (gw::ObjectRef q = master::getChildFrom(kQuestion, holder))
        if (gw::GameObject* t = master::getChildFrom(kQuestionText, q).get())
            if (auto* text = t->getComponent<gw::Text>())
                text->text = "Start afresh?\nThe saved game is dropped:\n" + saves->offeredTitle();
    self->showQuestion(true);
    return true;
}

void Continue_Game::StartAfresh() {
    if (Saved_Games* saves = Saved_Games::of(engine())) saves->dropOffered();
    showQuestion(false);
    // The menu no longer offers a save.
    gameObject().setActive(false);
    // The start that asked may be gone by now, and then nothing runs.
    if (gw::Component* who = asker.get()) engine().invoke(*who, then);
    asker = {};
}

void Continue_Game::KeepSave() {
    showQuestion(false);
    // `then` can keep its old name, as StartAfresh() uses it only while `asker` is set.
    asker = {};
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Continue_Game, GW_NO_FIELDS,
             GW_METHODS(Continue, StartAfresh, KeepSave, CrossfadeDelayed, ExitDelayed))
