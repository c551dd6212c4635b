/*
 * Moves a shot to its layer and gathers its parts: the flame pool from the level's instance point,
 * the others from the shot itself.
 */
#include "towers/ranged/projectile_start.h"

#include "core/master.h"
#include "core/names.h"

namespace Quorlin {

Projectile_Parts startProjectile(gw::Component& shot) {
    master::setLayer("tower", shot.object());
    return {gw::Ref<Fire_Pooling>(names::onInstancePoint<Fire_Pooling>(shot)),
            gw::Ref<gw::Rigidbody2D>(shot.gameObject().getComponent<gw::Rigidbody2D>()),
            gw::Ref<gw::Collider2D>(shot.gameObject().getComponent<gw::Collider2D>())};
}

}  // namespace Quorlin
