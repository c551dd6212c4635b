/*
 * Converts wave sets to and from JSON and works out the file names and road names that go with
 * them. fromJson checks shape, ranges and names against the caller's Checks while it fills a local
 * set, and hands that over once the whole input has passed. toJson writes the keys fromJson
 * accepts and checks no values, so a new key has to be added to both. checkName vets a name before
 * fileOf joins it into a path, and roadsOfScene collects road names from scene data. None of them
 * keeps state or opens a file; other scenes are reached through a callback.
 */
#include "waves/wave_set.h"

#include <algorithm>
#include <cmath>

#include "platform/text_checks.h"

namespace Quorlin::wave_set {

std::string checkName(std::string_view name) {
    if (name.empty()) return "Type a name for the wave set first.";
    // The length is counted in bytes, so a letter that takes two bytes in UTF-8 counts twice;
    // exactly 40 bytes still pass.
    if (name.size() > kMaxNameLength)
        return "The name is too long: at most " + std::to_string(kMaxNameLength) + " characters.";
    for (const char ch : name) {
        // Where char is signed, bytes from 0x80 up would be negative and fall under the 0x20 test;
        // the cast lets them through as ordinary characters.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return "The name may not hold control characters.";
        if (c == '/' || c == '\\' || c == ':') return "The name may not hold / \\ or : (it is a file name, not a path).";
    }
    if (name.find("..") != std::string_view::npos) return "The name may not hold \"..\".";
    // front and back need a non-empty name, which the first test has ensured.
    if (name.front() == '.' || name.front() == ' ' || name.back() == ' ' || name.back() == '.')
        return "The name may not begin or end with a dot or a space.";
    return {};
}

// Joins without checking, so the name should have passed checkName and dir must end in a
// separator: "save/" and "easy" give "save/waves/easy.json".
std::string fileOf(const std::string& dir, const std::string& name) { return dir + "waves/" + name + ".json"; }

gw::Json toJson(const Set& set) {
    gw::Json waves = gw::Json::array();
    for (const Wave& w : set.waves)
        waves.push_back({{"delay", w.delay},
                         {"enemyList", w.enemyList},
                         {"speedList", w.speedList},
                         {"lifeList", w.lifeList},
                         {"pathList", w.pathList}});
    return {{"format", 1}, {"map", set.map}, {"waves", std::move(waves)}};
}

namespace {

// Tells whether v is held as an integer within lo to hi, both included; a number held as a float
// is refused.
bool isInt(const gw::Json& v, long long lo, long long hi) {
    if (v.is_number_unsigned()) {
        // Unsigned values are compared as unsigned first, since a huge one such as
        // 18446744073709551615 would turn into -1 if read as signed. The test of hi keeps a
        // negative limit from becoming a huge unsigned one, and after the comparison the cast back
        // to signed cannot overflow.
        const unsigned long long u = v.get<unsigned long long>();
        return hi >= 0 && u <= static_cast<unsigned long long>(hi) && static_cast<long long>(u) >= lo;
    }
    if (!v.is_number_integer()) return false;
    const long long n = v.get<long long>();
    return n >= lo && n <= hi;
}

}  // namespace

std::string fromJson(const gw::Json& j, const std::string& source, const Checks& checks, Set& out) {
    const std::string at = "wave set " + source + ": ";
    if (!j.is_object()) return at + "not a JSON object";
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "format" && it.key() != "map" && it.key() != "waves") return at + "unknown key " + gw::quoteShort(it.key());
    if (!j.contains("format") || j["format"] != 1) return at + "\"format\" must be 1";
    if (!j.contains("map") || !j["map"].is_string()) return at + "\"map\" must name a level";
    // Everything is collected here and moved to out at the very end, so an early return leaves the
    // caller's set as it was.
    Set set;
    set.map = j["map"].get<std::string>();
    // The map is settled before the waves because each road below is looked up on it.
    if (std::find(checks.maps.begin(), checks.maps.end(), set.map) == checks.maps.end())
        return at + "\"map\": unknown level " + gw::quoteShort(set.map);
    if (!j.contains("waves") || !j["waves"].is_array()) return at + "\"waves\" must be a list";
    const gw::Json& waves = j["waves"];
    // Refused before any wave is read, which bounds the work; an empty list passes.
    if (waves.size() > kMaxWaves) return at + "\"waves\": more than " + std::to_string(kMaxWaves) + " waves";
    for (size_t i = 0; i < waves.size(); ++i) {
        const gw::Json& w = waves[i];
        const std::string key = "waves[" + std::to_string(i) + "]";
        if (!w.is_object()) return at + key + ": not an object";
        for (auto it = w.begin(); it != w.end(); ++it)
            if (it.key() != "delay" && it.key() != "enemyList" && it.key() != "speedList" && it.key() != "lifeList" &&
                it.key() != "pathList")
                return at + key + ": unknown key " + gw::quoteShort(it.key());
        Wave wave;
        if (!w.contains("delay") || !isInt(w["delay"], 0, 3600))
            return at + key + ".delay: not a whole number of seconds from 0 to 3600";
        wave.delay = w["delay"].get<int>();
        // enemyList comes first so that it is known to be present and a list before the others are
        // compared with its size. Equal sizes are what let one index e read all four lists in the
        // loop below.
        for (const char* list : {"enemyList", "speedList", "lifeList", "pathList"}) {
            if (!w.contains(list) || !w[list].is_array()) return at + key + "." + list + ": must be a list";
            if (w[list].size() > kMaxEnemies)
                return at + key + "." + list + ": more than " + std::to_string(kMaxEnemies) + " enemies";
            if (w[list].size() != w["enemyList"].size())
                return at + key + "." + list + ": has " + std::to_string(w[list].size()) + " entries, enemyList " +
                       std::to_string(w["enemyList"].size());
        }
        for (size_t e = 0; e < w["enemyList"].size(); ++e) {
            const std::string n = "[" + std::to_string(e) + "]";
            const gw::Json& kind = w["enemyList"][e];
            // Tested ahead of the lookup, so kindExists is not called with a kind that holds
            // control characters.
            if (kind.is_string() && gw::hasControlCharacter(kind.get_ref<const std::string&>()))
                return at + key + ".enemyList" + n + ": the enemy kind " + gw::quoteShort(kind.get<std::string>()) +
                       " holds a control character";
            // An unset kindExists refuses every kind, so a set with enemies can only be read when
            // the caller supplies the lookup; roadExists is treated the same way below.
            if (!kind.is_string() || !checks.kindExists || !checks.kindExists(kind.get<std::string>()))
                return at + key + ".enemyList" + n + ": unknown enemy kind " +
                       (kind.is_string() ? gw::quoteShort(kind.get<std::string>()) : gw::quoteShort(kind.dump()));
            const gw::Json& speed = w["speedList"][e];
            if (!speed.is_number() || !std::isfinite(speed.get<double>()) || speed.get<double>() <= 0.0 ||
                speed.get<double>() > 20.0)
                return at + key + ".speedList" + n + ": not a speed (a number above 0, at most 20)";
            const gw::Json& life = w["lifeList"][e];
            // The upper limit also keeps the value within int, the type lifeList stores.
            if (!isInt(life, 1, 1000000)) return at + key + ".lifeList" + n + ": not a life (a whole number from 1 to 1000000)";
            const gw::Json& road = w["pathList"][e];
            // The order matters: get_ref needs a string, and roadExists is called only once the
            // name is free of control characters and the callback is known to be set.
            if (!road.is_string() || gw::hasControlCharacter(road.get_ref<const std::string&>()) || !checks.roadExists ||
                !checks.roadExists(set.map, road.get<std::string>()))
                return at + key + ".pathList" + n + ": unknown road " +
                       (road.is_string() ? gw::quoteShort(road.get<std::string>()) : gw::quoteShort(road.dump())) + " on " +
                       set.map;
            wave.enemyList.push_back(kind.get<std::string>());
            wave.speedList.push_back(speed.get<float>());
            wave.lifeList.push_back(life.get<int>());
            wave.pathList.push_back(road.get<std::string>());
        }
        set.waves.push_back(std::move(wave));
    }
    out = std::move(set);
    return {};
}

std::vector<std::string> roadsOfScene(const gw::Json& scene, const SceneReader& readScene) {
    std::vector<std::string> roads;
    // A scene that extends another (a phone level, a variant) has the roads of the one it extends.
    std::optional<gw::Json> base;
    const gw::Json* at = &scene;
    // Follows at most eight extends links, so two scenes that extend each other still come to an
    // end. Only the scene reached last is searched, not the objects of those passed on the way;
    // without a readScene the given scene itself is searched.
    for (int depth = 0; depth < 8 && at->is_object() && at->contains("extends") && (*at)["extends"].is_string() &&
                        readScene;
         ++depth) {
        // The name is copied out of the current scene before the assignment replaces base, which
        // at may point into; at is then set again to the new value. If nothing could be read, the
        // result is empty.
        base = readScene((*at)["extends"].get<std::string>());
        if (!base) return roads;
        at = &*base;
    }
    const gw::Json& objects = *at;
    if (!objects.is_object() || !objects.contains("objects") || !objects["objects"].is_array()) return roads;
    // A list of pointers still to visit replaces recursion, so deep nesting does not use up the
    // call stack. The pointers stay valid because neither scene nor base changes from here on.
    std::vector<const gw::Json*> todo;
    for (const gw::Json& o : objects["objects"]) todo.push_back(&o);
    while (!todo.empty()) {
        const gw::Json& o = *todo.back();
        todo.pop_back();
        if (!o.is_object()) continue;
        if (o.contains("name") && o["name"].is_string()) {
            const std::string& n = o["name"].get_ref<const std::string&>();
            // "NorthEnd" gives "North", while an object named just "End" is passed over because no
            // road name would remain.
            if (n.size() > 3 && n.compare(n.size() - 3, 3, "End") == 0) roads.push_back(n.substr(0, n.size() - 3));
        }
        if (o.contains("children") && o["children"].is_array())
            for (const gw::Json& c : o["children"]) todo.push_back(&c);
    }
    // The walk takes the last pointer first, so names are found out of scene order; sorting makes
    // the result independent of that. Duplicates are kept: two objects with the same name list the
    // road twice.
    std::sort(roads.begin(), roads.end());
    return roads;
}

}  // namespace Quorlin::wave_set
