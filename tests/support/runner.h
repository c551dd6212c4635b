#pragma once
// Runs the gatewarden executable headless and reads its dump: for tests of whole scenes played
// through scripted input. Every run gets the per-user folder it is given, so that no test reads
// or writes the player's own settings.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace support {

inline std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// A script of tests/scripts/.
inline std::string scriptPath(const std::string& name) {
    return std::string(GW_TEST_DATA_DIR) + "/../tests/scripts/" + name;
}

/// Runs `scene` for `frames` frames of 0.02 s with seed 1, the extra options `extra` and the
/// per-user folder `prefDir`, writes the dump to `dump`; returns the exit status.
inline int runScene(const std::string& scene, int frames, const std::filesystem::path& dump,
                    const std::filesystem::path& prefDir, const std::string& extra = "") {
    const std::string cmd = "GATEWARDEN_PREF_DIR=\"" + prefDir.string() + "\" \"" + GW_RUNNER + "\" --scene " + scene +
                            " --headless --dt 0.02 --seed 1 --frames " + std::to_string(frames) + " --data \"" +
                            GW_TEST_DATA_DIR + "\" --dump \"" + dump.string() + "\" " + extra + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline const nlohmann::json* objectAt(const nlohmann::json& dump, const std::string& path) {
    for (const nlohmann::json& o : dump["objects"])
        if (o["path"] == path) return &o;
    return nullptr;
}

inline const nlohmann::json* componentOf(const nlohmann::json& dump, const std::string& path, const std::string& type) {
    if (const nlohmann::json* o = objectAt(dump, path))
        for (const nlohmann::json& c : (*o)["components"])
            if (c["type"] == type) return &c;
    return nullptr;
}

/// The text of the Text on `path`, "" when there is none.
inline std::string textAt(const nlohmann::json& dump, const std::string& path) {
    const nlohmann::json* t = componentOf(dump, path, "Text");
    return t ? (*t)["text"].get<std::string>() : std::string();
}

/// The log lines of the dump that are errors.
inline std::vector<std::string> errorLines(const nlohmann::json& dump) {
    std::vector<std::string> out;
    for (const nlohmann::json& line : dump["log"])
        if (line.get<std::string>().rfind("error:", 0) == 0) out.push_back(line.get<std::string>());
    return out;
}

}  // namespace support
