#pragma once
// The animator's controller files (data/animations/*.json) in their runtime form: parameters,
// layers of states with curves and transitions, and the objects they animate. Read once per file
// and shared by every animator that names it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace gw {

class Assets;

namespace detail {

// Animated channels of a target. "scale" in a file becomes ScaleX and ScaleY.
enum Channel : uint8_t { ColorR, ColorG, ColorB, ColorA, ScaleX, ScaleY, PosX, PosY, Rot, kChannelCount };
constexpr uint16_t kColorMask = 0x0f;

struct Curve {
    uint8_t channel = 0;
    uint32_t first = 0, count = 0;  // keys in AnimatorController::keys, times ascending
};

struct StateDef {
    std::string name;
    int target = 0;  // index into AnimatorController::targets
    std::vector<SpritePath> frames;
    float fps = 12.0f;
    bool loop = true;
    float length = 0.0f;  // seconds: the frames' and the curves' end, whichever is later
    std::vector<Curve> curves;
};

struct Condition {
    int param = 0;
    bool value = true;
};

struct TransitionDef {
    int to = 0;
    float exitTime = 0.0f;  // normalised; 0: no wait
    uint32_t firstCond = 0, condCount = 0;
};

struct LayerDef {
    std::string name;
    float weight = 1.0f;
    int defaultState = 0;
    std::vector<StateDef> states;
    std::vector<TransitionDef> any;
    std::vector<std::vector<TransitionDef>> from;  // by source state
};

struct ParamDef {
    std::string name;
    bool initial = false;
    bool trigger = false;
};

struct TargetDef {
    std::string path;  // below the animator's object; empty: the object itself
    bool needsSprite = false;
    bool needsColor = false;
};

struct AnimatorController {
    std::string file;  // "data/animations/x.json", for messages
    std::vector<ParamDef> params;
    std::vector<LayerDef> layers;
    std::vector<TargetDef> targets;
    std::vector<Vec2> keys;  // (time, value)
    std::vector<Condition> conds;

    int param(std::string_view n) const {
        for (size_t i = 0; i < params.size(); ++i)
            if (params[i].name == n) return int(i);
        return -1;
    }
};

/// A controller read from its file, or the reason it could not be read (with the file's name).
struct ControllerEntry {
    std::shared_ptr<const AnimatorController> ctl;
    std::string error;
};

/// The path under data/ of controller `name`: "animations/<name>.json".
std::string controllerFile(std::string_view name);

/// The controller `name` ("enemy1" or "enemy1.json" under data/animations/), read and checked on
/// first use and kept for the run: data files do not change while the game runs.
const ControllerEntry& controllerFor(Assets& assets, std::string_view name);

}  // namespace detail

}  // namespace gw
