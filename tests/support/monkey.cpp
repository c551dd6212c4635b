/*
 * Builds the script as JSON lines, at most one event per frame, by drawing a number below 100 and
 * mapping its range to an action. Two things carry over between frames: whether the pointer is
 * down and which release is owed.
 */
#include "support/monkey.h"

#include <random>

namespace support {

std::string monkeyScript(uint32_t seed, uint64_t frames) {
    std::mt19937 rng(seed);
    auto below = [&](uint32_t n) { return uint32_t(rng() % n); };
    std::string out;
    auto line = [&](uint64_t f, const std::string& body) { out += "{\"frame\": " + std::to_string(f) + ", " + body + "}\n"; };
    auto point = [&] { return "[" + std::to_string(below(1280)) + ", " + std::to_string(below(720)) + "]"; };
    bool down = false;
    const char* releaseKey = nullptr;  // a key or button pressed last frame, released now
    for (uint64_t f = 1; f <= frames; ++f) {
        // The release takes the whole next frame, without a draw, so a tap in the last frame stays
        // unreleased.
        if (releaseKey) {
            line(f, releaseKey);
            releaseKey = nullptr;
            continue;
        }
        // With the pointer down, 30 to 49 releases it; with it up, 30 to 39 presses and 40 to 49
        // does nothing.
        const uint32_t r = below(100);
        if (r < 30) {
            line(f, "\"pointer\": \"move\", \"screen\": " + point());  // a drag while the pointer is down
        } else if (r < 40 && !down) {
            line(f, "\"pointer\": \"down\", \"screen\": " + point());
            down = true;
        } else if (r < 50 && down) {
            line(f, "\"pointer\": \"up\"");
            down = false;
        } else if (r == 50) {
            line(f, "\"key\": \"Escape\", \"action\": \"down\"");
            releaseKey = "\"key\": \"Escape\", \"action\": \"up\"";
        } else if (r < 54) {
            line(f, "\"button\": \"Jump\", \"action\": \"down\"");
            releaseKey = "\"button\": \"Jump\", \"action\": \"up\"";
        }
    }
    return out;
}

}  // namespace support
