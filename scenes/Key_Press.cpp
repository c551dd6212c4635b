/*
 * A key counts when it goes down and comes up while the button is shown: down_ remembers the first
 * half, and hiding the button clears it. The release goes to a gw::Button if there is one, else to
 * Go_Main::press().
 */
#include "scenes/Key_Press.h"

#include "platform/controls.h"
#include "platform/input.h"
#include "platform/reflect.h"
#include "platform/ui.h"
#include "scenes/Go_Main.h"

namespace Quorlin {

void Key_Press::Update() {
    if (gw::hiddenByCanvas(gameObject())) {
        down_ = false;
        return;
    }
    if (input().getButtonDown("Jump") || input().getKeyDown("Return")) down_ = true;
    if (!down_ || !(input().getButtonUp("Jump") || input().getKeyUp("Return"))) return;
    down_ = false;
    if (auto* button = gameObject().getComponent<gw::Button>())
        button->click();
    else if (auto* menu = gameObject().getComponent<Go_Main>())
        menu->press();
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Key_Press, GW_NO_FIELDS, GW_NO_METHODS)
