/*
 * Switches a trap between rest and strike until its lifetime runs out. Update schedules setTrap
 * only while none is pending; setTrap flips the phase, passes it to the animators and the box, and
 * clears `on` so that Update schedules the next flip. Damage happens solely on entering the box,
 * in OnTriggerEnter2D.
 */
#include "towers/ranged/Trap_Controller.h"

#include "core/master.h"
#include "core/names.h"
#include "enemies/Enemies_Controller.h"
#include "enemies/PathFollower.h"
#include "platform/animator.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace Quorlin {

void Trap_Controller::Start() {
    gameObject().setName(names::kTrapCursor);
    const gw::Vec3 p = transform().position();
    transform().setPosition(master::setThisZ(p, 0.0f));
    master::setLayer("tower", object());
    setChild(attack);
    schedule("onDestroy", float(duration));
}

void Trap_Controller::Update() {
    if (!on) {
        on = true;
        schedule("setTrap", delay);
    }
}

void Trap_Controller::setChild(bool value) {
    for (gw::GameObject* child : transform().children())
        if (auto* anim = child->getComponent<gw::Animator>()) anim->SetBool("attack", value);
}

void Trap_Controller::setTrap() {
    attack = !attack;
    setChild(attack);
    on = false;
    setTrigger(attack);
    // Scheduled in both phases, though at rest the box is already off. With a delay of 2 s the box
    // closes about a second before the next flip.
    schedule("disableTrigger", 1.0f);
}

void Trap_Controller::disableTrigger() { setTrigger(false); }

void Trap_Controller::setTrigger(bool live) {
    if (auto* box = gameObject().getComponent<gw::BoxCollider2D>()) box->setEnabled(live);
}

void Trap_Controller::OnTriggerEnter2D(gw::Collider2D& other) {
    gw::GameObject& enemy = other.gameObject();
    if (!enemy.compareTag(names::kEnemyTag)) return;
    const auto* e = enemy.getComponent<Enemies_Controller>();
    if (!e || e->type == "enemy3") return;
    // Held as a reference so that the slowdown is skipped if the enemy no longer exists after
    // losing life.
    const gw::ObjectRef struck = enemy.ref();
    enemyreduceLife(struck);
    if (struck)
        if (auto* walk = struck->getComponent<PathFollower>()) walk->reduceSpeed();
}

void Trap_Controller::enemyreduceLife(gw::ObjectRef target) {
    if (!target) return;
    if (auto* e = target->getComponent<Enemies_Controller>()) e->reduceLife(damage);
}

void Trap_Controller::onDestroy() { destroy(object()); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::Trap_Controller, GW_FIELDS(duration, damage), GW_METHODS(setTrap, disableTrigger, onDestroy))
