/*
 * Runs a tower that shoots arrows at enemies in range. Update keeps one delayed shot pending while
 * the enemy list has entries, and shot() releases it through Instantiate_Bullet, which fills in
 * the arrow's damage, target and launch limit. The target is the newest enemy in the list, while
 * the speed search works on the oldest. Update also handles the tower's interface and its range
 * display.
 */
#include "towers/ranged/AT_Controller.h"

#include <cmath>

#include "level/Master_Instance.h"
#include "core/master.h"
#include "core/names.h"
#include "core/sounds.h"
#include "enemies/Damage.h"
#include "level/upgrades.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/sprite.h"
#include "towers/ranged/Parabolic_shot_Controller.h"
#include "towers/ranged/ballistic.h"
#include "towers/ranged/tower_common.h"

namespace Quorlin {

namespace {
// The search stops here when no speed reaches the point (it can only happen with positions
// that are not finite); the arrow then corrects the speed itself.
constexpr int kMaxSearchSteps = 100000;
}  // namespace

void AT_Controller::Start() {
    transform().setPosition(master::setThisZ(transform().position(), 0.02f));
    spawner = master::getChildFrom(names::kSpawner, object());
    zone = master::getChildFrom(names::kZone, object());
    master::setLayer("tower", object());
    tower_common::addRange(object(), upgrades::bonus(engine(), "AT", "range"));
    // The bonus is rounded to the nearest whole number, not cut off: 1.6 adds 2 damage to each
    // arrow.
    damageBonus = int(std::lround(upgrades::bonus(engine(), "AT", "damage")));
}

void AT_Controller::OnMouseOver() { tower_common::pointerOver(*this, mouseover); }

void AT_Controller::OnMouseExit() { tower_common::pointerExit(*this, mouseover); }

void AT_Controller::Update() {
    if (!master::getChildFrom(names::kInterface, object())) tower_common::closeLook(object());
    if (tower_common::pressOpensInterface(*this, mouseover, zone)) tower_common::openLook(object());
    // Dead entries go first, so a list holding only destroyed enemies does not start a new shot.
    remove_null();
    // Update runs every frame, so without this flag a new shot would be queued each frame instead
    // of one per s_timer.
    if (!enemies.empty() && !shot_) {
        shot_ = true;
        schedule("shot", s_timer);
    }
}

void AT_Controller::enemyAdd(gw::ObjectRef other) { range_list::add(enemies, other); }
void AT_Controller::enemyRemove(const std::string& other) { range_list::remove(enemies, other); }
void AT_Controller::remove_null() { range_list::removeNull(enemies); }

void AT_Controller::shot() {
    // Cleared even when the tower is off or the range is empty. Otherwise Update would never
    // schedule again and the tower would stay silent for good.
    shot_ = false;
    // The list is checked again because the enemies may have left during the delay.
    if (!off && !enemies.empty()) Instantiate_Bullet();
}

void AT_Controller::Instantiate_Bullet() {
    if (enemies.empty()) return;
    const gw::Vec3 from = spawner ? spawner->transform.position() : transform().position();
    gw::ObjectRef arrow = instantiate(names::tpl::kArrow, from);
    if (!arrow) return;  // the engine has logged why
    if (auto* damage = arrow->getComponent<Damage>()) damage->Damage_ = Damage_ + damageBonus;
    auto* flight = arrow->getComponent<Parabolic_shot_Controller>();
    if (!flight) {
        gw::Log::error("template AT/arrow carries no Parabolic_shot_Controller; the shot is dropped");
        destroy(arrow);
        return;
    }
    flight->target = enemies.back();
    gw::playSound(engine(), sound::ArrowShot);
    if (enemies.front()) {
        flight->maxLaunch = getminSpeed();
    } else {
        destroy(arrow);  // before its first frame: this shot makes no arrow
    }
    flight->accuracy_mode = accuracy_mode;
    flight->fire = fire;
    arrow->setName(names::kArrow);
}

float AT_Controller::getminSpeed() {
    float speed = 0.1f;
    // If 0.1 and 0.2 fall short and 0.3 reaches, the result is about 0.3. With no first enemy
    // moreSpeed is false at once, so the result is the starting 0.1.
    for (int n = 0; moreSpeed(speed) && n < kMaxSearchSteps; ++n) speed += searchvalue;
    return speed;
}

bool AT_Controller::moreSpeed(float speed) {
    if (enemies.empty() || !enemies.front()) return false;
    const gw::Vec3 e = enemies.front()->transform.position();
    const gw::Vec3 t = transform().position();
    // An invalid launch velocity means that no arc at this speed passes through the enemy's
    // position, so the search goes on.
    return !ballistic::launchVelocity(speed, t.x, t.y, e.x, e.y).valid();
}

void AT_Controller::Turn_Off() {
    // Only firing stops: Update goes on scheduling shots, which lapse in shot() until Turn_On
    // runs.
    off = true;
    schedule("Turn_On", tower_common::runesTime(*this));
}

void AT_Controller::Turn_On() { off = false; }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::AT_Controller, GW_FIELDS(enemies, shot_, s_timer, accuracy_mode, Damage_, fire),
             GW_METHODS(remove_null, shot, Instantiate_Bullet, Turn_Off, Turn_On))
