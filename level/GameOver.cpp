/*
 * Shows the pressed picture while the key is down and loads the main menu on its release.
 */
#include "level/GameOver.h"

#include "core/master.h"
#include "core/names.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/sprite.h"

namespace Quorlin {

void GameOver::show(bool pressed) {
    // Both renderers follow the same flag in opposite senses, so the two pictures swap. Both
    // children must exist, since the lookups are used without a null test.
    if (auto* rest = master::getChildFrom(names::kGameOver0, object())->getComponent<gw::SpriteRenderer>())
        rest->setEnabled(!pressed);
    if (auto* down = master::getChildFrom(names::kGameOver1, object())->getComponent<gw::SpriteRenderer>())
        down->setEnabled(pressed);
}

void GameOver::Update() {
    if (input().getButtonDown("Jump") || input().getKeyDown("Return")) show(true);
    if (input().getButtonUp("Jump") || input().getKeyUp("Return")) {
        show(false);
        engine().loadScene("MainMenu");
    }
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::GameOver, GW_NO_FIELDS, GW_NO_METHODS)
