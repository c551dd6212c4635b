/*
 * Provides one shared settings object, read from a JSON resource on first use and kept until
 * ResetInstance. The environment name has two sources: a non-empty value in the engine's settings
 * wins over the one held in the object. The release and beta tests go through that lookup, so an
 * override changes them at once.
 */
#include "framework/GameSettings.h"

#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/settings.h"

namespace BrelFramework {

std::unique_ptr<GameSettings> GameSettings::s_instance;

GameSettings& GameSettings::Instance(gw::Engine& engine) {
    if (s_instance) return *s_instance;
    // Filled locally and stored at the end on every path, so a missing or malformed file yields
    // the defaults and is reported once, not at each call.
    auto loaded = std::make_unique<GameSettings>();
    const char* file = "resources/GameSettings.json";
    if (!engine.assets().exists(file)) {
        gw::Log::warning("No GameSettings.");
    } else {
        std::string error;
        const nlohmann::json* j = engine.assets().json(file, error);
        if (!j || !j->is_object()) {
            gw::Log::error(std::string(file) + ": " + (j ? "expected an object" : error) + "; using the defaults");
        } else {
            const auto name = j->find("_environmentName");
            // Each field is checked separately: a wrong type is logged and keeps the default, an
            // absent one keeps it silently, and the other field is still read.
            if (name != j->end() && name->is_string())
                loaded->_environmentName = name->get<std::string>();
            else if (name != j->end())
                gw::Log::error(std::string(file) + ": _environmentName: expected a text");
            const auto build = j->find("_buildNumber");
            if (build != j->end() && build->is_number_integer())
                loaded->_buildNumber = build->get<int>();
            else if (build != j->end())
                gw::Log::error(std::string(file) + ": _buildNumber: expected an integer");
        }
    }
    s_instance = std::move(loaded);
    return *s_instance;
}

// References obtained from Instance become invalid here; the next call loads the settings again.
void GameSettings::ResetInstance() { s_instance.reset(); }

std::string GameSettings::GetVersion() { return gw::Engine::version(); }

std::string GameSettings::GetFullVersion(gw::Engine& engine) {
    // Version "1.2" with build number 7 gives "1.2.7".
    return GetVersion() + "." + std::to_string(Instance(engine).GetBuildNumber());
}

std::string GameSettings::environmentName(gw::Engine& engine) const {
    const gw::Settings& prefs = engine.settings();
    if (prefs.has(EnvironmentNamePrefsKey)) {
        std::string stored = prefs.getString(EnvironmentNamePrefsKey);
        // An empty stored name counts as no override.
        if (!stored.empty()) return stored;
    }
    return _environmentName;
}

void GameSettings::setEnvironmentName(gw::Engine& engine, const std::string& value) {
    _environmentName = value;
    engine.settings().setString(EnvironmentNamePrefsKey, value);
    if (!engine.settings().save()) gw::Log::error("could not save the environment name override");
}

bool GameSettings::IsRelease(gw::Engine& engine) {
    return Instance(engine).environmentName(engine) == BrelGameEnvironment::Release;
}

bool GameSettings::IsBeta(gw::Engine& engine) {
    return Instance(engine).environmentName(engine) == BrelGameEnvironment::Beta;
}

bool GameSettings::IsReleaseOrBeta(gw::Engine& engine) { return IsRelease(engine) || IsBeta(engine); }

// True for any name other than the release and beta ones, including an unknown name.
bool GameSettings::RecordLaunchTimeEnabled(gw::Engine& engine) { return !IsRelease(engine) && !IsBeta(engine); }

void GameSettings::SetBuildParamsInEditor(gw::Engine& engine, const std::string& environmentName, int buildNumber) {
    _environmentName = environmentName;
    _buildNumber = buildNumber;
    // This object need not be the shared one: the name also reaches the shared instance and the
    // stored settings, the build number only this object.
    Instance(engine).setEnvironmentName(engine, environmentName);
}

}  // namespace BrelFramework
