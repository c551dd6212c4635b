/*
 * Spawns a new ice object at its own position in every Update, enlarged after creation.
 */
#include "towers/ranged/MT_AddIce.h"

#include "core/names.h"
#include "platform/engine.h"
#include "platform/reflect.h"

namespace Quorlin {

void MT_AddIce::Update() { CreateFire(); }

void MT_AddIce::CreateFire() {
    gw::ObjectRef ice = instantiate(names::tpl::kIce, transform().position());
    if (!ice) return;  // the engine has logged why
    const gw::Vec3 s = ice->transform.localScale();
    // Scaling starts from the new sprite's own scale, and depth is left alone: (2, 2, 1) becomes
    // (3, 3, 1).
    ice->transform.setLocalScale({s.x * 1.5f, s.y * 1.5f, s.z});
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::MT_AddIce, GW_NO_FIELDS, GW_METHODS(CreateFire))
