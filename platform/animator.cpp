/*
 * Plays a shared, read-only controller on an object and its children. load() fetches the
 * controller and sizes the parameter, layer and target arrays, which run parallel to the
 * controller's own by index; bind() then resolves the targets to objects. Each step() advances the
 * layer clocks, lets each layer take a transition, and ends in apply(), the one place that writes
 * to sprites, colours and transforms. The setters only change parameters, weights or the current
 * state, and their effect is seen at the next apply().
 */
#include "platform/animator.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/assets.h"
#include "platform/detail/animator_controller.h"
#include "platform/engine.h"
#include "platform/limits.h"
#include "platform/log.h"
#include "platform/reflect.h"

GW_COMPONENT(gw::Animator, GW_FIELDS(controller), GW_NO_METHODS)

namespace gw {

using nlohmann::json;

namespace {

using detail::AnimatorController;
using detail::Channel;

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Needs at least one key, and keys in ascending time. Outside the keys the end values hold. With
// keys (0, 1) and (0.2, 0.5), t = 0.1 gives u = 0.5 and the value 0.75. Two keys at one time would
// make a jump, the later one counting from that time on.
float evalCurve(const AnimatorController& c, const detail::Curve& cv, float t) {
    const Vec2* k = c.keys.data() + cv.first;
    const uint32_t n = cv.count;
    if (t <= k[0].x) return k[0].y;
    for (uint32_t i = 1; i < n; ++i) {
        if (t < k[i].x) {
            const float span = k[i].x - k[i - 1].x;
            const float u = span > 0.0f ? (t - k[i - 1].x) / span : 1.0f;
            return k[i - 1].y + (k[i].y - k[i - 1].y) * u;
        }
    }
    return k[n - 1].y;
}

// Walks one path segment at a time: "arm/hand" finds "arm", then "hand" below it. An empty path
// gives the root itself, and a missing segment ends the walk with null.
GameObject* childAt(GameObject& root, std::string_view path) {
    GameObject* at = &root;
    while (at && !path.empty()) {
        const size_t slash = path.find('/');
        at = at->findChild(path.substr(0, slash)).get();
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at;
}

float& colorChannel(Color& c, int ch) {
    switch (ch) {
        case detail::ColorR: return c.r;
        case detail::ColorG: return c.g;
        case detail::ColorB: return c.b;
        default: return c.a;
    }
}

}  // namespace

// Channel ch is bit 1 << ch in both masks, and value[ch] means something only while its bit is set
// in `mask`. The sprite pointers point into the controller's frames, which stay alive through
// ctl_.
struct Animator::TargetState {
    ObjectRef obj;
    Ref<SpriteRenderer> sprite;
    Ref<Text> text;
    const SpritePath* want = nullptr;   // this frame's sprite
    const SpritePath* shown = nullptr;  // the frame written last
    uint16_t mask = 0;                  // channels written this frame
    uint16_t lastMask = 0;              // channels written the frame before
    float value[detail::kChannelCount] = {};
    float rest[detail::kChannelCount] = {};  // colour and size before the animation took them; offsets written
};

// Defined here, not in the header, because the vector of TargetState needs the complete type to be
// built and destroyed.
Animator::Animator() = default;
Animator::~Animator() = default;

std::string Animator::where() const {
    return "Animator on " + inQuotes(gameObject().path()) + " (data/" + detail::controllerFile(controller) + ")";
}

// Messages are compared as whole texts, so the same unknown name used through another method is
// logged again. `warned_` is mutable so that const getters can report too.
void Animator::warnOnce(std::string message) const {
    if (std::find(warned_.begin(), warned_.end(), message) != warned_.end()) return;
    Log::warning(message);
    warned_.push_back(std::move(message));
}

// A failed load is remembered and not tried again. An empty name is not marked as failed here, so
// code can still fill in `controller` before Start() reports it.
bool Animator::ensureLoaded() {
    if (ctl_) return true;
    if (failed_ || controller.empty()) return false;
    return load();
}

bool Animator::load() {
    // Not marked as failed: a later call, once the object is live, tries again.
    if (!gameObject().live()) return false;
    const detail::ControllerEntry& e = detail::controllerFor(engine().assets(), controller);
    if (!e.ctl) {
        Log::error("Animator on " + inQuotes(gameObject().path()) + ": " + e.error + "; the animator stays still");
        failed_ = true;
        return false;
    }
    // From here on a non-null ctl_ tells the other methods that the arrays below match the
    // controller.
    ctl_ = e.ctl;
    values_.clear();
    for (const auto& p : ctl_->params) values_.push_back(p.initial ? 1 : 0);
    layers_.assign(ctl_->layers.size(), {});
    for (size_t i = 0; i < layers_.size(); ++i) {
        layers_[i].state = ctl_->layers[i].defaultState;
        layers_[i].weight = ctl_->layers[i].weight;
    }
    targets_.assign(ctl_->targets.size(), {});
    bound_ = false;
    return true;
}

void Animator::bind() {
    // Set before the search so that missing targets are reported once, not on each step. A target
    // not found keeps empty handles and apply() passes over it.
    bound_ = true;
    GameObject& self = gameObject();
    for (size_t i = 0; i < targets_.size(); ++i) {
        const detail::TargetDef& d = ctl_->targets[i];
        GameObject* go = childAt(self, d.path);
        if (!go) {
            Log::error(where() + ": state target " + inQuotes(d.path) + " is not a child of this object");
            continue;
        }
        TargetState& t = targets_[i];
        t.obj = go->ref();
        t.sprite = Ref<SpriteRenderer>(go->getComponent<SpriteRenderer>());
        t.text = Ref<Text>(go->getComponent<Text>());
        const std::string name = d.path.empty() ? "its own object" : inQuotes(d.path);
        // A missing component is logged but does not stop the binding: the transform channels of
        // that target still animate.
        if (d.needsSprite && !t.sprite) Log::error(where() + ": frames need a SpriteRenderer on " + name);
        if (d.needsColor && !t.sprite && !t.text)
            Log::error(where() + ": colour curves need a SpriteRenderer or Text on " + name);
    }
}

void Animator::Awake() { ensureLoaded(); }

void Animator::Start() {
    if (!ensureLoaded()) {
        if (controller.empty() && !failed_) {
            Log::error("Animator on " + inQuotes(gameObject().path()) +
                       ": no controller given (set its \"controller\" field); the animator stays still");
            failed_ = true;
        }
        return;
    }
    if (!bound_) bind();
    // Shows the pose of the default states, or of those set by an earlier Play(), before the first
    // Update().
    apply();
}

void Animator::Update() { step(time().deltaTime()); }

void Animator::step(float dt) {
    if (!ctl_) return;
    // Written as a negation so that NaN becomes 0 as well as negative values. A step of 0 still
    // evaluates transitions and writes the pose.
    if (!(dt > 0.0f)) dt = 0.0f;
    if (!bound_) bind();
    for (size_t i = 0; i < layers_.size(); ++i) {
        LayerState& L = layers_[i];
        L.time += dt;
        // A looping state keeps its time within one round and counts the rounds.
        const detail::StateDef& s = ctl_->layers[i].states[size_t(L.state)];
        // With length 0.5 and time 1.3, two rounds are counted and 0.3 remains. A state that does
        // not loop lets its time run past the length, which is how apply() knows it has finished.
        if (s.loop && s.length > 0.0f && L.time >= s.length) {
            const float rounds = std::floor(L.time / s.length);
            L.time -= rounds * s.length;
            if (!(L.time < s.length)) L.time = 0.0f;  // rounding at the edge
            L.rounds += rounds;
        }
        evaluateTransitions(i);
    }
    apply();
}

void Animator::enter(size_t layer, int state) {
    layers_[layer].state = state;
    layers_[layer].time = 0.0f;
    layers_[layer].rounds = 0.0f;
}

void Animator::evaluateTransitions(size_t li) {
    LayerState& L = layers_[li];
    const detail::LayerDef& def = ctl_->layers[li];
    const detail::StateDef& cur = def.states[size_t(L.state)];
    // Counts whole rounds too: 2 rounds plus 0.25 of 0.5 seconds gives 2.5, so an exitTime of 1 on
    // a looping state stays met after its first round. A state without length counts as finished.
    const float norm = cur.length > 0.0f ? L.rounds + L.time / cur.length : 1.0f;
    // A transition with neither conditions nor an exitTime holds at once, so its state lasts until
    // the layer's next evaluation.
    const auto holds = [&](const detail::TransitionDef& t) {
        if (t.exitTime > 0.0f && norm < t.exitTime) return false;
        for (uint32_t i = 0; i < t.condCount; ++i) {
            const detail::Condition& c = ctl_->conds[t.firstCond + i];
            if ((values_[size_t(c.param)] != 0) != c.value) return false;
        }
        return true;
    };
    // Clears the triggers this transition waited for and leaves plain bools alone. Parameters are
    // shared by all layers, which are evaluated in index order, so a trigger used up by layer 0
    // already reads as unset for layer 1 in the same step.
    const auto fire = [&](const detail::TransitionDef& t) {
        for (uint32_t i = 0; i < t.condCount; ++i) {
            const detail::Condition& c = ctl_->conds[t.firstCond + i];
            if (ctl_->params[size_t(c.param)].trigger) values_[size_t(c.param)] = 0;
        }
        enter(li, t.to);
    };
    // The first match in list order wins. Skipping the current state keeps an "Any" transition
    // whose bool stays true from restarting its state on each step.
    for (const auto& t : def.any)
        if (t.to != L.state && holds(t)) return fire(t);
    for (const auto& t : def.from[size_t(L.state)])
        if (holds(t)) return fire(t);
}

// Works in two passes: first the layers gather the wanted frame and channel values per target,
// higher layers overwriting lower ones, then the result is written once. Without the gathering, a
// lower layer's value would reach the object before being replaced.
void Animator::apply() {
    for (auto& t : targets_) {
        t.want = nullptr;
        t.mask = 0;
    }
    for (size_t li = 0; li < layers_.size(); ++li) {
        const LayerState& L = layers_[li];
        // The weight is a switch, not a blend: 0.3 has the same effect as 1. A layer at 0 still
        // advances in step(), so raising its weight shows it wherever its state has got to.
        if (li > 0 && L.weight <= 0.0f) continue;
        const detail::StateDef& s = ctl_->layers[li].states[size_t(L.state)];
        const float t = L.time;
        TargetState& ts = targets_[size_t(s.target)];
        if (!s.frames.empty()) {
            const size_t n = s.frames.size();
            size_t f = n - 1;  // a finished state holds its last frame
            // At 10 fps, t = 0.25 gives frame 2. The min keeps the index valid when t * fps
            // reaches n, by rounding or because the state lasts longer than its frames.
            if (s.loop || t < s.length) f = std::min(size_t(t * s.fps), n - 1);
            ts.want = &s.frames[f];
        }
        for (const auto& cv : s.curves) {
            ts.value[cv.channel] = evalCurve(*ctl_, cv, t);
            ts.mask = uint16_t(ts.mask | (1u << cv.channel));
        }
    }
    for (auto& t : targets_) {
        GameObject* go = t.obj.get();
        if (!go) continue;
        SpriteRenderer* sr = t.sprite.get();
        // The sprite is written when the frame changes (compared, so an equal path costs nothing).
        if (!t.want) {
            // The sprite itself is left as it is; forgetting the frame makes the next wanted one
            // get compared and written again.
            t.shown = nullptr;
        } else if (t.want != t.shown && sr) {
            if (sr->sprite.path != t.want->path) sr->sprite = *t.want;
            t.shown = t.want;
        }
        // Channels written last time but not now are included so that they can be put back. If the
        // last mask was 0b0011 and the new one is 0b0110, touched is 0b0111, started is 0b0100,
        // and bit 0 is restored.
        const uint16_t touched = t.mask | t.lastMask;
        if (!touched) continue;
        const uint16_t started = t.mask & ~t.lastMask;

        if (touched & detail::kColorMask) {
            // A SpriteRenderer takes precedence over a Text on the same object; with neither, the
            // loop below does nothing.
            Text* tx = sr ? nullptr : t.text.get();
            Color* col = sr ? &sr->color : (tx ? &tx->color : nullptr);
            for (int ch = detail::ColorR; col && ch <= detail::ColorA; ++ch) {
                const uint16_t bit = uint16_t(1u << ch);
                if (!(touched & bit)) continue;
                float& v = colorChannel(*col, ch);
                // The value has to be kept before the next line overwrites it. Colour set by other
                // code while the channel is animated is overwritten, and the kept value returns at
                // the end.
                if (started & bit) t.rest[ch] = v;
                v = (t.mask & bit) ? t.value[ch] : t.rest[ch];
            }
        }
        Transform& tr = go->transform;
        constexpr uint16_t kScale = (1u << detail::ScaleX) | (1u << detail::ScaleY);
        if (touched & kScale) {
            Vec3 s = tr.localScale();
            float* axis[2] = {&s.x, &s.y};
            for (int k = 0; k < 2; ++k) {
                const int ch = detail::ScaleX + k;
                const uint16_t bit = uint16_t(1u << ch);
                if (!(touched & bit)) continue;
                float& v = *axis[k];
                // Kept without its sign, because the sign is taken from the axis as it is now. An
                // axis at -2 with a curve value of 1.5 becomes -1.5, and returns to -2 when the
                // curve ends.
                if (started & bit) t.rest[ch] = std::fabs(v);
                const float size = (t.mask & bit) ? t.value[ch] : t.rest[ch];
                v = v < 0.0f ? -size : size;
            }
            tr.setLocalScale(s);
        }
        constexpr uint16_t kPos = (1u << detail::PosX) | (1u << detail::PosY);
        if (touched & kPos) {
            Vec3 p = tr.localPosition();
            float* axis[2] = {&p.x, &p.y};
            for (int k = 0; k < 2; ++k) {
                const int ch = detail::PosX + k;
                const uint16_t bit = uint16_t(1u << ch);
                if (!(touched & bit)) continue;
                // Only the change of offset is added. An object at 10.2 with an old offset of 0.2
                // and a new one of 0.5 goes to 10.5; if code moved it to 12.2 meanwhile, it goes
                // to 12.5. When the curve ends the offset is 0, which takes the last one out
                // again.
                const float offset = (t.mask & bit) ? t.value[ch] : 0.0f;
                *axis[k] += offset - t.rest[ch];  // rest holds the offset written last
                t.rest[ch] = offset;
            }
            tr.setLocalPosition(p);
        }
        constexpr uint16_t kRot = 1u << detail::Rot;
        if (touched & kRot) {
            const float offset = (t.mask & kRot) ? t.value[detail::Rot] : 0.0f;
            // Same scheme as the position: take out the old offset, put in the new one, and keep
            // turns made by other code.
            tr.setLocalRotation(tr.localRotation() + offset - t.rest[detail::Rot]);
            t.rest[detail::Rot] = offset;
        }
        t.lastMask = t.mask;
    }
}

// Gives -1 both for an unknown name, which is logged, and silently when nothing is loaded; callers
// test for >= 0 before indexing values_.
int Animator::paramIndex(std::string_view name, const char* use) const {
    if (!ctl_) return -1;
    const int i = ctl_->param(name);
    if (i < 0) warnOnce(where() + ": no parameter " + inQuotes(name) + "; " + use + " ignored");
    return i;
}

int Animator::stateIndex(std::string_view state, int layer, const char* use) const {
    if (!ctl_) return -1;
    if (layer < 0 || size_t(layer) >= layers_.size()) {
        warnOnce(where() + ": no layer " + std::to_string(layer) + "; " + use + " ignored");
        return -1;
    }
    const auto& states = ctl_->layers[size_t(layer)].states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == state) return int(i);
    warnOnce(where() + ": no state " + inQuotes(state) + " on layer " + std::to_string(layer) + "; " + use +
             " ignored");
    return -1;
}

void Animator::SetBool(std::string_view name, bool v) {
    if (!ensureLoaded()) return;
    const int i = paramIndex(name, "SetBool");
    if (i >= 0) values_[size_t(i)] = v ? 1 : 0;
}

// Being const, this cannot load the controller as SetBool() does; before loading it gives false
// without a message.
bool Animator::GetBool(std::string_view name) const {
    const int i = paramIndex(name, "GetBool");
    return i >= 0 && values_[size_t(i)] != 0;
}

void Animator::SetTrigger(std::string_view name) {
    if (!ensureLoaded()) return;
    const int i = paramIndex(name, "SetTrigger");
    if (i >= 0) values_[size_t(i)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    if (!ensureLoaded()) return;
    const int i = paramIndex(name, "ResetTrigger");
    if (i >= 0) values_[size_t(i)] = 0;
}

void Animator::Play(std::string_view state, int layer) {
    if (!ensureLoaded()) return;
    const int s = stateIndex(state, layer, "Play");
    if (s < 0) return;
    enter(size_t(layer), s);
    // Before binding there is nothing to write to, and Start() or the first step will show the
    // state. Parameters are untouched, so a transition that already holds can leave the state
    // again on the next step.
    if (bound_) apply();
}

std::string Animator::currentStateName(int layer) const {
    if (!ctl_ || layer < 0 || size_t(layer) >= layers_.size()) return {};
    return ctl_->layers[size_t(layer)].states[size_t(layers_[size_t(layer)].state)].name;
}

bool Animator::isInState(std::string_view state, int layer) const {
    if (!ctl_ || layer < 0 || size_t(layer) >= layers_.size()) return false;
    return ctl_->layers[size_t(layer)].states[size_t(layers_[size_t(layer)].state)].name == state;
}

// Undoes the folding of step(): 2 rounds of 0.5 seconds plus 0.3 gives 1.3.
float Animator::currentStateTime(int layer) const {
    if (!ctl_ || layer < 0 || size_t(layer) >= layers_.size()) return 0.0f;
    const LayerState& L = layers_[size_t(layer)];
    return L.time + L.rounds * ctl_->layers[size_t(layer)].states[size_t(L.state)].length;
}

// Must stay the same formula as in evaluateTransitions(), so that callers see the number that
// exitTime is compared with.
float Animator::normalizedTime(int layer) const {
    if (!ctl_ || layer < 0 || size_t(layer) >= layers_.size()) return 0.0f;
    const LayerState& L = layers_[size_t(layer)];
    const float len = ctl_->layers[size_t(layer)].states[size_t(L.state)].length;
    return len > 0.0f ? L.rounds + L.time / len : 1.0f;
}

void Animator::SetLayerWeight(int layer, float w) {
    if (!ensureLoaded()) return;
    if (layer < 0 || size_t(layer) >= layers_.size()) {
        warnOnce(where() + ": no layer " + std::to_string(layer) + "; SetLayerWeight ignored");
        return;
    }
    layers_[size_t(layer)].weight = w;
}

float Animator::GetLayerWeight(int layer) const {
    if (!ctl_ || layer < 0 || size_t(layer) >= layers_.size()) return 0.0f;
    return layers_[size_t(layer)].weight;
}

int Animator::layerCount() const { return int(layers_.size()); }

// Logs nothing for an unknown name, unlike GetBool(), so it suits code that merely wants to ask.
bool Animator::hasParameter(std::string_view name) const { return ctl_ && ctl_->param(name) >= 0; }

bool Animator::hasState(std::string_view state, int layer) const {
    if (!ctl_ || layer < 0 || size_t(layer) >= layers_.size()) return false;
    for (const auto& s : ctl_->layers[size_t(layer)].states)
        if (s.name == state) return true;
    return false;
}

bool Animator::ready() const { return ctl_ != nullptr; }

// An animator without a controller still writes both keys, with empty contents. Triggers appear
// among the bools, true while they wait to be used.
void Animator::dumpState(json& entry) const {
    json bools = json::object();
    json states = json::array();
    if (ctl_) {
        for (size_t i = 0; i < ctl_->params.size(); ++i) bools[ctl_->params[i].name] = values_[i] != 0;
        for (size_t i = 0; i < layers_.size(); ++i) states.push_back(currentStateName(int(i)));
        if (layers_.size() > 1) {
            json weights = json::array();
            for (const auto& L : layers_) weights.push_back(L.weight);
            entry["weights"] = std::move(weights);
        }
    }
    entry["bools"] = std::move(bools);
    entry["states"] = std::move(states);
}

}  // namespace gw
