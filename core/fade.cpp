/*
 * Triggers the crossfade if there is one and schedules the host's leaving call either way, so a
 * missing animator costs only the fade.
 */
#include "core/fade.h"

#include "core/names.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace Quorlin::fade {

namespace {
// Not read from the animator: if the animation's length changes, this has to change too.
constexpr float kFadeSeconds = 2.0f;  // the "out" animation of "Crossfade"
}  // namespace

void outThen(gw::Component& host, std::string_view leave, const std::string& next, std::string_view whatOpens) {
    if (auto* crossfade = names::componentOn<gw::Animator>(host, names::kCrossfade)) {
        crossfade->SetBool("out", true);
    } else if (!whatOpens.empty()) {
        gw::Log::error("no \"Crossfade\" with an Animator in the scene; " + std::string(whatOpens) +
                       " opens without a fade");
    }
    host.schedule(leave, kFadeSeconds);
    if (!next.empty()) host.engine().prepareScene(next);
}

}  // namespace Quorlin::fade
