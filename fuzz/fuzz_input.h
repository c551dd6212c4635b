#pragma once
// One fuzz input through the game's real readers: the first byte picks what the rest is (a
// scene, a template, an animator controller, sprites.json, an input script or a settings
// file); what loads is instantiated and run for a few frames. Shared by the libFuzzer target
// and the loader test that replays every input the fuzzer ever crashed on.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

/// What the first byte of an input selects (taken modulo the count).
enum class Kind : uint8_t { Scene, Template, Animation, Sprites, InputScript, Settings, Count };

/// Runs one input. `dataDir` is the game's data folder, copied once to a scratch folder that
/// the inputs are written into. True when the input was accepted (it loaded, parsed or read
/// without damage), false when the readers refused it.
bool runInput(const std::string& dataDir, const uint8_t* data, size_t size);

}  // namespace fuzz
