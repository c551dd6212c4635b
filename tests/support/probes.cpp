/*
 * Records calls in one process-wide journal, whose entries stay from test to test until a caller
 * clears them.
 */
#include "support/probes.h"

#include "platform/reflect.h"

namespace support {

std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

void Probe::Start() {
    // Copied here so a test can tell whether `life` was set before Start ran.
    lifeSeenAtStart = life;
    note("Start");
}

void Probe::tick() {
    ++ticks;
    note("tick");
}

void Probe::ping() { ++pings; }

}  // namespace support

GW_COMPONENT(support::Probe, GW_FIELDS(life, speed, flag, label, point, tint, target, list, sprite),
             GW_METHODS(tick, ping))
GW_COMPONENT(support::Echo, GW_NO_FIELDS, GW_METHODS(ping))
