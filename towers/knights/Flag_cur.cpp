#include "towers/knights/Flag_cur.h"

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

void Flag_cur::Update() {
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
        if (gw::ObjectRef post = instantiate("KT/MiniKT0/MiniKT0", transform().position())) {
            post->setName("MiniKT0");
            gw::GameObject* button = transform().parent();
            post->transform.setParent(button ? button->ref() : gw::ObjectRef(), true);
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

GW_COMPONENT(Quorlin::Flag_cur, GW_NO_FIELDS, GW_NO_METHODS)
