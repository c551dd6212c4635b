// The tower interface operations of `master`: opening and closing the single interface, the
// hand cursor, selling a tower and putting a construction site back.
#include <string>

#include "core/master.h"
#include "core/names.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace Quorlin {

namespace {

// An engine without an input system is left as it is.
void setCursorVisible(gw::Engine& engine, bool visible) {
    if (auto* input = engine.system<gw::Input>()) input->setCursorVisible(visible);
}

}  // namespace

// The end-of-level overlay is showing: no interface opens and the pointer is left alone.
bool master::exitPanelShown(gw::Engine& engine) {
    // The panel counts as shown only with an enabled Canvas, so a scene without "UI_Exit", or one
    // whose panel has its Canvas switched off, gives false.
    const gw::ObjectRef panel = engine.find(names::kUIExit);
    const auto* canvas = panel ? panel->getComponent<gw::Canvas>() : nullptr;
    return canvas && canvas->enabled();
}

void master::showInterface(std::string_view interfacename, gw::ObjectRef parent_, gw::ObjectRef pos) {
    if (!parent_) return;
    gw::Engine& engine = parent_->engine();
    if (exitPanelShown(engine)) return;
    // The old interface has to go before the new one takes the same name, because closing finds it
    // by that name and its owner by its parent.
    if (engine.find(names::kInterface)) other_Interfaces_off(engine);
    const gw::ObjectRef out = engine.find(names::kOut);
    // The interface is created at "Out", or at the origin when the scene has none, and moved into
    // place only once it has its name and parent.
    const gw::Vec3 parking = out ? out->transform.position() : gw::Vec3{};
    gw::ObjectRef ui = engine.instantiate(names::tpl::kInterfaceDir + std::string(interfacename), parking);
    if (!ui) return;  // the engine has logged why
    ui->setName(names::kInterface);
    ui->transform.setParent(parent_, true);
    const gw::Vec3 at = pos ? pos->transform.position() : parent_->transform.position();
    // At y = 2 the depth becomes -1. With an empty `pos` the parent's own place is used.
    ui->transform.setPosition({at.x, at.y, at.y - 3.0f});
}

void master::other_Interfaces_off(gw::Engine& engine) {
    const gw::ObjectRef ui = engine.find(names::kInterface);
    if (!ui) return;
    if (gw::GameObject* owner = ui->transform.parent()) {
        if (gw::GameObject* img = getChildFrom(names::kZoneImg, owner->ref()).get()) {
            // While the small knight post's placing circle exists, the range sprite stays visible;
            // the click area comes back either way.
            if (!engine.find(names::kCircle))
                if (auto* sprite = img->getComponent<gw::SpriteRenderer>()) sprite->setEnabled(false);
            if (auto* area = owner->getComponent<gw::CircleCollider2D>()) area->setEnabled(true);
        }
    }
    engine.destroy(ui);
}

void master::showHand(gw::Engine& engine, bool value) {
    if (exitPanelShown(engine)) return;
    if (value) {
        setCursorVisible(engine, false);
        if (!engine.mainCamera()) {
            gw::Log::error("errr");
            return;
        }
        const gw::Vec3 p = engine.input().mouseWorldPosition();
        // At the same height the hand is one unit nearer than an open interface, y - 4 against y -
        // 3, so it is drawn in front.
        if (gw::ObjectRef hand = engine.instantiate(names::tpl::kCursorHand, {p.x, p.y, p.y - 4.0f}))
            hand->setName(names::kHand);
    } else {
        setCursorVisible(engine, true);
        engine.destroy(engine.find(names::kHand));
    }
}

void master::sellTower(gw::ObjectRef tower) {
    if (!tower) return;
    // Instantiate_CP reads the tower's position after this call and does nothing for an empty
    // handle, so the site depends on the handle still resolving once destruction has been
    // requested.
    tower->engine().destroy(tower);
    Instantiate_CP(tower);
}

void master::Instantiate_CP(gw::ObjectRef pos) {
    if (!pos) return;
    const gw::Vec3 p = pos->transform.position();
    if (gw::ObjectRef site = pos->engine().instantiate(names::tpl::kSite, {p.x, p.y - 0.1f, p.z}))
        site->setName(names::kCP);
}

}  // namespace Quorlin
