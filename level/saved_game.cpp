/*
 * Keeps one resumable game as JSON in the per-user folder: write replaces the file, load reads it
 * back and drop deletes it. load returns a save only after check has gone through its fields; a
 * file that fails is renamed rather than deleted, so its content is kept and the next load does
 * not meet it again. When the engine has no such folder the path is empty, and all three do
 * nothing. summaryOf and title turn a save into a short line of text.
 */
#include "level/saved_game.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "level/difficulty.h"
#include "level/progress.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/limits.h"
#include "platform/log.h"

#ifndef GW_BUILD_ID
// Builds that leave this undefined share one id, so only the engine version tells their saves
// apart.
#define GW_BUILD_ID "unknown"
#endif

namespace Quorlin::saved_game {

namespace fs = std::filesystem;
using Json = nlohmann::json;

std::string buildId() { return std::string(gw::Engine::version()) + "+" + GW_BUILD_ID; }

std::string path(const gw::Engine& engine) {
    const std::string& dir = engine.persistentDataPath();
    return dir.empty() ? std::string() : (fs::path(dir) / "saves" / "level.json").string();
}

std::string title(const Summary& s) {
    const std::string level = s.level > 0 ? "Level " + std::to_string(s.level) : s.scene;
    return level + ", wave " + std::to_string(s.wave) + " of " + std::to_string(s.waves);
}

namespace {

bool isInt(const Json& j, const char* key, int64_t lo, int64_t hi) {
    int64_t v = 0;
    // contains must come first: operator[] on a const Json has no defined result for a missing
    // key.
    return j.contains(key) && gw::jsonInteger(j[key], lo, hi, v);
}

bool isPoint(const Json& j) {
    if (!j.is_array() || j.size() != 3) return false;
    for (const Json& v : j) {
        float f = 0;
        if (!gw::jsonFloat(v, f)) return false;
    }
    return true;
}

// Returns an empty text when the list is sound, else the first problem; the message numbers
// entries from 0. An empty list passes.
std::string checkList(const Json& save, const char* key, std::initializer_list<const char*> texts) {
    if (!save.contains(key) || !save[key].is_array()) return "\"" + std::string(key) + "\" must be a list";
    size_t i = 0;
    for (const Json& e : save[key]) {
        const std::string where = "\"" + std::string(key) + "\" entry " + std::to_string(i++);
        if (!e.is_object()) return where + " must be an object";
        if (!e.contains("position") || !isPoint(e["position"])) return where + ": \"position\" must be [x, y, z]";
        for (const char* t : texts)
            if (!e.contains(t) || !e[t].is_string() || e[t].get<std::string>().empty())
                return where + ": \"" + t + "\" must be a text";
    }
    return {};
}

}  // namespace

// Returns the first problem found, or an empty text. Format and build are tested before the game's
// fields, so a save from another build is refused for that reason and not for a field it lays out
// differently.
std::string check(gw::Engine& engine, const Json& save) {
    if (!save.is_object()) return "not a JSON object";
    if (!isInt(save, "format", kFormat, kFormat)) return "format is not " + std::to_string(kFormat);
    if (!save.contains("build") || save["build"] != buildId())
        return "written by another build (" + (save.contains("build") ? save["build"].dump() : std::string("none")) +
               ", this is \"" + buildId() + "\")";
    if (!save.contains("scene") || !save["scene"].is_string()) return "\"scene\" must be a text";
    const std::string scene = save["scene"].get<std::string>();
    // The name becomes part of a file path, so separators and dots are refused to keep it inside
    // the scenes folder.
    if (scene.empty() || scene.find_first_of("/\\.") != std::string::npos ||
        !engine.assets().exists("scenes/" + scene + ".json"))
        return "no level scene \"" + scene + "\"";
    if (!isInt(save, "waves", 1, 100000)) return "\"waves\" must be a whole number from 1";
    // The upper bound reads "waves" directly, which works only because the line above has already
    // checked it.
    if (!isInt(save, "wave", 1, save["waves"].get<int64_t>())) return "\"wave\" must be from 1 to \"waves\"";
    for (const char* k : {"money", "lives", "enemiesMade"})
        if (!isInt(save, k, -2147483647LL - 1, 2147483647LL)) return "\"" + std::string(k) + "\" must be an integer";
    if (!save.contains("random") || !save["random"].is_string()) return "\"random\" must be a text";
    // A save without a difficulty is accepted; one that names a difficulty must find it in the
    // current data.
    if (save.contains("difficulty")) {
        const std::vector<std::string> known = difficulty::ids(engine);
        if (!save["difficulty"].is_string() ||
            std::find(known.begin(), known.end(), save["difficulty"].get<std::string>()) == known.end())
            return "no difficulty " + save["difficulty"].dump() + " here";
    }
    // Tries the state on a throwaway generator, so checking a save changes no generator in use.
    if (gw::Random r; !r.setState(save["random"].get<std::string>())) return "\"random\" is not a generator state";
    if (auto e = checkList(save, "towers", {"kind"}); !e.empty()) return e;
    if (auto e = checkList(save, "enemies", {"name", "type", "road"}); !e.empty()) return e;
    if (auto e = checkList(save, "traps", {}); !e.empty()) return e;
    if (auto e = checkList(save, "posts", {}); !e.empty()) return e;
    return {};
}

Summary summaryOf(const Json& save) {
    Summary s;
    s.scene = save.value("scene", "");
    // value fills in missing keys but throws on a wrong type, so the save should have passed check
    // first.
    s.wave = save.value("wave", 0);
    s.waves = save.value("waves", 0);
    // Both platforms' names are tried, so Example_Scene3 and Phone_Example_Scene3 each give level
    // 3.
    for (int level = 1; level <= progress::kLevels; ++level)
        for (gw::Platform p : {gw::Platform::Desktop, gw::Platform::Android})
            if (progress::sceneOf(level, p) == s.scene) s.level = level;
    return s;
}

namespace {

// Renames a save that cannot be resumed beside itself, under the first free name.
void setAside(const std::string& file, const std::string& why) {
    std::error_code ec;
    for (int n = 1; n < 1000; ++n) {
        const fs::path aside = fs::path(file).replace_filename("level.set-aside-" + std::to_string(n) + ".json");
        // A name already taken is skipped, since the rename could replace an earlier set-aside
        // file.
        if (fs::exists(aside, ec)) continue;
        fs::rename(file, aside, ec);
        if (!ec) {
            gw::Log::warning("saved game " + file + ": " + why + "; set aside as " + aside.string() +
                             " (kept), no Continue");
            return;
        }
        // The first failed rename ends the search, with ec still holding its reason for the
        // message below.
        break;
    }
    gw::Log::error("saved game " + file + ": " + why + "; it could not be set aside (" + ec.message() +
                   "), no Continue");
}

}  // namespace

std::optional<Json> load(gw::Engine& engine) {
    const std::string file = path(engine);
    if (file.empty()) return std::nullopt;
    const gw::FileRead read = gw::readFile(file, gw::limits::kMaxSavedGameBytes);
    // A missing file just means there is no game to continue, so it is neither logged nor set
    // aside.
    if (read.status == gw::FileRead::Status::Missing) return std::nullopt;
    if (read.status != gw::FileRead::Status::Ok) {
        setAside(file, "cannot be read (" + read.error + ")");
        return std::nullopt;
    }
    std::string error;
    std::optional<Json> save = gw::parseJson(read.bytes, error);
    if (!save) error = "not valid JSON (" + error + ")";
    else error = check(engine, *save);
    if (!error.empty()) {
        setAside(file, error);
        return std::nullopt;
    }
    return save;
}

bool write(gw::Engine& engine, const Json& save) {
    const std::string file = path(engine);
    if (file.empty()) return false;
    std::string error;
    if (gw::writeFileAtomic(file, gw::dumpJson(save, 1) + "\n", &error)) return true;
    gw::Log::error("the game could not be saved: " + error);
    return false;
}

void drop(gw::Engine& engine) {
    const std::string file = path(engine);
    if (file.empty()) return;
    std::error_code ec;
    // remove returns false without an error when there was no file, so only a real failure is
    // logged.
    if (!fs::remove(file, ec) && ec) gw::Log::error("saved game " + file + " could not be deleted: " + ec.message());
}

}  // namespace Quorlin::saved_game
