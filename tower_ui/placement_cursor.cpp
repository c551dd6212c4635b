/*
 * Runs one frame of a placement cursor, where the order of the checks decides the outcome. The end
 * of the level comes first, then a press on something pressable, then Escape, then the release
 * that places the object. Each of these destroys the cursor and returns, so the step that follows
 * the pointer runs only while the placement goes on.
 */
#include "tower_ui/placement_cursor.h"

#include "core/master.h"
#include "core/names.h"
#include "platform/engine.h"
#include "platform/input.h"

namespace Quorlin::placement {

namespace {
constexpr float kCursorDepth = -0.5f;

void setCursorVisible(gw::Engine& engine, bool visible) {
    if (auto* in = engine.system<gw::Input>()) in->setCursorVisible(visible);
}
}  // namespace

void step(gw::Component& cursor, const char* templatePath, const char* name) {
    const gw::Input& in = cursor.input();
    if (master::exitPanelShown(cursor.engine())) {
        // The level is over: the cursor is put away and nothing is placed.
        setCursorVisible(cursor.engine(), true);
        cursor.destroy(cursor.object());
        return;
    }
    if (in.getMouseButtonDown(0) && cursor.find(names::kHand)) {
        cursor.destroy(cursor.object());
        return;
    }
    if (in.getKey("Escape")) {
        setCursorVisible(cursor.engine(), true);
        cursor.destroy(cursor.object());
        return;
    }
    if (in.getMouseButtonUp(0) && !cursor.find(names::kHand)) {
        // The instance lands where an earlier frame's step left the cursor. If it cannot be made,
        // the placement still ends below.
        if (gw::ObjectRef made = cursor.instantiate(templatePath, cursor.transform().position())) {
            made->setName(name);
            gw::GameObject* holder = cursor.transform().parent();
            made->transform.setParent(holder ? holder->ref() : gw::ObjectRef(), true);
        }
        setCursorVisible(cursor.engine(), true);
        cursor.destroy(cursor.object());
        return;
    }
    if (cursor.engine().mainCamera()) {
        const gw::Vec3 p = in.mouseWorldPosition();
        cursor.transform().setPosition({p.x, p.y, kCursorDepth});
    }
}

}  // namespace Quorlin::placement
