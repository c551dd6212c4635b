/*
 * Turns the upgrades JSON into checked records and works out from them, together with the
 * settings, what the player may buy and what the purchases add. No star balance is stored: the
 * free stars are recomputed on demand as stars won minus the cost of what is bought, so the
 * lasting state here is one bool per upgrade id. all() reads and validates the table; most other
 * functions take that table from the caller. buy() and reset() change the flags and save them, and
 * bonus() sums the amounts of the bought entries.
 */
#include "level/upgrades.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "level/progress.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/settings.h"

namespace Quorlin::upgrades {

namespace {

std::string key(std::string_view id) { return "Upgrades." + std::string(id); }

// parse() spells these kinds out by hand in its error message, so a kind added here has to be
// added there too; the same goes for stats().
const std::set<std::string>& kinds() {
    static const std::set<std::string> k{"AT", "MT", "KT", "spell"};
    return k;
}
const std::set<std::string>& stats() {
    static const std::set<std::string> s{"range", "damage", "life", "price", "cooldown", "radius"};
    return s;
}

// `e` must already be known to be an object. The order of the tests matters: a const operator[]
// needs the key to exist, and get<std::string>() throws on another type. `out` is written only on
// success; a failure reads like "upgrades[2].name: expected a text".
bool text(const nlohmann::json& e, const char* k, std::string& out, const std::string& where, std::string& error) {
    if (!e.contains(k) || !e[k].is_string() || e[k].get<std::string>().empty()) {
        error = where + "." + k + ": expected a text";
        return false;
    }
    out = e[k].get<std::string>();
    return true;
}

}  // namespace

// Stops at the first bad entry. `out` then still holds the entries before it, so a caller has to
// discard it on false, as all() does.
bool parse(const nlohmann::json& file, std::vector<Upgrade>& out, std::string& error) {
    out.clear();
    if (!file.is_object() || !file.contains("upgrades") || !file["upgrades"].is_array()) {
        error = "upgrades: expected a list of upgrades";
        return false;
    }
    std::set<std::string> ids;
    const nlohmann::json& list = file["upgrades"];
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string where = "upgrades[" + std::to_string(i) + "]";
        const nlohmann::json& e = list[i];
        Upgrade u;
        if (!e.is_object()) {
            error = where + ": expected an object";
            return false;
        }
        if (!text(e, "id", u.id, where, error) || !text(e, "for", u.forKind, where, error) ||
            !text(e, "name", u.name, where, error) || !text(e, "text", u.text, where, error) ||
            !text(e, "stat", u.stat, where, error))
            return false;
        if (!kinds().count(u.forKind)) {
            error = where + ".for: \"" + u.forKind + "\" is not AT, MT, KT or spell";
            return false;
        }
        if (!stats().count(u.stat)) {
            error = where + ".stat: \"" + u.stat + "\" is not range, damage, life, price, cooldown or radius";
            return false;
        }
        // The range is tested as int64_t before narrowing to int: 4294967297 cut to 32 bits would
        // become 1 and pass. A cost written as 3.0 is a float in JSON and is refused.
        if (!e.contains("cost") || !e["cost"].is_number_integer() || e["cost"].get<int64_t>() < 1 ||
            e["cost"].get<int64_t>() > 99) {
            error = where + ".cost: expected a whole number of stars from 1 to 99";
            return false;
        }
        u.cost = e["cost"].get<int>();
        // NaN would slip through the fabs comparison, hence isfinite. Negative amounts are
        // allowed, so an upgrade can lower a price or a cooldown.
        if (!e.contains("amount") || !e["amount"].is_number() || !std::isfinite(e["amount"].get<double>()) ||
            std::fabs(e["amount"].get<double>()) > 1000.0) {
            error = where + ".amount: expected a number within 1000 of 0";
            return false;
        }
        u.amount = e["amount"].get<float>();
        // Two entries with one id would share a settings key, and paying for one would turn on
        // both. This has to run before the move below empties `u`.
        if (!ids.insert(u.id).second) {
            error = where + ".id: \"" + u.id + "\" is listed twice";
            return false;
        }
        out.push_back(std::move(u));
    }
    return true;
}

// `err` is filled by whichever step failed, the asset read or parse(), since parse() runs only
// when there is a document.
std::vector<Upgrade> all(gw::Engine& engine) {
    std::string err;
    std::vector<Upgrade> table;
    if (const nlohmann::json* j = engine.assets().json(kFile, err); j && parse(*j, table, err)) return table;
    gw::Log::error(std::string(kFile) + ": " + err + "; no upgrades are offered or applied");
    return {};
}

int starsWon(const gw::Settings& settings, const std::vector<std::string>& difficulties) {
    int n = 0;
    for (int level = 1; level <= progress::kLevels; ++level)
        for (const std::string& d : difficulties) n += progress::bestStars(settings, level, d);
    return n;
}

// Uses the costs of the table as it is now: changing a cost in the data also changes what earlier
// purchases count for.
int starsSpent(const gw::Settings& settings, const std::vector<Upgrade>& table) {
    int n = 0;
    for (const Upgrade& u : table)
        if (bought(settings, u.id)) n += u.cost;
    return n;
}

int starsFree(const gw::Settings& settings, const std::vector<Upgrade>& table,
              const std::vector<std::string>& difficulties) {
    return starsWon(settings, difficulties) - starsSpent(settings, table);
}

bool bought(const gw::Settings& settings, std::string_view id) { return settings.getBool(key(id), false); }

bool buy(gw::Settings& settings, const std::vector<Upgrade>& table, const std::vector<std::string>& difficulties,
         std::string_view id) {
    for (const Upgrade& u : table) {
        if (u.id != id) continue;
        // With 9 stars won and 6 spent, 3 are free, so a cost of 4 is refused and a cost of 3 is
        // accepted.
        if (bought(settings, id) || starsFree(settings, table, difficulties) < u.cost) return false;
        settings.setBool(key(id), true);
        if (settings.save()) return true;
        // The flag had to be set before saving; taking it back keeps the settings in memory in
        // line with the reported failure.
        settings.setBool(key(id), false);
        return false;
    }
    return false;
}

bool reset(gw::Settings& settings, const std::vector<Upgrade>& table) {
    // Written as false rather than removed, so that a save merged with another writer's keeps it.
    for (const Upgrade& u : table)
        if (bought(settings, u.id)) settings.setBool(key(u.id), false);
    return settings.save();
}

// Matching amounts simply add up: bought upgrades of 5 and -2 on the same kind and stat give 3.
float bonus(const gw::Settings& settings, const std::vector<Upgrade>& table, std::string_view forKind,
            std::string_view stat) {
    float sum = 0.0f;
    for (const Upgrade& u : table)
        if (u.forKind == forKind && u.stat == stat && bought(settings, u.id)) sum += u.amount;
    return sum;
}

// Fetches and parses the table on each call, so code asking for many bonuses does better to keep a
// table and use the other overload.
float bonus(gw::Engine& engine, std::string_view forKind, std::string_view stat) {
    return bonus(engine.settings(), all(engine), forKind, stat);
}

}  // namespace Quorlin::upgrades
