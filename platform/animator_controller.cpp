// Reading the animator's controller files: every key checked, with the file and key named in
// the message; the runtime form is in platform/detail/animator_controller.h.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/detail/animator_controller.h"
#include "platform/limits.h"

namespace gw {

using nlohmann::json;

namespace {

using detail::AnimatorController;
using detail::Channel;

// One curve name as a controller file spells it, with the channels it drives. When a and b differ,
// compile() stores two curves over the same run of keys, so a single "scale" list moves both axes.
struct ChannelName {
    std::string_view name;
    Channel a, b;  // b == a unless the name sets two channels
};
// Names are matched exactly, and one without a row here is refused. The error text in compile()
// spells the accepted names out by hand, so a new row needs that text extended too.
constexpr ChannelName kChannels[] = {
    {"color.r", detail::ColorR, detail::ColorR}, {"color.g", detail::ColorG, detail::ColorG},
    {"color.b", detail::ColorB, detail::ColorB}, {"color.a", detail::ColorA, detail::ColorA},
    {"scale", detail::ScaleX, detail::ScaleY},   {"scale.x", detail::ScaleX, detail::ScaleX},
    {"scale.y", detail::ScaleY, detail::ScaleY}, {"position.x", detail::PosX, detail::PosX},
    {"position.y", detail::PosY, detail::PosY},  {"rotation", detail::Rot, detail::Rot},
};

std::string inQuotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// Stops at the first key outside `allowed` and writes `at` in front of the message, so `at` must
// already end in ": " or be empty. Callers make sure `j` is an object first: items() on an array
// would hand out its indices as keys.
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
    // Keys, conditions and targets of all layers go into shared lists in this object, and states
    // and transitions refer to them by index, which stays right while the lists grow. On an error
    // return the half-built object is simply dropped.
    auto c = std::make_shared<AnimatorController>();
    // The comma operator sets `err` first and then yields nullptr as the return value. The error
    // returns below use the same form.
    if (!j.is_object()) return err = "expected an object with \"parameters\" and \"layers\"", nullptr;
    if (!onlyKeys(j, {"format", "parameters", "layers"}, "", err)) return nullptr;

    // Parameters are read before the layers because the conditions of transitions are turned into
    // parameter indices through c->param(), which has to find them already listed.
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

    // Returns the index of a child path, adding it when it is new. States that name the same path
    // share one entry, so their needs for a sprite or colour gather there: paths "", "body", ""
    // give indices 0, 1, 0.
    const auto targetIndex = [&](const std::string& path) {
        for (size_t i = 0; i < c->targets.size(); ++i)
            if (c->targets[i].path == path) return int(i);
        c->targets.push_back({path});
        return int(c->targets.size() - 1);
    };

    // The order of the tests matters: operator[] on a const json object must not be used with a
    // key that is absent, so contains() comes first here and in the checks below.
    if (!j.contains("layers") || !j["layers"].is_array() || j["layers"].empty())
        return err = "\"layers\" must be a non-empty list", nullptr;
    const json& ls = j["layers"];
    for (size_t li = 0; li < ls.size(); ++li) {
        const json& lj = ls[li];
        detail::LayerDef L;
        // Until a valid "name" is read, messages call the layer by its position, as in "layer 0:
        // "; afterwards `at` is rebuilt with the quoted name.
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
        // Without a "weight", the first layer starts at full strength and the later ones at 0.
        // jsonFloat() overwrites this default, and the range test then looks at the new value.
        L.weight = li == 0 ? 1.0f : 0.0f;
        if (lj.contains("weight")) {
            if (!jsonFloat(lj["weight"], L.weight) || L.weight < 0.0f || L.weight > 1.0f)
                return err = at + "\"weight\" must be a number from 0 to 1", nullptr;
        }
        if (!lj.contains("states") || !lj["states"].is_object() || lj["states"].empty())
            return err = at + "\"states\" must be a non-empty object of state name: state", nullptr;

        // nlohmann::json keeps object keys sorted, so states are numbered by name and not by their
        // order in the file: "walk" written before "idle" still gives idle 0 and walk 1. That is
        // why the start state has to be named when there are several.
        for (const auto& [sname, sj] : lj["states"].items()) {
            detail::StateDef s;
            s.name = sname;
            const std::string sat = at + "state " + inQuotes(sname) + ": ";
            // A transition's "from" treats "Any" as every state of the layer, so a state of that
            // name could not be told apart from it. The test is case-sensitive; "any" is an
            // ordinary name.
            if (sname == "Any") return err = sat + "\"Any\" is reserved for transitions", nullptr;
            if (sname.empty()) return err = at + "a state has an empty name", nullptr;
            if (!sj.is_object()) return err = sat + "expected an object", nullptr;
            if (!onlyKeys(sj, {"frames", "fps", "loop", "target", "curves"}, sat, err)) return nullptr;
            std::string target;
            if (sj.contains("target")) {
                if (!sj["target"].is_string()) return err = sat + "\"target\" must be a child path (a text)", nullptr;
                target = sj["target"].get<std::string>();
            }
            // Without a "target" the path is empty, and such states share one entry of the target
            // list. An index is kept because later states may still add targets.
            s.target = targetIndex(target);
            if (sj.contains("loop")) {
                if (!sj["loop"].is_boolean()) return err = sat + "\"loop\" must be true or false", nullptr;
                s.loop = sj["loop"].get<bool>();
            }
            // Read before "frames", since the length of the frame animation is divided by s.fps
            // below; the test for a rate above 0 keeps that division valid.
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
                    // One missing sprite refuses the whole controller at load. Assets::exists()
                    // also returns false for paths that are absolute or contain "..", so those get
                    // the same message.
                    if (!assets.exists("sprites/" + path))
                        return err = sat + "frame " + std::to_string(fi) + ": sprite data/sprites/" + path +
                                     " does not exist",
                               nullptr;
                    s.frames.emplace_back(std::move(path));
                }
                // An empty list is accepted and counts as no frames: the target is not marked and
                // the length stays as it was. Otherwise 6 frames at 12 fps give 0.5 seconds.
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
                    // Taken before the keys are appended, so that first and count describe this
                    // curve's run in the shared list. With 5 keys stored already, a curve of 3
                    // gets first 5 and count 3, which is keys 5 to 7.
                    const auto first = uint32_t(c->keys.size());
                    // Starting at 0 also refuses a negative first time. Equal times pass: 0, 0.5,
                    // 0.5, 1 is accepted, while 0, 0.5, 0.4 fails at key 2.
                    float last = 0.0f;
                    for (size_t ki = 0; ki < keys.size(); ++ki) {
                        const json& k = keys[ki];
                        float t = 0.0f, value = 0.0f;
                        // The size is tested before k[0] and k[1] are touched, and the || chain
                        // stops at the first failure.
                        if (!k.is_array() || k.size() != 2 || !jsonFloat(k[0], t) || !jsonFloat(k[1], value))
                            return err = cat + "key " + std::to_string(ki) + " is not [time, value] (numbers no larger than 3.4e38)", nullptr;
                        if (t < last)
                            return err = cat + "key " + std::to_string(ki) + ": times must not go down", nullptr;
                        last = t;
                        c->keys.push_back({t, value});
                    }
                    const auto count = uint32_t(keys.size());
                    s.curves.push_back({uint8_t(ch->a), first, count});
                    // The second curve points at the same keys; nothing is copied.
                    if (ch->b != ch->a) s.curves.push_back({uint8_t(ch->b), first, count});
                    // Relies on the order of the Channel values: the colour channels must stay at
                    // or below ColorA and the others above it, or targets get marked wrongly.
                    if (ch->a <= detail::ColorA) c->targets[size_t(s.target)].needsColor = true;
                    // Times do not go down, so `last` is the curve's end. The state lasts as long
                    // as its longest part: 4 frames at 8 fps take 0.5 seconds, but a curve ending
                    // at 0.8 makes it 0.8.
                    s.length = std::max(s.length, last);
                }
            }
            L.states.push_back(std::move(s));
        }

        // Looks in L.states, so it is of use only after the loop above has filled it and before L
        // is moved into the controller. -1 means no such state.
        const auto state = [&](std::string_view n) {
            for (size_t i = 0; i < L.states.size(); ++i)
                if (L.states[i].name == n) return int(i);
            return -1;
        };
        // A layer with a single state may leave this out, and L.defaultState then keeps the value
        // it was created with.
        if (lj.contains("default")) {
            if (!lj["default"].is_string()) return err = at + "\"default\" must be a state name", nullptr;
            L.defaultState = state(lj["default"].get<std::string>());
            if (L.defaultState < 0)
                return err = at + "unknown default state " + inQuotes(lj["default"].get<std::string>()), nullptr;
        } else if (L.states.size() > 1) {
            return err = at + "\"default\" is missing (several states to start from)", nullptr;
        }

        // One list of outgoing transitions per state, under the same index as in L.states. It must
        // have its size before the loop below writes to L.from[fromIdx].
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
                // -1 stands for both "Any" and an unknown name. The next check refuses the unknown
                // one, so further down a negative index can only mean "Any" and sends the
                // transition to L.any.
                const int fromIdx = from == "Any" ? -1 : state(from);
                if (from != "Any" && fromIdx < 0)
                    return err = tat + "unknown state " + inQuotes(from) + " in \"from\"", nullptr;
                detail::TransitionDef t;
                // "Any" is refused as a goal as well: no state can carry that name, so the lookup
                // gives -1.
                t.to = state(to);
                if (t.to < 0) return err = tat + "unknown state " + inQuotes(to) + " in \"to\"", nullptr;
                if (tj.contains("exitTime")) {
                    if (!jsonFloat(tj["exitTime"], t.exitTime) || t.exitTime < 0.0f)
                        return err = tat + "\"exitTime\" must be a number of at least 0", nullptr;
                }
                // Conditions are stored like curve keys, as a run in a shared list. With 4 stored
                // already, a "when" of two parameters gives firstCond 4 and condCount 2; a missing
                // or empty "when" gives condCount 0.
                t.firstCond = uint32_t(c->conds.size());
                if (tj.contains("when")) {
                    if (!tj["when"].is_object())
                        return err = tat + "\"when\" must be an object of parameter: value", nullptr;
                    for (const auto& [pname, v] : tj["when"].items()) {
                        // Parameters become indices here, so a misspelt name is reported at load.
                        // A trigger takes true or false in a condition, just as a boolean
                        // parameter does.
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


}  // namespace

namespace detail {

// Accepts a name with or without its extension, so "enemy" and "enemy.json" both give
// "animations/enemy.json" and share one cache entry. The prefix alone is longer than 5 characters,
// so the subtraction cannot wrap.
std::string controllerFile(std::string_view name) {
    std::string rel = "animations/" + std::string(name);
    if (rel.size() < 5 || rel.compare(rel.size() - 5, 5, ".json") != 0) rel += ".json";
    return rel;
}

// Compiled controllers by full path: thousands of enemies share one controller.
const ControllerEntry& controllerFor(Assets& assets, std::string_view name) {
    // Failures are kept as well as successes, so a bad file is compiled once and gives the same
    // message each time. Entries are not removed, and an unordered_map leaves its elements in
    // place when it grows, so the returned references stay valid.
    static std::unordered_map<std::string, ControllerEntry> cache;
    const std::string rel = controllerFile(name);
    // The full path is the key, so two Assets with different data folders do not get each other's
    // controllers.
    std::string key = assets.fullPath(rel);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    ControllerEntry e;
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
            // compile() copies the texts and numbers it needs, so the controller does not depend
            // on the parsed JSON, which belongs to `assets`.
            auto c = compile(assets, *j, err);
            if (c) {
                c->file = file;
                e.ctl = std::move(c);
            } else {
                // compile() leaves the file out of its messages; it is put in front here, as in:
                // data/animations/enemy.json: "layers" must be a non-empty list.
                e.error = file + ": " + err;
            }
        }
    }
    return cache.emplace(std::move(key), std::move(e)).first->second;
}

}  // namespace detail

// Goes through the same cache as controllerFor(), so checking a controller early also leaves it
// compiled for later use. An empty text means no problem was found.
std::string checkAnimatorController(Assets& assets, std::string_view controller) {
    return detail::controllerFor(assets, controller).error;
}

}  // namespace gw
