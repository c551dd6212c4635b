/*
 * Turns the JSON list of difficulties into checked rules and applies their factors to a level's
 * numbers. read fetches the file and hands it to parse, which rejects the whole list at the first
 * bad entry. all puts a lone Normal in place of a rejected list, while the data check calls read
 * itself and so sees the error. The player's choice is stored only as an id, which current looks
 * up in the list again on each call.
 */
#include "level/difficulty.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/loader.h"
#include "platform/log.h"
#include "platform/settings.h"

namespace Quorlin::difficulty {

namespace {

// Leaves `out` at its default of 1 when the key is absent; `where` is the entry's place, so an
// error starts like difficulties[2].money.
bool readFactor(const nlohmann::json& entry, const char* key, float& out, const std::string& where,
                std::string& error) {
    if (!entry.contains(key)) return true;  // missing: the level's own number
    const nlohmann::json& v = entry[key];
    if (!v.is_number() || !(v.get<double>() > 0.0) || v.get<double>() > 10.0) {
        error = where + "." + key + ": expected a number above 0 and at most 10";
        return false;
    }
    out = v.get<float>();
    return true;
}

bool readText(const nlohmann::json& entry, const char* key, std::string& out, bool required, const std::string& where,
              std::string& error) {
    // A required text must be present and not empty; an optional one may be absent or empty, but
    // not another JSON type.
    if (!entry.contains(key)) {
        if (required) error = where + "." + key + ": missing";
        return !required;
    }
    if (!entry[key].is_string() || (required && entry[key].get<std::string>().empty())) {
        error = where + "." + key + ": expected a text";
        return false;
    }
    out = entry[key].get<std::string>();
    return true;
}

}  // namespace

// On failure `out` keeps the entries read before the bad one, so a caller must drop it when this
// returns false.
bool parse(const nlohmann::json& file, std::vector<Rules>& out, std::string& error) {
    out.clear();
    if (!file.is_object() || !file.contains("difficulties") || !file["difficulties"].is_array()) {
        error = "difficulties: expected a list of difficulties";
        return false;
    }
    std::set<std::string> ids;
    const nlohmann::json& list = file["difficulties"];
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string where = "difficulties[" + std::to_string(i) + "]";
        const nlohmann::json& e = list[i];
        if (!e.is_object()) {
            error = where + ": expected an object";
            return false;
        }
        Rules r;
        if (!readText(e, "id", r.id, true, where, error) || !readText(e, "name", r.name, true, where, error) ||
            !readText(e, "text", r.text, false, where, error))
            return false;
        if (!readFactor(e, "lives", r.lives, where, error) || !readFactor(e, "money", r.money, where, error) ||
            !readFactor(e, "enemyLife", r.enemyLife, where, error) ||
            !readFactor(e, "enemySpeed", r.enemySpeed, where, error))
            return false;
        // Ids must differ because current takes the first match, so a second entry with the same
        // id could never be played.
        if (!ids.insert(r.id).second) {
            error = where + ".id: \"" + r.id + "\" is listed twice";
            return false;
        }
        if (r.id == kNormal && (r.lives != 1.0f || r.money != 1.0f || r.enemyLife != 1.0f || r.enemySpeed != 1.0f)) {
            error = where + ": Normal plays a level as its data says: every factor must be 1";
            return false;
        }
        out.push_back(std::move(r));
    }
    if (!ids.count(kNormal)) {
        error = "difficulties: there is no \"normal\"";
        return false;
    }
    return true;
}

namespace {
bool read(gw::Engine& engine, std::vector<Rules>& rules, std::string& err) {
    const nlohmann::json* j = engine.assets().json(kFile, err);
    return j && parse(*j, rules, err);
}
}  // namespace

std::vector<Rules> all(gw::Engine& engine) {
    std::string err;
    std::vector<Rules> rules;
    if (read(engine, rules, err)) return rules;
    gw::Log::error(std::string(kFile) + ": " + err + "; every level plays at Normal");
    return {Rules{}};
}

std::vector<std::string> ids(gw::Engine& engine) {
    std::vector<std::string> out;
    for (const Rules& r : all(engine)) out.push_back(r.id);
    return out;
}

std::string chosen(const gw::Settings& settings) { return settings.getString(kChosenKey, kNormal); }

void choose(gw::Settings& settings, std::string_view id) { settings.setString(kChosenKey, std::string(id)); }

Rules current(gw::Engine& engine) {
    const std::string id = chosen(engine.settings());
    // A stored id that the data does not list falls through to Normal; the stored choice itself
    // stays as it was.
    for (Rules& r : all(engine))
        if (r.id == id) return r;
    return Rules{};
}

int scaled(int value, float factor) {
    if (factor == 1.0f) return value;
    // Halves round away from zero: 5 times 0.5 is 2.5 and gives 3, while 3 times 0.1 rounds to 0
    // and is raised to 1 below.
    const double v = std::lround(double(value) * double(factor));
    return int(std::fmax(1.0, std::fmin(v, 1e9)));
}

float scaled(float value, float factor) { return factor == 1.0f ? value : value * factor; }

}  // namespace Quorlin::difficulty

namespace {
void checkDifficulties(gw::Engine& engine, std::vector<std::string>& errors) {
    std::vector<Quorlin::difficulty::Rules> rules;
    std::string err;
    if (!Quorlin::difficulty::read(engine, rules, err))
        errors.push_back(std::string(Quorlin::difficulty::kFile) + ": " + err);
}
// The comma expression registers the check while the program's statics are initialised, then
// yields true for the constant.
const bool kDifficultyCheckAdded = (gw::addDataFolderCheck(checkDifficulties), true);
}  // namespace
