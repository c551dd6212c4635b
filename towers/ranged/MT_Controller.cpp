/*
 * Runs a tower whose mage casts homing bolts at the newest enemy in range. Update keeps one
 * delayed shot pending while enemies are listed; shot() then turns the mage, starts the attack
 * animation and has Instantiate_Bullet create the bolt and hand over target, damage and effects.
 * The animation flag is raised in shot() and lowered in Update, so the two work as a pair.
 */
#include "towers/ranged/MT_Controller.h"

#include <cmath>

#include "core/master.h"
#include "core/names.h"
#include "core/sounds.h"
#include "level/upgrades.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "towers/ranged/MT_Bullet.h"
#include "towers/ranged/tower_common.h"

namespace Quorlin {

void MT_Controller::Start() {
    transform().setPosition(master::setThisZ(transform().position(), 0.02f));
    spawner = master::getChildFrom(names::kSpawner, object());
    zone = master::getChildFrom(names::kZone, object());
    master::setLayer("tower", object());
    tower_common::addRange(object(), upgrades::bonus(engine(), "MT", "range"));
    damageBonus = int(std::lround(upgrades::bonus(engine(), "MT", "damage")));
    mage = master::getChildFrom(names::kMage, object());
    // The mage and its animator are optional: without them the tower still shoots, just with no
    // animation.
    anim = gw::Ref<gw::Animator>(mage ? mage->getComponent<gw::Animator>() : nullptr);
    if (anim) anim->SetBool("attack", false);
}

void MT_Controller::OnMouseOver() { tower_common::pointerOver(*this, mouseover); }

void MT_Controller::OnMouseExit() { tower_common::pointerExit(*this, mouseover); }

void MT_Controller::Update() {
    // While a placement circle is open the range stays shown and the tower stays deaf.
    if (!master::getChildFrom(names::kInterface, object()) && !find(names::kCircle)) tower_common::closeLook(object());
    // Lowered once the attack state has been entered, so each shot plays the attack once. Lowering
    // it right after raising it could keep the state from being entered at all.
    if (anim && anim->isInState("Attack")) anim->SetBool("attack", false);
    if (tower_common::pressOpensInterface(*this, mouseover, zone)) tower_common::openLook(object());
    // This must come before the empty check, or destroyed enemies would keep shots being
    // scheduled.
    remove_null();
    if (!enemies.empty() && !shot_) {
        shot_ = true;
        schedule("shot", s_timer);
    }
}

void MT_Controller::enemyAdd(gw::ObjectRef other) { range_list::add(enemies, other); }
void MT_Controller::enemyRemove(const std::string& other) { range_list::remove(enemies, other); }
void MT_Controller::remove_null() { range_list::removeNull(enemies); }

void MT_Controller::shot() {
    // Cleared before the early returns, so a shot that lapses does not block the next one.
    shot_ = false;
    if (off) return;
    // The newest enemy may have been destroyed during the delay, after the last clean-up of the
    // list.
    if (enemies.empty() || !enemies.back()) return;
    const float ex = enemies.back()->transform.position().x;
    const float tx = transform().position().x;
    // With the tower at x = 3 and the enemy at x = 1, a mage facing right is flipped to the left.
    // An enemy at exactly the same x counts as being on the right.
    if (ex < tx && faceright) Flip();
    if (ex >= tx && !faceright) Flip();
    if (anim) anim->SetBool("attack", true);
    Instantiate_Bullet(spawner, "Magic");
}

void MT_Controller::Flip() {
    // The flag and the sign of the scale must change together, or the mage would turn its back on
    // later targets.
    faceright = !faceright;
    if (!mage) return;
    gw::Vec3 s = mage->transform.localScale();
    s.x = -s.x;
    mage->transform.setLocalScale(s);
}

void MT_Controller::Instantiate_Bullet(gw::ObjectRef pos, const std::string& name) {
    // Without a spawner the bolt starts at the tower's own position.
    const gw::Vec3 from = pos ? pos->transform.position() : transform().position();
    gw::ObjectRef bolt = instantiate(names::tpl::kMageFire, from);
    if (!bolt) return;  // the engine has logged why
    if (auto* b = bolt->getComponent<MT_Bullet>()) {
        b->target = enemies.empty() ? gw::ObjectRef() : enemies.back();
        b->fire = fire;
        b->ice = ice;
        // The bonus is added per bolt and Damage_ stays as it is, so a later change to Damage_
        // does not count the bonus twice.
        b->Damage_ = Damage_ + damageBonus;
    } else {
        gw::Log::error("template MT/Mfire carries no MT_Bullet; the bolt is dropped");
        destroy(bolt);
        return;
    }
    bolt->setName(name);
    gw::playSound(engine(), sound::BoltCast);
}

void MT_Controller::Turn_Off() {
    // The pending shot is not cancelled; it lapses in shot(), and firing resumes with the first
    // shot due after Turn_On.
    off = true;
    schedule("Turn_On", tower_common::runesTime(*this));
}

void MT_Controller::Turn_On() { off = false; }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::MT_Controller, GW_FIELDS(enemies, s_timer, Damage_, fire, ice, trap),
             GW_METHODS(remove_null, shot, Flip, Turn_Off, Turn_On))
