#include "interface/TrapCur.h"

#include "platform/engine.h"
#include "platform/input.h"
#include "platform/reflect.h"

namespace Quorlin {

namespace {
constexpr float kCursorDepth = -0.5f;

void setCursorVisible(gw::Engine& engine, bool visible) {
    if (auto* in = engine.system<gw::Input>()) in->setCursorVisible(visible);
}
}  // namespace

// A cancelled or finished placement ends the frame's work: the cursor is gone.
void TrapCur::Update() {
    if (input().getMouseButtonDown(0) && find("hand")) {
        destroy(object());
        return;
    }
    if (input().getKey("Escape")) {
        setCursorVisible(engine(), true);
        destroy(object());
        return;
    }
    if (input().getMouseButtonUp(0) && !find("hand")) {
        if (gw::ObjectRef trap = instantiate("MT/BaseTrap", transform().position())) {
            trap->setName("trap");
            gw::GameObject* tower = transform().parent();
            trap->transform.setParent(tower ? tower->ref() : gw::ObjectRef(), true);
        }
        setCursorVisible(engine(), true);
        destroy(object());
        return;
    }
    if (engine().mainCamera()) {
        const gw::Vec3 p = input().mouseWorldPosition();
        transform().setPosition({p.x, p.y, kCursorDepth});
    }
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::TrapCur, GW_NO_FIELDS, GW_NO_METHODS)
