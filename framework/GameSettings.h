#pragma once
// How this build was made: its environment name and build number, read once from the data
// file resources/GameSettings.json ({"_environmentName": "Beta", "_buildNumber": 34}). The
// environment name can be overridden on a device through the stored settings.
#include <memory>
#include <string>

namespace gw {
class Engine;
}

namespace BrelFramework {

/// The known environment names.
struct BrelGameEnvironment {
    static constexpr const char* Release = "Release";
    static constexpr const char* Review = "Review";
    static constexpr const char* Beta = "Beta";
    static constexpr const char* Test = "Test";
    static constexpr const char* Develop = "Develop";
    static constexpr const char* Custom = "Custom";
};

class GameSettings {
public:
    static constexpr const char* EnvironmentNamePrefsKey = "GameSettings.EnvironmentName";

    /// The single instance, loaded through `engine`'s data on first use; without the data file
    /// it keeps the defaults and logs "No GameSettings." once.
    static GameSettings& Instance(gw::Engine& engine);
    /// Forgets the loaded instance so that the next Instance() loads again (tests, data reload).
    static void ResetInstance();

    int GetBuildNumber() const { return _buildNumber; }
    static std::string GetVersion();
    /// Version, ".", build number: "0.1.0.34".
    static std::string GetFullVersion(gw::Engine& engine);

    /// The override in `engine`'s stored settings, else the name the build was made with.
    std::string environmentName(gw::Engine& engine) const;
    /// Sets the name and stores it as the device's override (saved at once).
    void setEnvironmentName(gw::Engine& engine, const std::string& value);

    static bool IsRelease(gw::Engine& engine);
    static bool IsBeta(gw::Engine& engine);
    static bool IsReleaseOrBeta(gw::Engine& engine);
    /// On outside release and beta builds.
    static bool RecordLaunchTimeEnabled(gw::Engine& engine);

    void SetBuildParamsInEditor(gw::Engine& engine, const std::string& environmentName, int buildNumber);

private:
    std::string _environmentName = BrelGameEnvironment::Test;
    int _buildNumber = 0;
    static std::unique_ptr<GameSettings> s_instance;
};

}  // namespace BrelFramework
