/*
 * Runs a knight tower in small steps per frame. While a knight is missing, Update starts one
 * delayed call that makes it, gives it the tower's values and names it after the first free slot;
 * the door moves alongside, driven by two flags. Enemies reported by the range zone gather in one
 * list, which is cleaned before knight_pairing matches them with knights. Reset undoes the
 * pairings from both sides, and the setters pass changed values on to knights already standing.
 */
#include "towers/knights/KT_Controller.h"

#include <algorithm>
#include <cmath>

#include "core/master.h"
#include "core/names.h"
#include "enemies/PathFollower.h"
#include "level/roads.h"
#include "level/upgrades.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/reflect.h"
#include "platform/time.h"
#include "towers/knights/Knights_Controller.h"
#include "towers/knights/knight_pairing.h"
#include "towers/ranged/tower_common.h"

namespace Quorlin {

namespace {
constexpr const char* kKnights[] = {names::kKnight1, names::kKnight2, names::kKnight3};
constexpr float kDoorSpeed = 0.25f;  // units per second
constexpr float kFlagMargin = 0.1f;  // the flag stands this far inside the tower's area
// The knights stand up to this far round their flag (their flag points and half a knight).
constexpr float kKnightsAround = 0.75f;

// A mirrored object has a negative scale, so sizes are compared without sign: (-2, 1) gives 2.
float maxScale(gw::Vec3 s) { return std::max(std::abs(s.x), std::abs(s.y)); }

Knights_Controller* knightOf(gw::ObjectRef k) { return k ? k->getComponent<Knights_Controller>() : nullptr; }
}  // namespace

void KT_Controller::Start() {
    transform().setPosition(master::setThisZ(transform().position(), 0.02f));
    master::setLayer("tower", object());
    // Rounded to the nearest whole number, since life is an int: 2.6 adds 3. It stays apart from
    // life, so both places that hand out life must add it.
    lifeBonus = int(std::lround(upgrades::bonus(engine(), "KT", "life")));
    // flagToRoad calls guardFlag itself, but only when it moves the flag; a flag placed beforehand
    // needs the call here.
    if (flagPlaced)
        guardFlag();
    else
        flagToRoad();
    // Must follow the choice of place, because the depth is worked out from the final y: a flag at
    // y 1.5 gets depth 1.7.
    setFlagZ();
    Init_();
}

// A new tower's flag stands on a road, so that its knights meet the first enemies instead of
// watching them pass: a flag whose place is off the road moves to the road point nearest the
// tower within its area, clear of the tower's own picture so that no knight stands hidden
// behind it; with no such point it stays put.
void KT_Controller::flagToRoad() {
    gw::GameObject* f = master::getChildFrom(names::kFlag, object()).get();
    gw::GameObject* area = master::getChildFrom(names::kZone, object()).get();
    const auto* circle = area ? area->getComponent<gw::CircleCollider2D>() : nullptr;
    if (!f || !circle) return;
    const auto lines = roads::all(engine());
    if (roads::onRoad(lines, f->transform.position().xy())) return;
    // The collider's radius is in local units, so it is scaled first: radius 2 at scale 1.5
    // reaches 3, less the margin 2.9.
    const float reach = circle->radius * maxScale(area->transform.lossyScale()) - kFlagMargin;
    const gw::Vec2 here = area->transform.position().xy();
    roads::KeepOut body;
    if (const auto* own = gameObject().getComponent<gw::CircleCollider2D>()) {
        const gw::Vec3 s = transform().lossyScale();
        const gw::Vec2 p = transform().position().xy();
        // The collider's centre may be off the tower's origin, and its offset scales by axis: 0.2
        // at scale 2 shifts it by 0.4.
        body.centre = {p.x + own->offset.x * s.x, p.y + own->offset.y * s.y};
        // Widened by the knights' spread, so that the men round the flag clear the picture too,
        // not just the flag.
        body.radius = own->radius * maxScale(s) + kKnightsAround;
    }
    gw::Vec2 at;
    if (!roads::nearest(lines, here, at, body)) return;
    // The search is not given the reach, so its result is checked here; comparing squares saves
    // the root. Too far away means the flag stays.
    if ((at.x - here.x) * (at.x - here.x) + (at.y - here.y) * (at.y - here.y) > reach * reach) return;
    f->transform.setPosition({at.x, at.y, f->transform.position().z});
    guardFlag();
}

// The knights' zone stands on the flag (x and y; its depth is its own).
void KT_Controller::guardFlag() {
    gw::GameObject* f = master::getChildFrom(names::kFlag, object()).get();
    gw::GameObject* tz = master::getChildFrom(names::kTargetedZone, object()).get();
    if (!f || !tz) return;
    const gw::Vec3 p = f->transform.position();
    tz->transform.setPosition({p.x, p.y, tz->transform.position().z});
}

void KT_Controller::setFlagZ() {
    if (gw::GameObject* f = master::getChildFrom(names::kFlag, object()).get()) {
        const gw::Vec3 p = f->transform.position();
        f->transform.setPosition({p.x, p.y, p.y + 0.2f});
    }
}

void KT_Controller::Init_() {
    door = master::getChildFrom(names::kDoor, object());
    opened = master::getChildFrom(names::kOpened, object());
    closed = master::getChildFrom(names::kClosed, object());
    spawner = master::getChildFrom(names::kSpawner, object());
    flag = master::getChildFrom(names::kFlag, object());
    zone = master::getChildFrom(names::kZone, object());
    if ((!door || !opened || !closed) && !warnedNoDoor) {
        warnedNoDoor = true;
        gw::Log::error(
            "knight tower \"" + gameObject().path() +
            "\" lacks its child \"door\", \"opened\" or \"closed\"; its knights come out without the door moving");
    }
}

void KT_Controller::OnMouseOver() { tower_common::pointerOver(*this, mouseover); }

void KT_Controller::OnMouseExit() { tower_common::pointerExit(*this, mouseover); }

void KT_Controller::Update() {
    // Comes before the press check, so a press in the same frame ends with the look open.
    if (!master::getChildFrom(names::kInterface, object()) && !find(names::kCircle)) tower_common::closeLook(object());
    if (tower_common::pressOpensInterface(*this, mouseover, zone)) tower_common::openLook(object());
    // inprocess lets one knight be under way at a time, so a new tower waits 4 s for each of its
    // first three, about 12 s in all.
    if (!inprocess) knightCall();
    doorisdoing();
    remove_null();
    if (!enemies.empty()) getEnemy();
}

void KT_Controller::knightCall() {
    if (off) return;
    bool all = true;
    for (const char* n : kKnights) all = all && master::getChildFrom(n, object());
    if (all) {
        // Cleared only with all three present: a knight lost before that is still replaced at the
        // short wait.
        firstime = false;
        return;
    }
    inprocess = true;
    const float t = firstime ? 4.0f : instancetime;
    // The bar gets the same time as the delayed call, so that it fills as the knight appears;
    // change both together.
    master::Instantiate_Progressbar(t, object());
    schedule("Instantiate_Knight", t);
}

void KT_Controller::Instantiate_Knight() {
    // Cleared before any return below, so that a failed attempt does not block knightCall for
    // good.
    inprocess = false;
    if (off) return;
    const gw::Vec3 s = spawner ? spawner->transform.position() : transform().position();
    gw::ObjectRef knight = instantiate(names::tpl::kKnight, {s.x, s.y, s.y});
    if (!knight) return;  // the engine has logged why
    knight->transform.setParent(object(), true);
    opening = true;
    if (auto* k = knightOf(knight)) {
        k->flag = flag;
        // With life 20 and a bonus of 5 the knight starts at 25; setShield uses the same sum.
        k->life = life + lifeBonus;
        k->shield = shield;
        k->damage = damage;
    } else {
        gw::Log::error("template Kt/Knight carries no Knights_Controller");
    }
    // The slot is chosen while the new knight, already a child, still has its template's name.
    // With Knight1 and Knight3 standing it becomes Knight2, and the knight later finds its flag
    // point by that name.
    const std::string name = getKnightName();
    if (name.empty()) {
        // Only reachable when knights were added from outside: a fourth one has no flag point.
        gw::Log::warning("knight tower \"" + gameObject().name() + "\" already has three knights; the new one goes");
        destroy(knight);
        return;
    }
    knight->setName(name);
}

std::string KT_Controller::getKnightName() const {
    for (const char* n : kKnights)
        if (!master::getChildFrom(n, object())) return n;
    return "";
}

// Moves at most one step per call: at 0.02 s a frame that is 0.005 units. The call that lands the
// door still returns false; the next one finds it there and returns true.
bool KT_Controller::getOpen(int value) {
    const gw::ObjectRef to = value == 0 ? opened : closed;
    if (!door || !to) return true;  // nothing to move: count it as arrived
    const gw::Vec3 at = door->transform.position();
    const gw::Vec3 p = to->transform.position();
    const gw::Vec3 d{p.x - at.x, p.y - at.y, p.z - at.z};
    const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
    if (d2 < 1e-10f) return true;
    const float dist = std::sqrt(d2);
    const float step = kDoorSpeed * time().deltaTime();
    // Landing exactly on the goal prevents overshooting, which would make the door swing about it
    // and never arrive.
    if (dist <= step)
        door->transform.setPosition(p);
    else
        door->transform.setPosition({at.x + d.x / dist * step, at.y + d.y / dist * step, at.z + d.z / dist * step});
    return false;
}

void KT_Controller::doorisdoing() {
    // Opening goes before closing, so a knight that appears while the door is closing turns it
    // back.
    if (opening) {
        if (getOpen(0)) {
            opening = false;
            // Holds the door open for two seconds before the closing flag is set.
            schedule("setclosing", 2.0f);
        }
    } else if (closing) {
        if (getOpen(1)) closing = false;
    }
}

void KT_Controller::setclosing() { closing = true; }

void KT_Controller::getEnemy() { knight_pairing::pairEnemies(enemies, object(), kKnights); }

gw::ObjectRef KT_Controller::getKnight(gw::ObjectRef target) {
    return knight_pairing::freeKnightFor(object(), kKnights, target);
}

bool KT_Controller::knightCanFight(const std::string& name, gw::ObjectRef target) {
    return knight_pairing::engage(object(), name, target);
}

void KT_Controller::Reset() {
    if (gw::GameObject* tz = master::getChildFrom(names::kTargetedZone, object()).get())
        if (flag) tz->transform.setPosition(flag->transform.position());
    for (const gw::ObjectRef& e : enemies) {
        if (!e) continue;
        auto* f = e->getComponent<PathFollower>();
        if (f && f->fighting) {
            f->target = {};
            f->fighting = false;
        }
    }
    // Emptied after the loop above, which needs the list to find the enemies still marked as
    // fighting.
    enemies.clear();
    // A knight's target may have left the list already, so the pairing is also released from the
    // knight's side.
    for (const char* n : kKnights) {
        auto* k = knightOf(master::getChildFrom(n, object()));
        if (!k) continue;
        if (k->fighting && k->target) {
            if (auto* f = k->target->getComponent<PathFollower>()) {
                f->fighting = false;
                f->target = {};
            }
        }
        k->fighting = false;
        k->target = {};
    }
}

void KT_Controller::setDamage() {
    // Only the knights standing now need this; later ones copy the field in Instantiate_Knight.
    for (const char* n : kKnights)
        if (auto* k = knightOf(master::getChildFrom(n, object()))) k->damage = damage;
}

void KT_Controller::setShield() {
    shield = true;
    for (const char* n : kKnights) {
        if (auto* k = knightOf(master::getChildFrom(n, object()))) {
            k->shield = true;
            // Also refills wounded knights, since it sets current and full life alike.
            k->resetLife(life + lifeBonus);
        }
    }
}

void KT_Controller::Turn_Off() {
    off = true;
    // The bar belongs to the call cancelled below and would otherwise go on announcing a knight
    // that is not coming.
    for (gw::GameObject* c : transform().children())
        if (c->name() == names::kProgressBar) destroy(c->ref());
    cancel("Instantiate_Knight");
    // The cancelled call can no longer clear this itself; left set, it would keep knightCall from
    // running after Turn_On. The wait then starts again from its full length.
    inprocess = false;
    schedule("Turn_On", tower_common::runesTime(*this));
}

void KT_Controller::Turn_On() { off = false; }

void KT_Controller::enemyAdd(gw::ObjectRef other) { range_list::add(enemies, other); }
void KT_Controller::enemyRemove(const std::string& other) { range_list::remove(enemies, other); }
void KT_Controller::remove_null() { range_list::removeNull(enemies); }

}  // namespace Quorlin

// The delayed calls are scheduled by these method names as strings, so a rename must change the
// string as well.
GW_COMPONENT(Quorlin::KT_Controller, GW_FIELDS(enemies, lvl2, damage, life, shield),
             GW_METHODS(remove_null, Reset, setDamage, setShield, Turn_Off, Instantiate_Knight, setclosing, Turn_On))
