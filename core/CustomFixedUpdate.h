#pragma once
// A fixed-step timer fed by frame time, so that what it drives runs at the same pace at any
// frame rate; one advance stops early when it has used up its real-time budget.
#include <functional>

#include "platform/time.h"

namespace Quorlin {

class CustomFixedUpdate {
public:
    CustomFixedUpdate(float aFixedDeltaTime, std::function<void()> aFixecUpdateCallback);

    /// Feeds `aDeltaTime` seconds and runs the steps now due; false when the real-time budget
    /// ran out first (the remaining steps run on later advances).
    bool Update(float aDeltaTime);

    float FixedDeltaTime() const { return m_FixedDeltaTime; }
    /// A step must be longer than zero; anything else is refused with a log line.
    void FixedDeltaTime(float seconds);
    float MaxAllowedTimestep() const { return m_MaxAllowedTimestep; }
    void MaxAllowedTimestep(float seconds) { m_MaxAllowedTimestep = seconds; }
    float ReferenceTime() const { return m_ReferenceTime; }
    float FixedTime() const { return m_FixedTime; }

private:
    float m_FixedDeltaTime;
    float m_ReferenceTime = 0.0f;
    float m_FixedTime = 0.0f;
    float m_MaxAllowedTimestep = 0.3f;
    std::function<void()> m_FixedUpdate;
    gw::Stopwatch m_Timeout;
};

}  // namespace Quorlin
