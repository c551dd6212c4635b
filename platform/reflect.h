#pragma once
// Field and method tables of component classes: one declaration per class serves data
// loading, delayed calls, messages and the dump.
//
//   GW_COMPONENT(Quorlin::AT_Controller,
//                GW_FIELDS(s_timer, accuracy_mode, Damage_),
//                GW_METHODS(shot, Turn_Off, Turn_On))
#include <functional>
#include <memory>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/component.h"
#include "platform/json.h"

namespace gw {

/// The message for a number a float cannot hold (1e39, 1e400 is refused by the reader).
inline constexpr const char* kNotAFloat = "expected a number no larger than 3.4e38 in size";

/// Resolves references written in data ("path/to/object") once the whole tree is built.
class LoadContext {
public:
    virtual ~LoadContext() = default;
    /// Asks for `*slot` to be set to the object at `path` (relative to the tree being loaded).
    virtual void deferObject(ObjectRef* slot, std::string path) = 0;
    /// As deferObject, then takes that object's component of type `type` (resolved by `bind`).
    virtual void deferComponent(std::string path, std::function<bool(GameObject&)> bind,
                                std::string typeName) = 0;
    /// Checks that a data file (a sprite, an animation) exists; used by asset field types.
    virtual bool dataFileExists(std::string_view relativePath) const = 0;
};

/// How a field type is read from and written to data. Specialise for new field types.
template <class T, class Enable = void> struct FieldCodec;

struct FieldInfo {
    std::string name;
    /// Reads the value; on a wrong type returns false and sets `error`.
    std::function<bool(Component&, const Json&, LoadContext&, std::string& error)> read;
    std::function<Json(const Component&)> write;
};

struct MethodInfo {
    std::string name;
    void (*call)(Component&) = nullptr;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    const FieldInfo* field(std::string_view n) const;
    const MethodInfo* method(std::string_view n) const;
};

/// All registered component classes, by name and by C++ type.
class TypeRegistry {
public:
    static TypeRegistry& instance();
    void add(TypeInfo info);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    /// Finds or makes an entry for a class that was never registered (no fields, no methods).
    const TypeInfo& ensure(std::type_index type, std::string_view fallbackName);
    const std::vector<std::unique_ptr<TypeInfo>>& all() const { return types_; }

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
    // By C++ type, as every component added at run time is looked up (comparing type names one
    // entry at a time costs a string comparison per registered class).
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

/// Checks a field value from data against the stated limits (sizes, lengths, allowed names,
/// data files it names); empty when it is within them, else what is wrong.
std::string checkFieldLimits(std::string_view type, std::string_view field, const Json& value,
                             const LoadContext& ctx);

/// Sets one field of a component from JSON at run time (tests, tools); false on error (logged).
bool setField(Component& c, std::string_view field, const Json& value);
Json getField(const Component& c, std::string_view field);

// ---- codecs for the common field types ----
template <> struct FieldCodec<bool> {
    static bool read(const Json& j, bool& v, LoadContext&, std::string& e) {
        if (!j.is_boolean()) return e = "expected true or false", false;
        v = j.get<bool>();
        return true;
    }
    static Json write(bool v) { return v; }
};
template <class T> struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool read(const Json& j, T& v, LoadContext&, std::string& e) {
        int64_t i = 0;
        constexpr int64_t lo = int64_t(std::numeric_limits<T>::min());
        constexpr int64_t hi = std::numeric_limits<T>::max() > uint64_t(std::numeric_limits<int64_t>::max())
                                   ? std::numeric_limits<int64_t>::max()
                                   : int64_t(std::numeric_limits<T>::max());
        if (!jsonInteger(j, lo, hi, i))
            return e = "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi), false;
        v = T(i);
        return true;
    }
    static Json write(T v) { return v; }
};
template <class T> struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool read(const Json& j, T& v, LoadContext&, std::string& e) {
        float f = 0.0f;
        if (!jsonFloat(j, f)) return e = j.is_number() ? kNotAFloat : "expected a number", false;
        v = T(f);
        return true;
    }
    static Json write(T v) { return v; }
};
template <> struct FieldCodec<std::string> {
    static bool read(const Json& j, std::string& v, LoadContext&, std::string& e) {
        if (!j.is_string()) return e = "expected a text", false;
        v = j.get<std::string>();
        return true;
    }
    static Json write(const std::string& v) { return v; }
};
bool readFloats(const Json& j, float* out, size_t n, std::string& e);
template <> struct FieldCodec<Vec2> {
    static bool read(const Json& j, Vec2& v, LoadContext&, std::string& e) { return readFloats(j, &v.x, 2, e); }
    static Json write(Vec2 v) { return Json::array({v.x, v.y}); }
};
template <> struct FieldCodec<Vec3> {
    static bool read(const Json& j, Vec3& v, LoadContext&, std::string& e) { return readFloats(j, &v.x, 3, e); }
    static Json write(Vec3 v) { return Json::array({v.x, v.y, v.z}); }
};
template <> struct FieldCodec<Color> {
    static bool read(const Json& j, Color& v, LoadContext&, std::string& e);  // [r,g,b,a] or "#rrggbb[aa]"
    static Json write(Color v) { return Json::array({v.r, v.g, v.b, v.a}); }
};
/// An object reference is written as its path: "Instance_Point", "Waves/wave1".
template <> struct FieldCodec<ObjectRef> {
    static bool read(const Json& j, ObjectRef& v, LoadContext& ctx, std::string& e) {
        if (j.is_null()) return v = ObjectRef(), true;
        if (!j.is_string()) return e = "expected an object path (a text) or null", false;
        ctx.deferObject(&v, j.get<std::string>());
        return true;
    }
    static Json write(const ObjectRef& v);
};
std::string typeNameOf(std::type_index t);
template <class T> struct FieldCodec<Ref<T>> {
    static bool read(const Json& j, Ref<T>& v, LoadContext& ctx, std::string& e) {
        if (j.is_null()) return v = Ref<T>(), true;
        if (!j.is_string()) return e = "expected an object path (a text) or null", false;
        ctx.deferComponent(
            j.get<std::string>(),
            [&v](GameObject& go) {
                T* c = go.getComponent<T>();
                v = Ref<T>(c);
                return c != nullptr;
            },
            typeNameOf(typeid(T)));
        return true;
    }
    static Json write(const Ref<T>& v) {
        T* c = v.get();
        return c ? Json(c->gameObject().path()) : Json(nullptr);
    }
};
template <class T> struct FieldCodec<std::vector<T>> {
    static bool read(const Json& j, std::vector<T>& v, LoadContext& ctx, std::string& e) {
        if (!j.is_array()) return e = "expected a list", false;
        v.clear();
        v.resize(j.size());  // sized first: deferred references point into the final storage
        for (size_t i = 0; i < j.size(); ++i) {
            if (!FieldCodec<T>::read(j[i], v[i], ctx, e)) return e = "entry " + std::to_string(i) + ": " + e, false;
        }
        return true;
    }
    static Json write(const std::vector<T>& v) {
        Json a = Json::array();
        for (const auto& x : v) a.push_back(FieldCodec<T>::write(x));
        return a;
    }
};

namespace detail {
/// A field of C, declared in C or in one of its bases.
template <class C, class F, class B> FieldInfo makeField(const char* name, F B::*member) {
    static_assert(std::is_base_of_v<B, C>, "a listed field must belong to the class or a base");
    FieldInfo f;
    f.name = name;
    f.read = [member](Component& c, const Json& j, LoadContext& ctx, std::string& e) {
        return FieldCodec<F>::read(j, static_cast<C&>(c).*member, ctx, e);
    };
    f.write = [member](const Component& c) { return FieldCodec<F>::write(static_cast<const C&>(c).*member); };
    return f;
}
std::string shortTypeName(const char* qualified);
struct Registrar {
    explicit Registrar(TypeInfo info) { TypeRegistry::instance().add(std::move(info)); }
};
}  // namespace detail

}  // namespace gw

// ---- registration macros ----
#define GW_PP_CAT_(a, b) a##b
#define GW_PP_CAT(a, b) GW_PP_CAT_(a, b)
#define GW_PP_NARGS_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, _20, \
                     _21, _22, _23, _24, _25, _26, _27, _28, _29, _30, _31, _32, _33, _34, _35, _36, _37, _38, _39, \
                     _40, N, ...)                                                                                 \
    N
#define GW_PP_NARGS(...)                                                                                          \
    GW_PP_NARGS_(__VA_ARGS__, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, \
                 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define GW_FE_1(m, x) m(x)
#define GW_FE_2(m, x, ...) m(x) GW_FE_1(m, __VA_ARGS__)
#define GW_FE_3(m, x, ...) m(x) GW_FE_2(m, __VA_ARGS__)
#define GW_FE_4(m, x, ...) m(x) GW_FE_3(m, __VA_ARGS__)
#define GW_FE_5(m, x, ...) m(x) GW_FE_4(m, __VA_ARGS__)
#define GW_FE_6(m, x, ...) m(x) GW_FE_5(m, __VA_ARGS__)
#define GW_FE_7(m, x, ...) m(x) GW_FE_6(m, __VA_ARGS__)
#define GW_FE_8(m, x, ...) m(x) GW_FE_7(m, __VA_ARGS__)
#define GW_FE_9(m, x, ...) m(x) GW_FE_8(m, __VA_ARGS__)
#define GW_FE_10(m, x, ...) m(x) GW_FE_9(m, __VA_ARGS__)
#define GW_FE_11(m, x, ...) m(x) GW_FE_10(m, __VA_ARGS__)
#define GW_FE_12(m, x, ...) m(x) GW_FE_11(m, __VA_ARGS__)
#define GW_FE_13(m, x, ...) m(x) GW_FE_12(m, __VA_ARGS__)
#define GW_FE_14(m, x, ...) m(x) GW_FE_13(m, __VA_ARGS__)
#define GW_FE_15(m, x, ...) m(x) GW_FE_14(m, __VA_ARGS__)
#define GW_FE_16(m, x, ...) m(x) GW_FE_15(m, __VA_ARGS__)
#define GW_FE_17(m, x, ...) m(x) GW_FE_16(m, __VA_ARGS__)
#define GW_FE_18(m, x, ...) m(x) GW_FE_17(m, __VA_ARGS__)
#define GW_FE_19(m, x, ...) m(x) GW_FE_18(m, __VA_ARGS__)
#define GW_FE_20(m, x, ...) m(x) GW_FE_19(m, __VA_ARGS__)
#define GW_FE_21(m, x, ...) m(x) GW_FE_20(m, __VA_ARGS__)
#define GW_FE_22(m, x, ...) m(x) GW_FE_21(m, __VA_ARGS__)
#define GW_FE_23(m, x, ...) m(x) GW_FE_22(m, __VA_ARGS__)
#define GW_FE_24(m, x, ...) m(x) GW_FE_23(m, __VA_ARGS__)
#define GW_FE_25(m, x, ...) m(x) GW_FE_24(m, __VA_ARGS__)
#define GW_FE_26(m, x, ...) m(x) GW_FE_25(m, __VA_ARGS__)
#define GW_FE_27(m, x, ...) m(x) GW_FE_26(m, __VA_ARGS__)
#define GW_FE_28(m, x, ...) m(x) GW_FE_27(m, __VA_ARGS__)
#define GW_FE_29(m, x, ...) m(x) GW_FE_28(m, __VA_ARGS__)
#define GW_FE_30(m, x, ...) m(x) GW_FE_29(m, __VA_ARGS__)
#define GW_FE_31(m, x, ...) m(x) GW_FE_30(m, __VA_ARGS__)
#define GW_FE_32(m, x, ...) m(x) GW_FE_31(m, __VA_ARGS__)
#define GW_FE_33(m, x, ...) m(x) GW_FE_32(m, __VA_ARGS__)
#define GW_FE_34(m, x, ...) m(x) GW_FE_33(m, __VA_ARGS__)
#define GW_FE_35(m, x, ...) m(x) GW_FE_34(m, __VA_ARGS__)
#define GW_FE_36(m, x, ...) m(x) GW_FE_35(m, __VA_ARGS__)
#define GW_FE_37(m, x, ...) m(x) GW_FE_36(m, __VA_ARGS__)
#define GW_FE_38(m, x, ...) m(x) GW_FE_37(m, __VA_ARGS__)
#define GW_FE_39(m, x, ...) m(x) GW_FE_38(m, __VA_ARGS__)
#define GW_FE_40(m, x, ...) m(x) GW_FE_39(m, __VA_ARGS__)
#define GW_FOR_EACH(m, ...) GW_PP_CAT(GW_FE_, GW_PP_NARGS(__VA_ARGS__))(m, __VA_ARGS__)

#define GW_FIELD_ENTRY_(f) info.fields.push_back(::gw::detail::makeField<GwSelf>(#f, &GwSelf::f));
#define GW_METHOD_ENTRY_(m) \
    info.methods.push_back({#m, [](::gw::Component& c) { static_cast<GwSelf&>(c).m(); }});
/// The public fields set from data and shown in the dump.
#define GW_FIELDS(...) GW_FOR_EACH(GW_FIELD_ENTRY_, __VA_ARGS__)
/// The methods callable by name (delayed calls, messages, buttons).
#define GW_METHODS(...) GW_FOR_EACH(GW_METHOD_ENTRY_, __VA_ARGS__)
#define GW_NO_FIELDS
#define GW_NO_METHODS

/// Registers a component class once, in its .cpp file, with its field and method tables.
#define GW_COMPONENT(Class, FIELDS, METHODS)                                   \
    namespace {                                                                \
    const ::gw::detail::Registrar GW_PP_CAT(gwRegistrar_, __LINE__){[] {       \
        using GwSelf = Class;                                                  \
        static_assert(sizeof(GwSelf) > 0);                                     \
        ::gw::TypeInfo info;                                                   \
        info.name = ::gw::detail::shortTypeName(#Class);                       \
        info.type = typeid(Class);                                             \
        info.create = [] { return ::gw::detail_access::made(std::unique_ptr<Class>(new Class())); }; \
        FIELDS METHODS return info;                                            \
    }()};                                                                      \
    }
