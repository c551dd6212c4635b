/*
 * Runs one enemy's life, fighting, sounds and death. prepare sets kind and life, Start derives
 * from them how much bar width a life point is worth, and each hit then narrows the bar until it
 * would fall below zero. Update drives the animations and strikes the knight that PathFollower has
 * as its target. OnTriggerEnter2D takes hits from arrows and magic, and lets "enemy2" switch off
 * towers. Delayed steps are scheduled by method name.
 */
#include "enemies/Enemies_Controller.h"

#include <limits>
#include <string>

#include "level/Master_Instance.h"
#include "core/master.h"
#include "core/level_events.h"
#include "core/names.h"
#include "core/sounds.h"
#include "enemies/Damage.h"
#include "enemies/Fighter.h"
#include "enemies/PathFollower.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/reflect.h"

namespace Quorlin {

namespace {
constexpr float kDefaultRunesTime = 5.0f;  // the level controller's default, when a scene has none
}

// A kind may bring sounds of its own: the effect "<kind>_<event>" when data/audio/sounds.json has
// one (the warg's "enemy4_death"), else `fallback` (nothing when empty).
void Enemies_Controller::playKindSound(const char* event, const char* fallback) {
    // For type "enemy4" and event "death" this is "enemy4_death".
    const std::string own = type + "_" + event;
    const gw::Audio* audio = gw::audioOf(engine());
    if (audio && audio->hasEffect(own))
        gw::playSound(engine(), own);
    else if (*fallback)
        gw::playSound(engine(), fallback);
}

bool Enemies_Controller::canWalk() const { return gameObject().getComponent<PathFollower>() != nullptr; }

// Must run before Start, which works out the bar width per life point from life. Without a
// PathFollower the road and speed are dropped, but kind and life are still set.
void Enemies_Controller::prepare(const std::string& kind, std::vector<gw::ObjectRef> road, float speed, int lifePoints) {
    type = kind;
    if (auto* follower = gameObject().getComponent<PathFollower>()) {
        follower->path = std::move(road);
        follower->speed = speed;
    }
    life = lifePoints;
}

void Enemies_Controller::Start() {
    gameObject().setTag(names::kEnemyTag);
    masterPoint = gw::Ref<Master_Instance>(names::onInstancePoint<Master_Instance>(*this));
    master::setLayer("enemies", object());
    lifebar = master::getChildFrom(names::kLifebar, object());
    if (!lifebar)
        gw::Log::error("enemy \"" + gameObject().path() +
                       "\" has no child \"Lifebar\"; it dies when its life runs out");
    // With a bar 1 wide and a life of 4, each life point is worth 0.25 of width.
    const float width = lifebar ? lifebar->transform.localScale().x : 1.0f;
    // A life of 0 makes the bar unable to take any hit: the first one kills.
    point = life != 0 ? width / float(life) : std::numeric_limits<float>::infinity();
    properties_ = gw::Ref<PathFollower>(gameObject().getComponent<PathFollower>());
    anim = gw::Ref<gw::Animator>(gameObject().getComponent<gw::Animator>());
    setBools(false, false, false);
    playKindSound("appear", "");
    engine().events().publish(events::EnemyAppeared{type});
}

void Enemies_Controller::setBools(bool walk, bool dead, bool attack) {
    if (!anim) return;
    anim->SetBool("walk", walk);
    anim->SetBool("dead", dead);
    anim->SetBool("attack", attack);
}

void Enemies_Controller::Update() {
    // This kind takes no part in the walking and striking below; its "dead" animation is set in
    // reduceLife.
    if (type == "enemy3") return;
    // Cleared once the state is reached, so that one strike does not keep asking for another.
    if (anim && anim->isInState("Attack")) anim->SetBool("attack", false);
    if (properties_ && properties_->auxfight) {
        if (anim) anim->SetBool("walk", false);
        if (properties_->target) {
            Fighter* knight = properties_->target->getComponent<Fighter>();
            // Attack is true while the enemy waits for its next strike; attack_delay clears it
            // after attackDelay. A knight still on the move is not struck.
            if (knight && !knight->isMoving() && !Attack) {
                Attack = true;
                if (anim) anim->SetBool("attack", true);
                schedule("enemyreduceLife", 0.1f);
                schedule("attack_delay", attackDelay);
                knight->reduceLife(damage);
            }
        }
    } else if (!off) {
        if (anim) anim->SetBool("walk", true);
    }
}

// Puts back a life and bar from an earlier state. It must run after Start, which would otherwise
// overwrite point with a value worked out anew.
void Enemies_Controller::resumeLife(int value, float barWidth, float perLife) {
    life = value;
    point = perLife;
    if (!lifebar) return;
    gw::Vec3 s = lifebar->transform.localScale();
    s.x = barWidth;
    lifebar->transform.setLocalScale(s);
}

// The bar decides over death, not life, when there is one. With 0.25 per point and a width of 1,
// four hits of 1 leave exactly 0 and the enemy still stands; the fifth kills it. Without a bar,
// the same rule is applied to life itself.
void Enemies_Controller::reduceLife(int value) {
    if (dying_) return;
    instantiate(names::tpl::kBlood, transform().position());
    life -= value;
    float width;
    if (lifebar) {
        // (a hit of 0 costs no width, also on a bar that cannot take any hit)
        width = lifebar->transform.localScale().x - (value != 0 ? point * float(value) : 0.0f);
    } else {
        width = life < 0 ? -1.0f : 0.0f;
    }
    if (width < 0.0f) {
        // Set before anything else, because "enemy3" stays in the scene for another half second
        // and further hits must not pay or publish the death twice.
        dying_ = true;
        if (type == "enemy3") {
            schedule("DelayedDying", 0.5f);
            if (anim) anim->SetBool("dead", true);
        } else {
            destroy(object());
        }
        playKindSound("death", sound::EnemyDeath);
        if (masterPoint) masterPoint->addMoney(moneyWhenKill);
        if (moneyWhenKill > 0) gw::playSound(engine(), sound::Coin);
        engine().events().publish(events::EnemyKilled{type, moneyWhenKill, transform().position()});
        return;
    }
    gw::playSound(engine(), sound::Hit);
    if (!lifebar) return;
    gw::Vec3 s = lifebar->transform.localScale();
    s.x = width;
    lifebar->transform.setLocalScale(s);
}

void Enemies_Controller::enemyreduceLife() {
    // Runs a moment after the strike was scheduled, so the target may be gone by then.
    if (!properties_ || !properties_->target) return;
    if (Fighter* knight = properties_->target->getComponent<Fighter>()) knight->reduceLife(damage);
}

void Enemies_Controller::attack_delay() { Attack = false; }

void Enemies_Controller::Turn_On() { off = false; }

void Enemies_Controller::DelayedDying() { destroy(object()); }

// The name given here is what getChild searches for, and so what keeps a second "enemy2" from
// casting on the same tower.
void Enemies_Controller::CreateRunes(gw::ObjectRef go) {
    if (!go) return;
    const gw::Vec3 p = go->transform.position();
    gw::ObjectRef runes = instantiate(names::tpl::kStopTime, {p.x, p.y - 0.3f, p.z - 1.0f});
    if (!runes) return;  // the engine has logged why
    runes->setName(names::kRunes);
    runes->transform.setParent(go, true);
}

gw::ObjectRef Enemies_Controller::getChild(gw::ObjectRef go) const { return master::getChildFrom(names::kRunes, go); }

void Enemies_Controller::OnTriggerEnter2D(gw::Collider2D& other) {
    gw::GameObject& hit = other.gameObject();
    const std::string& name = hit.name();
    // Projectiles are recognised by object name first; the Projectile component then supplies the
    // damage, whatever its concrete type.
    if (name == names::kArrow) {
        if (const auto* arrow = hit.getComponent<Projectile>()) {
            reduceLife(arrow->hitDamage());
        } else {
            gw::Log::error("\"" + hit.path() + "\" is named \"Arrow\" but carries no Damage; it does no harm");
        }
    }
    if (name == names::kMagic) {
        if (const auto* bolt = hit.getComponent<Projectile>()) {
            // This splash appears where the bolt is, in addition to the one reduceLife puts at the
            // enemy. A dying enemy gets neither.
            if (!dying_) instantiate(names::tpl::kBlood, hit.transform.position());
            reduceLife(bolt->hitDamage());
        } else {
            gw::Log::error("\"" + hit.path() +
                           "\" is named \"Magic\" but carries no MT_Bullet with Damage_; it does no harm");
        }
    }
    if (type == "enemy2" && name == names::kZone) {
        gw::GameObject* tower = hit.transform.parent();
        // Climbs to the topmost object above the zone, and the search for existing runes starts
        // from there.
        gw::GameObject* root = &hit;
        while (root->transform.parent()) root = root->transform.parent();
        if (!tower || getChild(root->ref())) return;
        setBools(false, false, false);
        engine().sendMessage(tower->ref(), "Turn_Off");
        engine().sendMessage(object(), "Turn_Off");
        // Stops Update from setting the walk animation until Turn_On. The wait comes from the
        // level's Sorcerer_Runes_Time, or 5 without a level controller.
        off = true;
        schedule("Turn_On", masterPoint ? masterPoint->Sorcerer_Runes_Time : kDefaultRunesTime);
        CreateRunes(tower->ref());
        gw::playSound(engine(), sound::RuneCast);
    }
}

}  // namespace Quorlin

// The methods listed are the ones schedule names as strings, so renaming one means changing both
// places.
GW_COMPONENT(Quorlin::Enemies_Controller, GW_FIELDS(life, attackDelay, moneyWhenKill, type),
             GW_METHODS(enemyreduceLife, attack_delay, Turn_On, DelayedDying))
