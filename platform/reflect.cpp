// Registry of component classes and the codecs shared by field types.
#include "platform/reflect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <typeindex>

#include "platform/limits.h"
#include "platform/log.h"

namespace gw {

// Linear search that returns the first entry with the name, or null. The pointer aims into
// `fields`, so it must not be kept across a TypeRegistry::add() that replaces this TypeInfo.
const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n) const {
    for (const auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

// Built on the first call, so a class registered from a static initialiser does not depend on the
// order in which source files are initialised.
TypeRegistry& TypeRegistry::instance() {
    static TypeRegistry r;
    return r;
}

// A known name is overwritten in place rather than appended, so TypeInfo pointers and references
// handed out earlier by find() or ensure() keep their address and see the new contents.
void TypeRegistry::add(TypeInfo info) {
    for (auto& t : types_) {
        if (t->name == info.name) {
            // The clash is only logged; the newer registration still wins.
            if (t->type != info.type) Log::error("component type name '" + info.name + "' is registered twice");
            // Must be read before the move below overwrites the entry, because the old type's key
            // has to be mended too.
            const std::type_index was = t->type;
            *t = std::move(info);  // a class registered later replaces its placeholder entry
            // Both C++ types map to the first entry that has them, as a walk of the list would find.
            for (const std::type_index k : {was, t->type}) {
                // Drops the key and searches again, since another entry may share the type. With A
                // and B both of type X, X maps to A; when A is replaced by a class of type Y, X
                // passes to B and Y to the first entry holding it. If nothing holds the old type
                // any more, its key stays out.
                byType_.erase(k);
                for (const auto& u : types_)
                    if (u->type == k) {
                        byType_.emplace(k, u.get());
                        break;
                    }
            }
            return;
        }
    }
    types_.push_back(std::make_unique<TypeInfo>(std::move(info)));
    // `info` has been moved from, so the type is read from the stored entry. try_emplace leaves an
    // existing mapping alone, which keeps the first entry with a type as the one found.
    byType_.try_emplace(types_.back()->type, types_.back().get());
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    const auto it = byType_.find(type);
    return it != byType_.end() ? it->second : nullptr;
}

// The fallback name is used only when the type is new. A later add() under that same name fills
// this entry in place, so the returned reference stays good.
const TypeInfo& TypeRegistry::ensure(std::type_index type, std::string_view fallbackName) {
    if (const TypeInfo* t = find(type)) return *t;
    TypeInfo info;
    info.name = std::string(fallbackName);
    info.type = type;
    types_.push_back(std::make_unique<TypeInfo>(std::move(info)));
    byType_.try_emplace(type, types_.back().get());
    return *types_.back();
}

namespace {
// Field reads at run time have no tree to resolve references against.
class NoRefs final : public LoadContext {
public:
    // The defer calls return nothing, so the refusal is left here and setField() looks at it after
    // the codec has run.
    std::string error;
    void deferObject(ObjectRef*, std::string) override { error = "object references cannot be set this way"; }
    void deferComponent(std::string, std::function<bool(GameObject&)>, std::string) override {
        error = "object references cannot be set this way";
    }
    // Makes the controller check in checkFieldLimits() pass for every non-empty name: a field set
    // at run time is not tested against the data files.
    bool dataFileExists(std::string_view) const override { return true; }
};
}  // namespace

namespace {

// A range for one field of one component type. The upper bound is always included; `minIncluded`
// decides whether the lower one is.
struct NumberRule {
    std::string_view type, field;
    double min;
    bool minIncluded;
    double max;
};
// Numbers (each entry, for a list) that data may give these fields.
constexpr NumberRule kNumberRules[] = {
    {"Text", "fontSize", 0.0, false, limits::kMaxFontSize},
    {"Camera", "orthographicSize", 0.0, false, limits::kMaxWorldExtent},
    {"CircleCollider2D", "radius", 0.0, true, limits::kMaxWorldExtent},
    {"BoxCollider2D", "size", 0.0, true, limits::kMaxWorldExtent},
    {"CircleCollider2D", "offset", -limits::kMaxWorldExtent, true, limits::kMaxWorldExtent},
    {"BoxCollider2D", "offset", -limits::kMaxWorldExtent, true, limits::kMaxWorldExtent},
    {"InputField", "characterLimit", 0.0, true, limits::kMaxTextLength},
};

struct ChoiceRule {
    std::string_view type, field;
    std::initializer_list<std::string_view> allowed;
};
// Enum-like text fields.
const ChoiceRule kChoiceRules[] = {
    {"Rigidbody2D", "bodyType", {"Dynamic", "Kinematic", "Static"}},
    {"Text", "alignment", {"left", "center", "right"}},
    {"InputField", "contentType", {"standard", "integer", "decimal"}},
};

struct LengthRule {
    std::string_view type, field;
};
constexpr LengthRule kLengthRules[] = {{"Text", "text"}, {"InputField", "text"}, {"InputField", "placeholder"}};

// %g keeps six significant digits and drops trailing zeros, so 0.0 reads "0" and 0.5 reads "0.5".
std::string numberText(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

// Returns an empty string when the value is acceptable, otherwise the reason, worded to follow a
// "Type.field: " prefix. Values of the wrong JSON kind pass through here, because the codec that
// reads them reports that.
std::string checkFieldLimits(std::string_view type, std::string_view field, const Json& value,
                             const LoadContext& ctx) {
    for (const NumberRule& r : kNumberRules) {
        if (r.type != type || r.field != field) continue;
        const auto ok = [&](const Json& v) {
            if (!v.is_number()) return true;  // the codec reports the type
            const double d = v.get<double>();
            // A NaN fails these comparisons and is therefore refused.
            return (r.minIncluded ? d >= r.min : d > r.min) && d <= r.max;
        };
        // An array is not a number, so this first call passes it and the loop judges its entries.
        // For a BoxCollider2D size of [2, -1], 2 passes and -1 fails "at least 0", so the whole
        // value is refused.
        bool all = ok(value);
        if (value.is_array())
            for (const Json& v : value) all = all && ok(v);
        if (!all)
            return std::string(value.is_array() ? "each number must be " : "must be ") +
                   (r.minIncluded ? "at least " : "more than ") + numberText(r.min) + " and at most " +
                   numberText(r.max);
    }
    for (const ChoiceRule& r : kChoiceRules) {
        if (r.type != type || r.field != field || !value.is_string()) continue;
        const std::string& s = value.get_ref<const std::string&>();
        if (std::find(r.allowed.begin(), r.allowed.end(), s) != r.allowed.end()) return "";
        std::string list;
        for (std::string_view a : r.allowed) list += (list.empty() ? "\"" : ", \"") + std::string(a) + "\"";
        return "'" + s + "' is not one of " + list;
    }
    for (const LengthRule& r : kLengthRules)
        if (r.type == type && r.field == field && value.is_string() && double(value.get_ref<const std::string&>().size()) > limits::kMaxTextLength)
            return "longer than " + numberText(limits::kMaxTextLength) + " bytes";
    if (type == "Animator" && field == "controller" && value.is_string()) {
        const std::string& c = value.get_ref<const std::string&>();
        if (c.empty()) return "names no controller (an empty text)";
        if (!ctx.dataFileExists("animations/" + c + ".json"))
            return "no animator controller '" + c + "' (data/animations/" + c + ".json)";
    }
    return "";
}

// Limits are checked before the codec runs, so a value out of range never reaches the component.
// Failures are logged and give false.
bool setField(Component& c, std::string_view field, const Json& value) {
    const FieldInfo* f = c.typeInfo().field(field);
    if (!f) {
        Log::error(c.typeInfo().name + " has no field '" + std::string(field) + "'");
        return false;
    }
    NoRefs ctx;
    std::string e;
    // The order matters: `e` holds a limit or codec message, and if it is still empty on failure,
    // the cause is a reference recorded in `ctx.error`.
    if (e = checkFieldLimits(c.typeInfo().name, field, value, ctx); !e.empty() || !f->read(c, value, ctx, e) || !ctx.error.empty()) {
        Log::error(c.typeInfo().name + "." + std::string(field) + ": " + (e.empty() ? ctx.error : e));
        return false;
    }
    return true;
}

// An unknown field gives a null Json without a log line, the same result as an object reference
// that is not set.
Json getField(const Component& c, std::string_view field) {
    const FieldInfo* f = c.typeInfo().field(field);
    return f ? f->write(c) : Json();
}

// Writes straight into `out`, so entries before a bad one are already changed when this returns
// false.
bool readFloats(const Json& j, float* out, size_t n, std::string& e) {
    // A 3D point may omit z.
    const bool sizeOk = j.is_array() && (j.size() == n || (n == 3 && j.size() == 2));
    if (!sizeOk) return e = "expected a list of " + std::to_string(n) + " numbers", false;
    for (size_t i = 0; i < n; ++i) {
        // Reached only for two numbers where three are wanted: [1, 2] becomes 1, 2, 0.
        if (i >= j.size()) {
            out[i] = 0.0f;
            continue;
        }
        if (!j[i].is_number()) return e = "expected a list of " + std::to_string(n) + " numbers", false;
        if (!jsonFloat(j[i], out[i])) return e = std::string("entry ") + std::to_string(i) + ": " + kNotAFloat, false;
    }
    return true;
}

bool FieldCodec<Color>::read(const Json& j, Color& v, LoadContext&, std::string& e) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length picks the form and is needed because sscanf ignores whatever follows its last
        // field. "#ff8000" gives 255, 128, 0 and keeps alpha at 255, so the colour is about (1,
        // 0.502, 0, 1).
        const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
                        (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4);
        if (!ok) return e = "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]", false;
        v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // Channels are gathered here first, so `v` is untouched on failure; with three entries
        // alpha stays 1.
        float c[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!jsonFloat(j[i], c[i])) return e = "colour channels must be numbers in [0, 1]", false;
            if (!(c[i] >= 0.0f && c[i] <= 1.0f)) return e = "colour channels must be numbers in [0, 1]", false;
        }
        v = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return e = "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]", false;
}

Json FieldCodec<ObjectRef>::write(const ObjectRef& v) {
    GameObject* g = v.get();
    return g ? Json(g->path()) : Json(nullptr);
}

namespace detail {
// The text is made at the first request for a type and then reused, so a name registered later
// does not change it.
const char* refTypeName(const std::type_info& type) {
    // Kept for the process: one short text per class, used only in reports.
    static std::deque<std::pair<std::type_index, std::string>> names;  // a deque: entries never move
    for (const auto& [t, n] : names)
        if (t == std::type_index(type)) return n.c_str();
    names.emplace_back(type, "Ref<" + typeNameOf(type) + ">");
    return names.back().second.c_str();
}
}  // namespace detail

// An unregistered type falls back to the compiler's own name for it, which may not be readable.
std::string typeNameOf(std::type_index t) {
    if (const TypeInfo* info = TypeRegistry::instance().find(t)) return info->name;
    return t.name();
}

namespace detail {
// Keeps what follows the last "::", so "gw::Text" gives "Text"; a name without one is returned
// whole.
std::string shortTypeName(const char* qualified) {
    std::string s(qualified);
    const auto pos = s.rfind("::");
    return pos == std::string::npos ? s : s.substr(pos + 2);
}
}  // namespace detail

}  // namespace gw
