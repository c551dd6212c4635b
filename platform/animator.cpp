#include "platform/animator.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/limits.h"
#include "platform/log.h"
#include "platform/reflect.h"

GW_COMPONENT(gw::Animator, GW_FIELDS(controller), GW_NO_METHODS)

namespace gw {

using nlohmann::json;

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

}  // namespace detail

namespace {

using detail::AnimatorController;
using detail::Channel;

struct ChannelName {
    std::string_view name;
    Channel a, b;  // b == a unless the name sets two channels
};
constexpr ChannelName kChannels[] = {
    {"color.r", detail::ColorR, detail::ColorR}, {"color.g", detail::ColorG, detail::ColorG},
    {"color.b", detail::ColorB, detail::ColorB}, {"color.a", detail::ColorA, detail::ColorA},
    {"scale", detail::ScaleX, detail::ScaleY},   {"scale.x", detail::ScaleX, detail::ScaleX},
    {"scale.y", detail::ScaleY, detail::ScaleY}, {"position.x", detail::PosX, detail::PosX},
    {"position.y", detail::PosY, detail::PosY},  {"rotation", detail::Rot, detail::Rot},
};

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

bool onlyKeys(const json& j, std::initializer_list<std::string_view> allowed, const std::string& at, std::string& err) {
    for (const auto& [k, v] : j.items()) {
        if (std::find(allowed.begin(), allowed.end(), k) == allowed.end()) {
            err = at + "unknown key " + inQuotes(k);
            return false;
        }
    }
    return true;
}

/// Builds the runtime form of a controller file; on a problem sets `err` (without the file name).
std::shared_ptr<AnimatorController> compile(Assets& assets, const json& j, std::string& err) {
    auto c = std::make_shared<AnimatorController>();
    if (!j.is_object()) return err = "expected an object with \"parameters\" and \"layers\"", nullptr;
    if (!onlyKeys(j, {"format", "parameters", "layers"}, "", err)) return nullptr;

    if (j.contains("parameters")) {
        const json& ps = j["parameters"];
        if (!ps.is_object()) return err = "\"parameters\" must be an object of name: false/true/\"trigger\"", nullptr;
        for (const auto& [name, v] : ps.items()) {
            detail::ParamDef p;
            p.name = name;
            if (v.is_boolean()) {
                p.initial = v.get<bool>();
            } else if (v.is_string() && v.get<std::string>() == "trigger") {
                p.trigger = true;
            } else {
                return err = "parameter " + inQuotes(name) + ": expected true, false or \"trigger\"", nullptr;
            }
            c->params.push_back(std::move(p));
        }
    }

    const auto targetIndex = [&](const std::string& path) {
        for (size_t i = 0; i < c->targets.size(); ++i)
            if (c->targets[i].path == path) return int(i);
        c->targets.push_back({path});
        return int(c->targets.size() - 1);
    };

    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty())
        return err = "\"layers\" must be a non-empty list", nullptr;
    const json& ls = j["layers"];
    for (size_t li = 0; li < ls.size(); ++li) {
        const json& lj = ls[li];
        detail::LayerDef L;
        L.name = "layer " + std::to_string(li);
        std::string at = L.name + ": ";
        if (!lj.is_object()) return err = at + "expected an object", nullptr;
        if (!onlyKeys(lj, {"name", "weight", "default", "states", "transitions"}, at, err)) return nullptr;
        if (lj.contains("name")) {
            if (!lj["name"].is_string()) return err = at + "\"name\" must be a text", nullptr;
            L.name = lj["name"].get<std::string>();
            if (L.name.empty()) return err = at + "\"name\" must not be empty", nullptr;
            at = "layer " + inQuotes(L.name) + ": ";
        }
        L.weight = li == 0 ? 1.0f : 0.0f;
        if (lj.contains("weight")) {
            if (!jsonFloat(lj["weight"], L.weight) || L.weight < 0.0f || L.weight > 1.0f)
                return err = at + "\"weight\" must be a number from 0 to 1", nullptr;
        }
        if (!lj.contains("states") || !lj["states"].is_object() || lj["states"].empty())
            return err = at + "\"states\" must be a non-empty object of state name: state", nullptr;

        for (const auto& [sname, sj] : lj["states"].items()) {
            detail::StateDef s;
            s.name = sname;
            const std::string sat = at + "state " + inQuotes(sname) + ": ";
            if (sname == "Any") return err = sat + "\"Any\" is reserved for transitions", nullptr;
            if (sname.empty()) return err = at + "a state has an empty name", nullptr;
            if (!sj.is_object()) return err = sat + "expected an object", nullptr;
            if (!onlyKeys(sj, {"frames", "fps", "loop", "target", "curves"}, sat, err)) return nullptr;
            std::string target;
            if (sj.contains("target")) {
                if (!sj["target"].is_string()) return err = sat + "\"target\" must be a child path (a text)", nullptr;
                target = sj["target"].get<std::string>();
            }
            s.target = targetIndex(target);
            if (sj.contains("loop")) {
                if (!sj["loop"].is_boolean()) return err = sat + "\"loop\" must be true or false", nullptr;
                s.loop = sj["loop"].get<bool>();
            }
            if (sj.contains("fps")) {
                if (!jsonFloat(sj["fps"], s.fps) || !(s.fps > 0.0f) || s.fps > limits::kMaxFps)
                    return err = sat + "\"fps\" must be a number above 0 and at most " +
                                 std::to_string(int(limits::kMaxFps)),
                           nullptr;
            }
            if (sj.contains("frames")) {
                const json& fs = sj["frames"];
                if (!fs.is_array()) return err = sat + "\"frames\" must be a list of sprite paths", nullptr;
                for (size_t fi = 0; fi < fs.size(); ++fi) {
                    if (!fs[fi].is_string())
                        return err = sat + "frame " + std::to_string(fi) + " is not a text", nullptr;
                    std::string path = fs[fi].get<std::string>();
                    if (path.empty()) return err = sat + "frame " + std::to_string(fi) + " is an empty sprite path", nullptr;
                    if (!assets.exists("sprites/" + path))
                        return err = sat + "frame " + std::to_string(fi) + ": sprite data/sprites/" + path +
                                     " does not exist",
                               nullptr;
                    s.frames.emplace_back(std::move(path));
                }
                if (!s.frames.empty()) {
                    c->targets[size_t(s.target)].needsSprite = true;
                    s.length = float(s.frames.size()) / s.fps;
                }
            }
            if (sj.contains("curves")) {
                const json& cs = sj["curves"];
                if (!cs.is_object()) return err = sat + "\"curves\" must be an object of channel: keys", nullptr;
                for (const auto& [cname, keys] : cs.items()) {
                    const ChannelName* ch = nullptr;
                    for (const auto& n : kChannels)
                        if (n.name == cname) ch = &n;
                    const std::string cat = sat + "curve " + inQuotes(cname) + ": ";
                    if (!ch)
                        return err = sat + "unknown curve " + inQuotes(cname) +
                                     " (color.r|g|b|a, scale, scale.x, scale.y, position.x|y, rotation)",
                               nullptr;
                    if (!keys.is_array() || keys.empty())
                        return err = cat + "expected a non-empty list of [time, value]", nullptr;
                    const auto first = uint32_t(c->keys.size());
                    float last = 0.0f;
                    for (size_t ki = 0; ki < keys.size(); ++ki) {
                        const json& k = keys[ki];
                        float t = 0.0f, value = 0.0f;
                        if (!k.is_array() || k.size() != 2 || !jsonFloat(k[0], t) || !jsonFloat(k[1], value))
                            return err = cat + "key " + std::to_string(ki) + " is not [time, value] (numbers no larger than 3.4e38)", nullptr;
                        if (t < last)
                            return err = cat + "key " + std::to_string(ki) + ": times must not go down", nullptr;
                        last = t;
                        c->keys.push_back({t, value});
                    }
                    const auto count = uint32_t(keys.size());
                    s.curves.push_back({uint8_t(ch->a), first, count});
                    if (ch->b != ch->a) s.curves.push_back({uint8_t(ch->b), first, count});
                    if (ch->a <= detail::ColorA) c->targets[size_t(s.target)].needsColor = true;
                    s.length = std::max(s.length, last);
                }
            }
            L.states.push_back(std::move(s));
        }

        const auto state = [&](std::string_view n) {
            for (size_t i = 0; i < L.states.size(); ++i)
                if (L.states[i].name == n) return int(i);
            return -1;
        };
        if (lj.contains("default")) {
            if (!lj["default"].is_string()) return err = at + "\"default\" must be a state name", nullptr;
            L.defaultState = state(lj["default"].get<std::string>());
            if (L.defaultState < 0)
                return err = at + "unknown default state " + inQuotes(lj["default"].get<std::string>()), nullptr;
        } else if (L.states.size() > 1) {
            return err = at + "\"default\" is missing (several states to start from)", nullptr;
        }

        L.from.resize(L.states.size());
        if (lj.contains("transitions")) {
            const json& ts = lj["transitions"];
            if (!ts.is_array()) return err = at + "\"transitions\" must be a list", nullptr;
            for (size_t ti = 0; ti < ts.size(); ++ti) {
                const json& tj = ts[ti];
                const std::string tat = at + "transition " + std::to_string(ti) + ": ";
                if (!tj.is_object()) return err = tat + "expected an object", nullptr;
                if (!onlyKeys(tj, {"from", "to", "when", "exitTime"}, tat, err)) return nullptr;
                if (!tj.contains("from") || !tj["from"].is_string() || !tj.contains("to") || !tj["to"].is_string())
                    return err = tat + "\"from\" and \"to\" must be state names", nullptr;
                const std::string from = tj["from"].get<std::string>(), to = tj["to"].get<std::string>();
                const int fromIdx = from == "Any" ? -1 : state(from);
                if (from != "Any" && fromIdx < 0)
                    return err = tat + "unknown state " + inQuotes(from) + " in \"from\"", nullptr;
                detail::TransitionDef t;
                t.to = state(to);
                if (t.to < 0) return err = tat + "unknown state " + inQuotes(to) + " in \"to\"", nullptr;
                if (tj.contains("exitTime")) {
                    if (!jsonFloat(tj["exitTime"], t.exitTime) || t.exitTime < 0.0f)
                        return err = tat + "\"exitTime\" must be a number of at least 0", nullptr;
                }
                t.firstCond = uint32_t(c->conds.size());
                if (tj.contains("when")) {
                    if (!tj["when"].is_object())
                        return err = tat + "\"when\" must be an object of parameter: value", nullptr;
                    for (const auto& [pname, v] : tj["when"].items()) {
                        const int p = c->param(pname);
                        if (p < 0) return err = tat + "unknown parameter " + inQuotes(pname) + " in \"when\"", nullptr;
                        if (!v.is_boolean())
                            return err = tat + "condition on " + inQuotes(pname) + " must be true or false", nullptr;
                        c->conds.push_back({p, v.get<bool>()});
                    }
                }
                t.condCount = uint32_t(c->conds.size()) - t.firstCond;
                (fromIdx < 0 ? L.any : L.from[size_t(fromIdx)]).push_back(t);
            }
        }
        c->layers.push_back(std::move(L));
    }
    return c;
}

struct CacheEntry {
    std::shared_ptr<const AnimatorController> ctl;
    std::string error;
};

std::string controllerFile(std::string_view name) {
    std::string rel = "animations/" + std::string(name);
    if (rel.size() < 5 || rel.compare(rel.size() - 5, 5, ".json") != 0) rel += ".json";
    return rel;
}

/// Compiled controllers by full path: data files do not change while the game runs, and
/// thousands of enemies share one controller.
const CacheEntry& cached(Assets& assets, std::string_view name) {
    static std::unordered_map<std::string, CacheEntry> cache;
    const std::string rel = controllerFile(name);
    std::string key = assets.fullPath(rel);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    CacheEntry e;
    const std::string file = "data/" + rel;
    if (!assets.exists(rel)) {
        e.error = file + ": no such controller file";
    } else {
        std::string jerr;
        const json* j = assets.json(rel, jerr);
        if (!j) {
            // The asset error starts with the path under data/.
            e.error = jerr.rfind(rel, 0) == 0 ? "data/" + jerr : file + ": " + jerr;
        } else {
            std::string err;
            auto c = compile(assets, *j, err);
            if (c) {
                c->file = file;
                e.ctl = std::move(c);
            } else {
                e.error = file + ": " + err;
            }
        }
    }
    return cache.emplace(std::move(key), std::move(e)).first->second;
}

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

Animator::Animator() = default;
Animator::~Animator() = default;

std::string Animator::where() const {
    return "Animator on " + inQuotes(gameObject().path()) + " (data/" + controllerFile(controller) + ")";
}

void Animator::warnOnce(std::string message) const {
    if (std::find(warned_.begin(), warned_.end(), message) != warned_.end()) return;
    Log::warning(message);
    warned_.push_back(std::move(message));
}

bool Animator::ensureLoaded() {
    if (ctl_) return true;
    if (failed_ || controller.empty()) return false;
    return load();
}

bool Animator::load() {
    if (!gameObject().live()) return false;
    const CacheEntry& e = cached(engine().assets(), controller);
    if (!e.ctl) {
        Log::error("Animator on " + inQuotes(gameObject().path()) + ": " + e.error + "; the animator stays still");
        failed_ = true;
        return false;
    }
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
    apply();
}

void Animator::Update() { step(time().deltaTime()); }

void Animator::step(float dt) {
    if (!ctl_) return;
    if (!(dt > 0.0f)) dt = 0.0f;
    if (!bound_) bind();
    for (size_t i = 0; i < layers_.size(); ++i) {
        LayerState& L = layers_[i];
        L.time += dt;
        // A looping state keeps its time within one round and counts the rounds.
        const detail::StateDef& s = ctl_->layers[i].states[size_t(L.state)];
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
    const float norm = cur.length > 0.0f ? L.rounds + L.time / cur.length : 1.0f;
    const auto holds = [&](const detail::TransitionDef& t) {
        if (t.exitTime > 0.0f && norm < t.exitTime) return false;
        for (uint32_t i = 0; i < t.condCount; ++i) {
            const detail::Condition& c = ctl_->conds[t.firstCond + i];
            if ((values_[size_t(c.param)] != 0) != c.value) return false;
        }
        return true;
    };
    const auto fire = [&](const detail::TransitionDef& t) {
        for (uint32_t i = 0; i < t.condCount; ++i) {
            const detail::Condition& c = ctl_->conds[t.firstCond + i];
            if (ctl_->params[size_t(c.param)].trigger) values_[size_t(c.param)] = 0;
        }
        enter(li, t.to);
    };
    for (const auto& t : def.any)
        if (t.to != L.state && holds(t)) return fire(t);
    for (const auto& t : def.from[size_t(L.state)])
        if (holds(t)) return fire(t);
}

void Animator::apply() {
    for (auto& t : targets_) {
        t.want = nullptr;
        t.mask = 0;
    }
    for (size_t li = 0; li < layers_.size(); ++li) {
        const LayerState& L = layers_[li];
        if (li > 0 && L.weight <= 0.0f) continue;
        const detail::StateDef& s = ctl_->layers[li].states[size_t(L.state)];
        const float t = L.time;
        TargetState& ts = targets_[size_t(s.target)];
        if (!s.frames.empty()) {
            const size_t n = s.frames.size();
            size_t f = n - 1;  // a finished state holds its last frame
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
            t.shown = nullptr;
        } else if (t.want != t.shown && sr) {
            if (sr->sprite.path != t.want->path) sr->sprite = *t.want;
            t.shown = t.want;
        }
        const uint16_t touched = t.mask | t.lastMask;
        if (!touched) continue;
        const uint16_t started = t.mask & ~t.lastMask;

        if (touched & detail::kColorMask) {
            Text* tx = sr ? nullptr : t.text.get();
            Color* col = sr ? &sr->color : (tx ? &tx->color : nullptr);
            for (int ch = detail::ColorR; col && ch <= detail::ColorA; ++ch) {
                const uint16_t bit = uint16_t(1u << ch);
                if (!(touched & bit)) continue;
                float& v = colorChannel(*col, ch);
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
                const float offset = (t.mask & bit) ? t.value[ch] : 0.0f;
                *axis[k] += offset - t.rest[ch];  // rest holds the offset written last
                t.rest[ch] = offset;
            }
            tr.setLocalPosition(p);
        }
        constexpr uint16_t kRot = 1u << detail::Rot;
        if (touched & kRot) {
            const float offset = (t.mask & kRot) ? t.value[detail::Rot] : 0.0f;
            tr.setLocalRotation(tr.localRotation() + offset - t.rest[detail::Rot]);
            t.rest[detail::Rot] = offset;
        }
        t.lastMask = t.mask;
    }
}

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

float Animator::currentStateTime(int layer) const {
    if (!ctl_ || layer < 0 || size_t(layer) >= layers_.size()) return 0.0f;
    const LayerState& L = layers_[size_t(layer)];
    return L.time + L.rounds * ctl_->layers[size_t(layer)].states[size_t(L.state)].length;
}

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

bool Animator::hasParameter(std::string_view name) const { return ctl_ && ctl_->param(name) >= 0; }

bool Animator::hasState(std::string_view state, int layer) const {
    if (!ctl_ || layer < 0 || size_t(layer) >= layers_.size()) return false;
    for (const auto& s : ctl_->layers[size_t(layer)].states)
        if (s.name == state) return true;
    return false;
}

bool Animator::ready() const { return ctl_ != nullptr; }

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

std::string checkAnimatorController(Assets& assets, std::string_view controller) {
    return cached(assets, controller).error;
}

}  // namespace gw
