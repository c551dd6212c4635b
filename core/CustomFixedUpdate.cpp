#include "core/CustomFixedUpdate.h"

#include <string>
#include <utility>

#include "platform/log.h"

namespace Quorlin {

namespace {
constexpr float kRounding = 1e-5f;  // seconds; a thousandth of the bars' 0.01 s step
}

CustomFixedUpdate::CustomFixedUpdate(float aFixedDeltaTime, std::function<void()> aFixecUpdateCallback)
    : m_FixedDeltaTime(aFixedDeltaTime), m_FixedUpdate(std::move(aFixecUpdateCallback)) {
    if (!(m_FixedDeltaTime > 0.0f)) FixedDeltaTime(aFixedDeltaTime);
}

void CustomFixedUpdate::FixedDeltaTime(float seconds) {
    if (seconds > 0.0f) {
        m_FixedDeltaTime = seconds;
        return;
    }
    gw::Log::error("fixed-step timer: a step of " + std::to_string(seconds) + " s is refused, keeping 0.01 s");
    if (!(m_FixedDeltaTime > 0.0f)) m_FixedDeltaTime = 0.01f;
}

bool CustomFixedUpdate::Update(float aDeltaTime) {
    m_Timeout.restart();
    m_ReferenceTime += aDeltaTime;
    // A step is due once the fed time is ahead by more than rounding: five 0.01 s steps in
    // single precision add up to a hair under 0.05, which must not make a 0.05 s frame run six.
    while (m_ReferenceTime - m_FixedTime > kRounding) {
        m_FixedTime += m_FixedDeltaTime;
        if (m_FixedUpdate) m_FixedUpdate();
        if (double(m_Timeout.elapsedMilliseconds()) / 1000.0 > m_MaxAllowedTimestep) return false;
    }
    return true;
}

}  // namespace Quorlin
