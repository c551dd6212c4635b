// Every phone level is its desktop level plus declared overrides: a change to a level is made once,
// and a phone scene that drifts from its desktop scene fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/loader.h"
#include "platform/reflect.h"
#include "platform/ui.h"
#include "tests/support/test_scene.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

/// What a scene's overrides declare: per object path, the transform keys and "Type.field" names.
/// A template's changes are declared for every object whose path ends with the template's
/// root name (and the child path), which is how its instances stand in a scene.
struct Declared {
    // Keys in byPath hold for one exact object path; those in bySuffix hold for every path ending
    // in that suffix.
    std::map<std::string, std::set<std::string>> byPath, bySuffix;

    // Flattens one level: {"scale": [2, 2, 1], "Text": {"text": "Tap"}} yields "scale" and
    // "Text.text", the same form Differ builds its keys in. Only the keys are kept, so a declared
    // field may differ by any amount.
    static void add(std::set<std::string>& keys, const Json& entry) {
        for (auto k = entry.begin(); k != entry.end(); ++k) {
            if (!k->is_object()) {
                keys.insert(k.key());
                continue;
            }
            for (auto f = k->begin(); f != k->end(); ++f) keys.insert(k.key() + "." + f.key());
        }
    }
    bool allows(const std::string& path, const std::string& key) const {
        if (auto it = byPath.find(path); it != byPath.end() && it->second.count(key)) return true;
        for (const auto& [suffix, keys] : bySuffix) {
            // The suffix must start at a whole path part: "CP" covers "CP" and "Sites/CP" but not
            // "OldCP".
            const bool ends = path == suffix || (path.size() > suffix.size() &&
                                                 path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                                                 path[path.size() - suffix.size() - 1] == '/');
            // A matching suffix without the key does not end the search, since another suffix may
            // fit the same path and declare it.
            if (ends && keys.count(key)) return true;
        }
        return false;
    }
};

// Builds the lookup from both kinds of declaration. Each template file is opened for its root
// name, and one that is absent or malformed makes the parse throw, which fails the test.
Declared declaredBy(const Json& overrides, const Json& templates = Json::object()) {
    Declared d;
    for (auto it = overrides.begin(); it != overrides.end(); ++it) Declared::add(d.byPath[it.key()], *it);
    for (auto t = templates.begin(); t != templates.end(); ++t) {
        std::ifstream in(fs::path(GW_TEST_DATA_DIR) / "resources" / (t.key() + ".json"));
        // Without a "name" in the file, the last part of the template key serves: "AT/AT0" gives
        // "AT0".
        const std::string root = Json::parse(in).value("name", fs::path(t.key()).filename().string());
        for (auto c = t->begin(); c != t->end(); ++c) {
            // An empty key or "." stands for the template's root; any other key is a child path
            // below it.
            const bool self = c.key().empty() || c.key() == ".";
            Declared::add(d.bySuffix[self ? root : root + "/" + c.key()], *c);
        }
    }
    return d;
}

// Walks two object trees side by side and collects a line for each undeclared difference. It holds
// references, so the engine and the declarations must outlive it.
struct Differ {
    const gw::Engine& engine;
    const Declared& declared;
    std::vector<std::string> out;

    bool allowed(const std::string& path, const std::string& key) const { return declared.allows(path, key); }
    void note(const std::string& path, const std::string& what) { out.push_back(path + ": " + what); }
    // Values are compared exactly, with no tolerance for floats.
    void check(const std::string& path, const std::string& key, const Json& a, const Json& b) {
        if (a != b && !allowed(path, key)) note(path, key + " " + a.dump() + " became " + b.dump());
    }
    static Json vec(gw::Vec3 v) { return Json::array({v.x, v.y, v.z}); }

    void objects(const std::string& parent, const std::vector<gw::GameObject*>& a,
                 const std::vector<gw::GameObject*>& b) {
        // Children are paired by position, so with unequal counts the pairs would mean nothing:
        // one line is noted and this branch ends. No override can declare a changed count.
        if (a.size() != b.size()) {
            note(parent.empty() ? "(top)" : parent,
                 std::to_string(a.size()) + " objects became " + std::to_string(b.size()));
            return;
        }
        for (size_t i = 0; i < a.size(); ++i) object(parent, *a[i], *b[i]);
    }
    void object(const std::string& parent, const gw::GameObject& a, const gw::GameObject& b) {
        const std::string path = parent.empty() ? a.name() : parent + "/" + a.name();
        // A renamed object ends the comparison of its whole branch, and this too cannot be
        // declared away.
        if (a.name() != b.name()) return note(path, "renamed " + b.name());
        check(path, "tag", a.tag(), b.tag());
        check(path, "layer", engine.layerName(a.layer()), engine.layerName(b.layer()));
        check(path, "active", a.activeSelf(), b.activeSelf());
        // Local values keep a moved parent from showing up again as a difference in each of its
        // children.
        check(path, "position", vec(a.transform.localPosition()), vec(b.transform.localPosition()));
        check(path, "scale", vec(a.transform.localScale()), vec(b.transform.localScale()));
        check(path, "rotation", a.transform.localRotation(), b.transform.localRotation());
        const auto& ca = a.components();
        const auto& cb = b.components();
        if (ca.size() != cb.size()) note(path, "component count differs");
        // When the counts differ, the components both sides have by position are still compared.
        for (size_t i = 0; i < ca.size() && i < cb.size(); ++i) {
            const gw::TypeInfo& t = ca[i]->typeInfo();
            // Fields are read through one type's description, so both components must share it
            // before the loop below may run.
            if (&t != &cb[i]->typeInfo()) {
                note(path, t.name + " became " + cb[i]->typeInfo().name);
                continue;
            }
            check(path, t.name + ".enabled", ca[i]->enabled(), cb[i]->enabled());
            for (const auto& f : t.fields) check(path, t.name + "." + f.name, f.write(*ca[i]), f.write(*cb[i]));
        }
        objects(path, a.transform.children(), b.transform.children());
    }
};

/// The differences between two scenes that `overrides` does not declare, one line each.
std::vector<std::string> undeclaredDifferences(const std::string& base, const std::string& variant,
                                               const Json& overrides, const Json& templates = Json::object()) {
    // Both scenes are built in one engine, so their layers and types are looked up in the same
    // place.
    support::TestScene scene;
    gw::Loader loader(scene.engine());
    std::vector<std::string> errors;
    std::vector<gw::GameObject*> a, b;
    EXPECT_TRUE(loader.buildScene(base, a, errors));
    EXPECT_TRUE(loader.buildScene(variant, b, errors));
    EXPECT_EQ(errors, std::vector<std::string>{});
    // Needs a name of its own because Differ keeps only a reference to it.
    const Declared declared = declaredBy(overrides, templates);
    Differ d{scene.engine(), declared, {}};
    d.objects("", a, b);
    // The differences are plain strings by now, so the objects can go before they are returned.
    for (gw::GameObject* g : a) scene.engine().discard(g);
    for (gw::GameObject* g : b) scene.engine().discard(g);
    return d.out;
}

Json readJson(const fs::path& p) {
    std::ifstream in(p);
    return Json::parse(in);
}

TEST(PhoneLevels, EachExtendsItsDesktopLevelAndDiffersOnlyInItsDeclaredOverrides) {
    const fs::path scenes = fs::path(GW_TEST_DATA_DIR) / "scenes";
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(scenes)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind("Phone_", 0) != 0 || entry.path().extension() != ".json") continue;
        SCOPED_TRACE(file);
        ++seen;
        const std::string variant = entry.path().stem().string();
        // Drops the six characters of "Phone_": "Phone_Example_Scene" gives "Example_Scene".
        const std::string base = variant.substr(6);
        const Json j = readJson(entry.path());
        // Must stop here on failure, because indexing a const Json with a missing key is
        // undefined.
        ASSERT_TRUE(j.contains("extends")) << "a phone level is its desktop level with overrides";
        EXPECT_EQ(j["extends"], base);
        EXPECT_EQ(undeclaredDifferences(base, variant, j.value("overrides", Json::object()),
                                        j.value("templates", Json::object())),
                  std::vector<std::string>{});
    }
    // Guards against a pass with no phone level found.
    EXPECT_GE(seen, 1);
}

TEST(PhoneLevels, AnUndeclaredDifferenceIsFound) {
    // The same two scenes with no overrides declared: every phone change counts as drift.
    const auto diffs = undeclaredDifferences("Example_Scene", "Phone_Example_Scene", Json::object());
    // Matches the start of a line only, so the old and new values that follow the key need not be
    // spelled out here.
    auto has = [&](const std::string& s) {
        for (const auto& d : diffs)
            if (d.rfind(s, 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(has("HUD/pressSpace/hint: Text.text"));
    EXPECT_TRUE(has("HUD/Button: Animator.controller"));
    EXPECT_TRUE(has("HUD/Money: scale"));
    EXPECT_TRUE(has("CP: CircleCollider2D.radius"));  // a template change reaches the placed sites
}

TEST(PhoneLevels, TheStartPlateSaysHowToStartOnEachPlatform) {
    for (const char* scene : {"Example_Scene", "Phone_Example_Scene"}) {
        SCOPED_TRACE(scene);
        support::TestScene s;
        ASSERT_EQ(s.load(scene), "");
        const auto hint = s.find("hint");
        ASSERT_TRUE(hint);
        ASSERT_NE(hint->getComponent<gw::Text>(), nullptr);
        const std::string text = hint->getComponent<gw::Text>()->text;
        // The phone scene must say "Tap" and the desktop one "SPACE", in exactly that case.
        EXPECT_NE(text.find(std::string(scene).rfind("Phone_", 0) == 0 ? "Tap" : "SPACE"), std::string::npos) << text;
    }
}

}  // namespace
