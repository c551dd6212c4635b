#pragma once
#include <memory>

#include "core/CustomFixedUpdate.h"
#include "platform/component.h"

namespace Quorlin {

/// The fill of a progress bar (the child "bar"): empties from full to nothing in `time`
/// seconds in 0.01 s steps, then removes the whole bar; also removed once the exit panel shows.
class ProgressBar final : public gw::Component {
public:
    float time = 0.0f;  // seconds the fill lasts; set right after creation; 0 never shrinks

    void MyFixedUpdate();
    void decrease();

private:
    void Start() override;
    void Update() override;
    void destroyBar();

    bool activated = false;
    std::unique_ptr<CustomFixedUpdate> m_FixedUpdate;
    float customtime = 0.0f;  // steps in `time`
    gw::ObjectRef UI_Exit;
};

}  // namespace Quorlin
