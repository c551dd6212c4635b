// Stored settings in the per-user folder.
#include "platform/settings.h"

#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>

#include "platform/files.h"
#include "platform/limits.h"
#include "platform/log.h"

namespace gw {

namespace {

// "settings.json" -> {"settings", ".json"}
std::pair<std::string, std::string> splitExtension(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    const size_t dot = file.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {file, ""};
    return {file.substr(0, dot), file.substr(dot)};
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

Settings::Settings(std::string file) : file_(std::move(file)) {
    FileRead r = readFile(file_);
    if (r.status == FileRead::Status::Missing) return;
    if (r.status == FileRead::Status::Unreadable) {
        writable_ = false;
        Log::error("settings: " + r.error + "; starting from defaults, and the file will not be overwritten");
        return;
    }
    std::string why;
    std::optional<Json> j = parseJson(r.bytes, why);
    if (j && !j->is_object()) {
        j.reset();
        why = "expected a JSON object";
    }
    if (!j) {
        keepDamaged(r.bytes, why);
        return;
    }
    for (auto it = j->begin(); it != j->end(); ++it) values_[it.key()] = std::move(*it);
}

void Settings::keepDamaged(const std::string& bytes, const std::string& why) {
    // The same damaged bytes kept by an earlier start are not copied again.
    const auto [stem, ext] = splitExtension(file_);
    const std::filesystem::path stemPath(stem);
    const std::string prefix = stemPath.filename().string() + ".damaged-";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(stemPath.parent_path().empty() ? "." : stemPath.parent_path(), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        FileRead old = readFile(it->path().string());
        if (old.status == FileRead::Status::Ok && old.bytes == bytes) {
            damagedCopy_ = it->path().string();
            break;
        }
    }
    if (damagedCopy_.empty()) {
        // Never replace an earlier copy: a second damaged file gets a name of its own.
        const std::string base = stem + ".damaged-" + utcStamp();
        std::string name = base + ext;
        for (int n = 2; std::filesystem::exists(name, ec); ++n) name = base + "-" + std::to_string(n) + ext;
        std::string err;
        if (!writeFileAtomic(name, bytes, &err)) {
            writable_ = false;
            Log::error("settings file '" + file_ + "' is damaged (" + why + ") and no copy can be kept (" + err +
                       "); starting from defaults, and it will not be overwritten");
            return;
        }
        damagedCopy_ = name;
    }
    Log::error("settings file '" + file_ + "' is damaged (" + why + "); a copy is kept as '" + damagedCopy_ +
               "'; starting from defaults");
}

bool Settings::has(std::string_view key) const { return values_.find(key) != values_.end(); }

const Json* Settings::get(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool Settings::set(std::string_view key, Json value) {
    if (jsonDepth(value) >= limits::kJsonDepth) {
        Log::error("settings: the value for '" + std::string(key) + "' is nested deeper than " +
                   std::to_string(limits::kJsonDepth - 1) + " levels; not stored");
        return false;
    }
    values_[std::string(key)] = std::move(value);
    return true;
}

std::string Settings::getString(std::string_view key, std::string_view fallback) const {
    const Json* v = get(key);
    if (!v) return std::string(fallback);
    return v->is_string() ? v->get<std::string>() : dumpJson(*v);
}

int Settings::getInt(std::string_view key, int fallback) const {
    const Json* v = get(key);
    if (!v) return fallback;
    if (v->is_number_integer()) {
        if (v->is_number_unsigned()) {
            const auto u = v->get<uint64_t>();
            return u <= uint64_t(std::numeric_limits<int>::max()) ? int(u) : fallback;
        }
        const auto i = v->get<int64_t>();
        return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max() ? int(i) : fallback;
    }
    if (v->is_number_float()) {
        const double d = v->get<double>();
        const bool whole = std::isfinite(d) && d == std::floor(d);
        return whole && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max() ? int(d)
                                                                                                    : fallback;
    }
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        try {
            size_t used = 0;
            const int i = std::stoi(s, &used);
            return used == s.size() ? i : fallback;
        } catch (const std::exception&) {
            return fallback;
        }
    }
    return fallback;
}

float Settings::getFloat(std::string_view key, float fallback) const {
    const Json* v = get(key);
    if (!v) return fallback;
    double d;
    if (v->is_number()) {
        d = v->get<double>();
    } else if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        try {
            size_t used = 0;
            d = std::stod(s, &used);
            if (used != s.size()) return fallback;
        } catch (const std::exception&) {
            return fallback;
        }
    } else {
        return fallback;
    }
    return std::isfinite(d) && std::fabs(d) <= double(std::numeric_limits<float>::max()) ? float(d) : fallback;
}

bool Settings::getBool(std::string_view key, bool fallback) const {
    const Json* v = get(key);
    if (!v) return fallback;
    if (v->is_boolean()) return v->get<bool>();
    if (v->is_string()) {
        if (*v == "true") return true;
        if (*v == "false") return false;
    }
    return fallback;
}

void Settings::setString(std::string_view key, std::string value) { set(key, Json(std::move(value))); }
void Settings::setInt(std::string_view key, int value) { set(key, Json(value)); }
void Settings::setFloat(std::string_view key, float value) {
    // JSON has no infinities or NaN; such a value is not a setting.
    if (!std::isfinite(value)) {
        Log::error("settings: '" + std::string(key) + "' is not a finite number; not stored");
        return;
    }
    set(key, Json(value));
}
void Settings::setBool(std::string_view key, bool value) { set(key, Json(value)); }

void Settings::remove(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
}

bool Settings::save() {
    if (file_.empty()) return true;  // kept in memory
    if (!writable_) {
        Log::error("settings not saved: '" + file_ + "' could not be read or kept at start, so it is not overwritten");
        return false;
    }
    Json j = Json::object();
    for (const auto& [k, v] : values_) j[k] = v;
    std::string err;
    if (!writeFileAtomic(file_, dumpJson(j, 2) + "\n", &err)) {
        Log::error("settings not saved: " + err);
        return false;
    }
    return true;
}

}  // namespace gw
