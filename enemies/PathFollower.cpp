/*
 * Moves an enemy frame by frame through a randomly shifted copy of its road and settles what its
 * arrival costs. Update handles the fight state first, then the walk, then the check of the
 * knight, so an enemy that loses its target walks again one frame later. Scheduled calls end a
 * hold or a slowing, while Update itself ends a stand. The number of lives has no field here:
 * arrive reads it from the label's text and writes it back.
 */
#include "enemies/PathFollower.h"

#include <string>

#include "level/Master_Instance.h"
#include "core/label_int.h"
#include "core/level_events.h"
#include "core/names.h"
#include "core/sounds.h"
#include "enemies/Enemies_Controller.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/reflect.h"

namespace Quorlin {

namespace {
// SorcererRunes::Start falls back to the same 5 seconds; with unequal values the mark and the hold
// would last differently.
constexpr float kDefaultRunesTime = 5.0f;  // the level controller's default, when a scene has none
}

void PathFollower::Start() {
    life = gw::Ref<gw::Text>(names::componentOn<gw::Text>(*this, names::kLife));
    LifeBtn = find(names::kLifeButton);
}

void PathFollower::Update() {
    // Fight delay: every frame while engaged and not yet standing schedules a stand; the first decides.
    if (!fighting) {
        auxfight = false;
    } else if (!auxfight) {
        const float r1 = random().range(0.001f, 2.0f);
        rand = r1;
        const float r2 = random().range(r1, r1 + 2.0f);
        // The delay lies between r1 and r2, at most 4 seconds: r1 = 0.5 and r2 = 1.5 give a stand
        // 0.5 to 1.5 seconds from now, and the enemy walks on until then.
        schedule("setFight", random().range(rand, r2));
    }

    if (speed != 0.0f && !auxfight && !off && !path.empty()) {
        if (!randomized) {
            // Done once, on the first walking frame; resumeWalk sets the flag beforehand so that a
            // restored road and base speed are kept.
            auxspeed = speed;
            randomizePath();
            randomized = true;
        }
        if (currentPoint >= 0 && size_t(currentPoint) < custom.size()) {
            const gw::Vec3 goal = custom[size_t(currentPoint)];
            needFlip(goal);
            const gw::Vec3 at = transform().position();
            const gw::Vec2 to = gw::moveTowards(at.xy(), goal.xy(), speed * time().deltaTime());
            transform().setPosition({to.x, to.y, to.y});
            if ((to - goal.xy()).sqrMagnitude() < 9.9999994e-11f) {
                // Must come before the increment: with four points it runs at index 3, the index
                // becomes 4 and the enemy is destroyed in the same frame.
                if (size_t(currentPoint) == path.size() - 1) arrive();
                ++currentPoint;
            }
        }
        if (currentPoint >= 0 && size_t(currentPoint) >= path.size()) destroy(object());
    }

    if (!target) {
        fighting = false;
    } else if (fighting && !faceright) {
        Flip();
    }
}

// At the end of the road: one life less (with the "Size" pulse of "Button"), or, with none
// left, the end of the level.
void PathFollower::arrive() {
    const std::optional<int> lives = life ? parseLabelInt(life->text) : std::nullopt;
    if (!lives) {
        gw::Log::error(
            life ? "the label \"Life\" shows \"" + life->text + "\", not an integer; the lives are left as they are"
                 : std::string("no label \"Life\" with a Text in the scene; an arriving enemy costs nothing"));
        return;
    }
    // A label showing 1 drops to 0 and the level goes on; the next arrival finds 0 and ends it.
    if (*lives <= 0) {
        End();
        return;
    }
    if (auto* pulse = LifeBtn->getComponent<gw::Animator>()) pulse->Play("Size");
    life->text = std::to_string(*lives - 1);
    gw::playSound(engine(), sound::LifeLost);
    const auto* enemy = gameObject().getComponent<Enemies_Controller>();
    engine().events().publish(events::LifeLost{enemy ? enemy->type : std::string(), *lives - 1});
}

void PathFollower::randomizePath() {
    custom.clear();
    custom.reserve(path.size());
    for (const gw::ObjectRef& point : path) {
        const gw::Vec3 p = point->transform.position();
        // The end point stays exact; the other points shift by up to 0.2 on each axis, so (3, 1)
        // may become (3.1, 0.8).
        if (point->name() == names::kPathEnd) {
            custom.push_back({p.x, p.y, 0.0f});
        } else {
            const float a = random().range(-seed, seed);
            const float b = random().range(-seed, seed);
            custom.push_back({p.x + a, p.y + b, 0.0f});
        }
    }
}

void PathFollower::resumeWalk(float base, std::vector<gw::Vec3> waypoints) {
    auxspeed = base;
    custom = std::move(waypoints);
    randomized = true;
}

void PathFollower::setFight() {
    auxfight = true;
    fighting = true;
}

void PathFollower::Turn_Off() {
    off = true;
    const auto* level = names::onInstancePoint<Master_Instance>(*this);
    schedule("Turn_On", level ? level->Sorcerer_Runes_Time : kDefaultRunesTime);
}

void PathFollower::Turn_On() { off = false; }

void PathFollower::reduceSpeed() {
    speed *= kSlowFactor;
    // Strikes multiply, so speed 2 falls to 1 and then 0.5, but the first setSpeed to run restores
    // the full base speed.
    schedule("setSpeed", kSlowSeconds);
}

void PathFollower::setSpeed() { speed = auxspeed; }

void PathFollower::Flip() {
    faceright = !faceright;
    gw::Vec3 s = transform().localScale();
    s.x = -s.x;
    transform().setLocalScale(s);
}

void PathFollower::needFlip(gw::Vec3 customPos) {
    const float x = transform().position().x;
    // An equal x counts as right, so a vertical stretch turns a left-facing enemy round.
    if (customPos.x >= x && !faceright) Flip();
    if (customPos.x < x && faceright) Flip();
}

void PathFollower::End() {
    gw::Events& channel = engine().events();
    if (channel.listeners<events::NoLivesLeft>() == 0) {
        gw::Log::error("\"Instance_Point\" carries no Waves_Creator_Controller; the level cannot end");
        return;
    }
    channel.publish(events::NoLivesLeft{});
}

}  // namespace Quorlin

// setFight, Turn_On and setSpeed are also scheduled by name as strings above, so a rename must
// cover both.
GW_COMPONENT(Quorlin::PathFollower, GW_FIELDS(path, speed, currentPoint, fighting, faceright, auxfight, target, custom),
             GW_METHODS(setFight, Turn_Off, Turn_On, reduceSpeed, setSpeed, Flip, randomizePath, End))
