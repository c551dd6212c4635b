/*
 * Runs one cast from the falling fireballs to the burnt-out ground. Start settles the radius,
 * lifts the balls and schedules land, while Update lowers them until `landed` is set. land deals
 * the impact and starts a chain in which burn reschedules itself until burnsLeft is used up and
 * the object is destroyed. Each hit gathers the enemies inside anew, so one that walks in later
 * burns too and one that has left is spared.
 */
#include "towers/spell/Fire_Rain.h"

#include <algorithm>
#include <cmath>

#include "core/names.h"
#include "core/sounds.h"
#include "enemies/Enemies_Controller.h"
#include "level/upgrades.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/reflect.h"
#include "platform/sprite.h"

namespace Quorlin {

void Fire_Rain::Start() {
    radius = std::max(0.1f, radius + upgrades::bonus(engine(), "spell", "radius"));
    const float s = radius;  // the ground picture is 2 units across: scale 1 covers radius 1
    if (ground) {
        ground->transform.setLocalScale({s, s, 1.0f});
        ground->setActive(false);
    }
    for (const gw::ObjectRef& b : balls) {
        if (!b) continue;
        // The fireballs were laid out for a circle of radius 1; they land spread over this one.
        gw::Vec3 p = b->transform.localPosition();
        // With a radius of 1.4 a ball laid out at x = 0.5 lands at 0.7.
        p.x *= s;
        p.y *= s;
        landAt.push_back(p);
        b->transform.setLocalPosition({p.x, p.y + fallHeight, p.z});
    }
    // Rounded to whole burns: 4 s at a tick of 1 s gives 4, 1 s at 0.3 s gives 3. A tick of zero
    // or less gives none.
    burnsLeft = burnTick > 0.0f ? int(std::lround(burnSeconds / burnTick)) : 0;
    gw::playSound(engine(), sound::FireRain);
    schedule("land", fallSeconds);
}

void Fire_Rain::Update() {
    if (landed) return;
    falling += time().deltaTime();
    // The share of the height still to fall: after 0.15 s of 0.6 s it is 0.75, so a ball hangs 3
    // of its 4 units up. A fall time of zero puts it on the ground at once.
    const float k = fallSeconds > 0.0f ? std::clamp(1.0f - falling / fallSeconds, 0.0f, 1.0f) : 0.0f;
    for (size_t i = 0; i < balls.size() && i < landAt.size(); ++i)
        if (balls[i]) balls[i]->transform.setLocalPosition({landAt[i].x, landAt[i].y + fallHeight * k, landAt[i].z});
}

std::vector<gw::ObjectRef> Fire_Rain::enemiesInside() const {
    std::vector<gw::ObjectRef> out;
    const gw::Vec3 c = transform().position();
    for (const gw::ObjectRef& e : engine().findGameObjectsWithTag(names::kEnemyTag)) {
        if (!e || e->destroying() || !e->activeInHierarchy() || !e->getComponent<Enemies_Controller>()) continue;
        // A brute that is already falling has been paid for: it takes no more hits.
        if (const auto* anim = e->getComponent<gw::Animator>(); anim && anim->GetBool("dead")) continue;
        const gw::Vec3 p = e->transform.position();
        const float dx = p.x - c.x, dy = p.y - c.y;
        if (dx * dx + dy * dy <= radius * radius) out.push_back(e);
    }
    return out;
}

void Fire_Rain::hurtAll(int value) {
    // The list is complete before the first hit, so an enemy removed by reduceLife does not
    // disturb the walk; each reference is tested again before use.
    for (const gw::ObjectRef& e : enemiesInside())
        if (auto* enemy = e ? e->getComponent<Enemies_Controller>() : nullptr) {
            enemy->reduceLife(value);
            ++hits;
        }
}

void Fire_Rain::land() {
    landed = true;
    for (const gw::ObjectRef& b : balls)
        if (b) b->setActive(false);
    if (ground) ground->setActive(true);
    hurtAll(damage);
    if (burnsLeft > 0) {
        schedule("burn", burnTick);
    } else {
        destroy(object());
    }
}

void Fire_Rain::burn() {
    hurtAll(burnDamage);
    // Counted down after the hit, so a count of 4 burns four times and the last burn destroys the
    // object.
    if (--burnsLeft > 0) {
        schedule("burn", burnTick);
    } else {
        destroy(object());
    }
}

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Fire_Rain,
             GW_FIELDS(damage, radius, fallSeconds, burnSeconds, burnTick, burnDamage, fallHeight, ground, balls, hits,
                       burnsLeft),
             GW_METHODS(land, burn))
