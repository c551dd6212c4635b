#include "towers/ranged/tower_common.h"

#include "core/Master_Instance.h"
#include "core/master.h"
#include "platform/physics.h"
#include "platform/sprite.h"

namespace Quorlin::tower_common {

void showRange(gw::ObjectRef tower, bool show) {
    if (gw::GameObject* img = master::getChildFrom("zoneImg", tower).get())
        if (auto* sprite = img->getComponent<gw::SpriteRenderer>()) sprite->setEnabled(show);
}

void setClickable(gw::ObjectRef tower, bool on) {
    if (gw::GameObject* t = tower.get())
        if (auto* area = t->getComponent<gw::CircleCollider2D>()) area->setEnabled(on);
}

void closeLook(gw::ObjectRef tower) {
    showRange(tower, false);
    setClickable(tower, true);
}

void openLook(gw::ObjectRef tower) {
    setClickable(tower, false);
    showRange(tower, true);
}

float runesTime(const gw::Component& from) {
    const auto* level = from.find("Instance_Point")->getComponent<Master_Instance>();
    return level ? level->Sorcerer_Runes_Time : 5.0f;  // the level controller's default
}

}  // namespace Quorlin::tower_common
