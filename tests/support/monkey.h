#pragma once
// Seeded random play for the monkey test: an input script of pointer moves, presses, drags and
// releases anywhere on the headless 1280x720 screen, and taps of Escape and of the virtual
// button Jump. The same seed gives the same script.
#include <cstdint>
#include <string>

namespace support {

std::string monkeyScript(uint32_t seed, uint64_t frames);

}  // namespace support
