#pragma once
// Animation state machines: a controller file (data/animations/<name>.json) of bool
// parameters, layers, states and transitions, played on an object by the Animator component.
//
//   { "parameters": {"walk": false, "attack": false, "hit": "trigger"},
//     "layers": [ { "name": "Base", "weight": 1, "default": "Walk",
//         "states": {
//             "Walk": { "frames": ["enemies/enemy1_walk0.svg", "enemies/enemy1_walk1.svg"], "fps": 8 },
//             "Attack": { "frames": [...], "fps": 10, "loop": false, "target": "",
//                         "curves": { "color.a": [[0, 1], [0.2, 0.5]], "position.y": [[0, 0], [0.1, 0.2]] } } },
//         "transitions": [ { "from": "Walk", "to": "Attack", "when": {"attack": true} },
//                          { "from": "Attack", "to": "Walk", "exitTime": 1 } ] } ] }
//
// States: "frames" are sprite paths under data/sprites/ shown at "fps"; "loop" (default true)
// repeats the state, otherwise it holds its last frame and values. "target" is a child path
// ("body", "arm/hand") whose SpriteRenderer (or Text, for colours) and transform are animated;
// "" is the animator's own object. "curves" are keyframes [time in seconds, value], linear
// between keys: "color.r|g|b|a" (absolute, 0..1), "scale" (both axes), "scale.x", "scale.y"
// (absolute size; a mirrored axis stays mirrored), "position.x|y" (offset added to the local
// position, so code may move the object meanwhile) and "rotation" (degrees added).
// A channel a state stops animating goes back to the value it had before.
// Transitions: "from" a state or "Any" (never to the state already playing), "to" a state,
// all of "when" holding, and with "exitTime" > 0 only once the state's normalised time reached
// it (1 = its end). Each layer takes at most one transition per frame; "Any" ones first.
// Layers: index 0 always plays; a layer above it with weight > 0 replaces the frames and
// curve values of the layers below for what its state animates (the knights' shield layer).
// Its "weight" defaults to 1 for layer 0 and to 0 for the others.
// An unknown key, state, parameter or curve, or a missing sprite, is an error naming the file.
// A controller file is read once per run and shared by every animator that plays it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/sprite.h"
#include "platform/ui.h"

namespace gw {

class Assets;

namespace detail {
struct AnimatorController;
}

/// Plays a controller's state machines on its object. Parameters set by code take effect in
/// the animator's next Update: a transition whose condition holds fires then, and
/// currentStateName() names the state entered from that moment on. So game code may set
/// "attack", wait until the layer is in "Attack", then clear "attack", and the attack plays once.
/// A missing or broken controller is logged once and leaves the animator still.
class Animator final : public Component {
public:
    Animator();
    ~Animator() override;

    /// Controller name: data/animations/<controller>.json. Read once, when the animator starts.
    std::string controller;

    /// Sets a bool (or trigger) parameter; an unknown name is logged once and ignored.
    void SetBool(std::string_view name, bool v);
    /// Value of a bool parameter; false (logged once) for an unknown name.
    bool GetBool(std::string_view name) const;
    /// Sets a trigger: it stays set until a transition that waits for it fires.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    /// Switches the layer to `state` at once, from the state's start (also when already in it).
    void Play(std::string_view state, int layer = 0);
    /// Name of the layer's current state; empty while the animator is still or for a bad layer.
    std::string currentStateName(int layer = 0) const;
    bool isInState(std::string_view state, int layer = 0) const;
    /// Seconds the layer has been in its current state, and that time divided by the state's length.
    float currentStateTime(int layer = 0) const;
    float normalizedTime(int layer = 0) const;
    void SetLayerWeight(int layer, float w);
    float GetLayerWeight(int layer) const;
    int layerCount() const;
    bool hasParameter(std::string_view name) const;
    bool hasState(std::string_view state, int layer = 0) const;
    /// True once the controller loaded; false while it is missing or broken.
    bool ready() const;

    /// Advances the state machines by `dt` seconds and applies the pose (what each frame's Update does).
    void step(float dt);

    /// Adds {"bools": {name: value}, "states": [current state per layer]} (and "weights" with layers).
    void dumpState(nlohmann::json& entry) const override;

private:
    struct TargetState;  // per animated object: resolved handles and what was written to it

    void Awake() override;
    void Start() override;
    void Update() override;

    bool ensureLoaded();  // loads the controller on first use; false while inert
    bool load();
    void bind();  // resolves the state targets below this object
    int paramIndex(std::string_view name, const char* use) const;
    int stateIndex(std::string_view state, int layer, const char* use) const;
    void enter(size_t layer, int state);
    void evaluateTransitions(size_t layer);
    void apply();
    void warnOnce(std::string message) const;
    std::string where() const;  // "Animator on \"obj\" (animations/x.json)" for messages

    struct LayerState {
        int state = -1;
        float time = 0.0f;    // seconds into the state (into the current round, when it loops)
        float rounds = 0.0f;  // rounds of a looping state played
        float weight = 0.0f;
    };

    std::shared_ptr<const detail::AnimatorController> ctl_;
    std::vector<uint8_t> values_;  // parameter values, by index
    std::vector<LayerState> layers_;
    std::vector<TargetState> targets_;
    mutable std::vector<std::string> warned_;  // messages already logged by this animator
    bool failed_ = false;
    bool bound_ = false;
};

/// Checks a controller file as an animator would load it; returns the problem, or empty.
std::string checkAnimatorController(Assets& assets, std::string_view controller);

}  // namespace gw
