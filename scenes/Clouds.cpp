/*
 * Moves a cloud towards "end" frame by frame until the trigger there swaps it for a new one at
 * "spawner", which does the same in turn.
 */
#include "scenes/Clouds.h"

#include "core/names.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace Quorlin {

void Clouds::Start() { spawner = find(names::kSpawner); }

void Clouds::Update() {
    // Looked up each frame, so an "end" that moves or appears later is followed.
    const gw::ObjectRef end = find(names::kCloudsEnd);
    if (!end) {
        if (!warned) gw::Log::error("Clouds on \"" + gameObject().path() + "\": no object \"end\"; the cloud stays");
        warned = true;
        return;
    }
    const gw::Vec3 p = transform().position();
    const gw::Vec3 target = end->transform.position();
    // A frame of 0.03 s moves the cloud by up to 0.01 units.
    const gw::Vec2 next = gw::moveTowards({p.x, p.y}, {target.x, target.y}, time().deltaTime() / 3.0f);
    transform().setPosition({next.x, next.y, 0.0f});
}

void Clouds::OnTriggerEnter2D(gw::Collider2D& other) {
    // A cloud already on its way out is replaced once only.
    if (other.gameObject().name() != "end" || gameObject().destroying()) return;
    // Without a spawner the cloud still goes, and none follows it.
    if (spawner) {
        const gw::Vec3 at = spawner->transform.position();
        instantiate(names::tpl::kClouds, {at.x, at.y, at.y});
    } else {
        gw::Log::error("Clouds: no object \"spawner\" in the scene; no new cloud follows");
    }
    destroy(object());
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Clouds, GW_NO_FIELDS, GW_NO_METHODS)
