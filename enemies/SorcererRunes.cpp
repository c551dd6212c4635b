/*
 * Times a rune mark from its start to its own destruction, and turns the object named as the ring
 * at a rate independent of the frame rate.
 */
#include "enemies/SorcererRunes.h"

#include "level/Master_Instance.h"
#include "core/names.h"
#include "platform/reflect.h"
#include "platform/time.h"

namespace Quorlin {

void SorcererRunes::Start() {
    const auto* level = names::onInstancePoint<Master_Instance>(*this);
    // PathFollower::Turn_Off reads the same duration.
    schedule("Destroy_", level ? level->Sorcerer_Runes_Time : 5.0f);
}

void SorcererRunes::Update() {
    if (gameObject().name() == names::kRing) transform().rotate(10.0f * time().deltaTime());
}

void SorcererRunes::Destroy_() { destroy(object()); }

}  // namespace Quorlin

GW_COMPONENT(Quorlin::SorcererRunes, GW_NO_FIELDS, GW_METHODS(Destroy_))
