#pragma once
#include "platform/component.h"

namespace Quorlin {

/// A menu cloud: drifts towards the object "end" at a third of a unit per second and, on
/// reaching its trigger, is replaced by a new cloud from "MainMenu/clouds" at "spawner".
class Clouds final : public gw::Component {
private:
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(gw::Collider2D& other) override;

    gw::ObjectRef spawner;  // "spawner", where new clouds appear
    bool warned = false;    // "end" missing, said once
};

}  // namespace Quorlin
