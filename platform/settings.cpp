// Stored settings in the per-user folder; writes go through a temporary file and a rename.
#include "platform/settings.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/log.h"

namespace gw {

Settings::Settings(std::string file) : file_(std::move(file)) {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        const auto j = nlohmann::json::parse(ss.str());
        if (!j.is_object()) throw std::runtime_error("not an object");
        for (auto it = j.begin(); it != j.end(); ++it)
            values_[it.key()] = it->is_string() ? it->get<std::string>() : it->dump();
    } catch (const std::exception& e) {
        // Keep the damaged file for the player to recover; the next save puts a copy beside it.
        Log::error("settings file '" + file_ + "' is damaged (" + e.what() + "); starting from defaults");
        damaged_ = true;
    }
}

bool Settings::has(std::string_view key) const { return values_.find(key) != values_.end(); }

std::string Settings::getString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

int Settings::getInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    try {
        size_t used = 0;
        const int v = std::stoi(it->second, &used);
        return used == it->second.size() ? v : fallback;
    } catch (const std::exception&) {
        return fallback;
    }
}

float Settings::getFloat(std::string_view key, float fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    try {
        size_t used = 0;
        const float v = std::stof(it->second, &used);
        return used == it->second.size() ? v : fallback;
    } catch (const std::exception&) {
        return fallback;
    }
}

void Settings::setString(std::string_view key, std::string value) {
    values_[std::string(key)] = std::move(value);
    dirty_ = true;
}
void Settings::setInt(std::string_view key, int value) { setString(key, std::to_string(value)); }
void Settings::setFloat(std::string_view key, float value) {
    nlohmann::json j = value;
    setString(key, j.dump());
}

void Settings::remove(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) {
        values_.erase(it);
        dirty_ = true;
    }
}

bool Settings::save() {
    if (damaged_) {
        std::rename(file_.c_str(), (file_ + ".damaged").c_str());
        damaged_ = false;
    }
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values_) j[k] = v;
    const std::string tmp = file_ + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << j.dump(2) << '\n';
        out.flush();
        if (!out) {
            Log::error("cannot write settings to '" + tmp + "'");
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), file_.c_str()) != 0) {
        Log::error("cannot replace settings file '" + file_ + "'");
        std::remove(tmp.c_str());
        return false;
    }
    dirty_ = false;
    return true;
}

}  // namespace gw
