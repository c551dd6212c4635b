/*
 * Pressing swaps the button's sprite; releasing puts it back and starts the way to the level.
 * Exit() waits 0.5 s, CrossfadeDelayed() fades and ExitDelayed() loads, the last two each asking
 * level() again for the scene.
 */
#include "scenes/Go_MiniGame.h"

#include "core/fade.h"
#include "scenes/Continue_Game.h"
#include "core/names.h"
#include "core/sounds.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/reflect.h"

namespace Quorlin {

void Go_MiniGame::Start() {
    if (const auto* sprite = gameObject().getComponent<gw::SpriteRenderer>()) auxClicked = sprite->sprite;
}

void Go_MiniGame::show(const gw::SpritePath& look) {
    if (auto* sprite = gameObject().getComponent<gw::SpriteRenderer>()) sprite->sprite = look;
}

void Go_MiniGame::OnMouseDown() {
    gw::playSound(engine(), sound::ButtonPress);
    if (!StartClicked.empty()) show(StartClicked);
}

void Go_MiniGame::OnMouseUp() {
    // The button's own look comes back first, so it is restored even when the question below holds
    // up the exit.
    show(auxClicked);
    if (Continue_Game::askFirst(*this, "Exit")) return;  // a saved game would be dropped
    Exit();
}

void Go_MiniGame::Exit() { schedule("CrossfadeDelayed", 0.5f); }

void Go_MiniGame::CrossfadeDelayed() {
    const char* next = level();
    // A name unknown to level() gives an empty scene name here, and ExitDelayed() then loads
    // nothing.
    fade::outThen(*this, "ExitDelayed", next ? next : "", "the level");
}

const char* Go_MiniGame::level() const {
    const std::string& name = gameObject().name();
    if (name == "Start") return "Example_Scene";
    if (name == "StartPhone") return "Phone_Example_Scene";
    return nullptr;
}

void Go_MiniGame::ExitDelayed() {
    if (const char* next = level()) engine().loadScene(next);
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Go_MiniGame, GW_FIELDS(StartClicked), GW_METHODS(Exit, CrossfadeDelayed, ExitDelayed))
