#pragma once
// Game data files (data/...), read through SDL_RWops so that on a phone they come from the
// app package; JSON files are parsed once and cached.
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gw {

class Assets {
public:
    explicit Assets(std::string dataDir);
    /// No data folder at all: every file is missing.
    struct NoFolder {};
    explicit Assets(NoFolder);
    ~Assets();
    const std::string& dataDir() const { return dir_; }
    /// Full path of a data file, for loaders that want one.
    std::string fullPath(std::string_view relPath) const;
    bool exists(std::string_view relPath) const;
    std::optional<std::string> readText(std::string_view relPath) const;
    std::optional<std::vector<uint8_t>> readBytes(std::string_view relPath) const;
    /// Parsed JSON of a data file, cached; null with `error` set when missing or invalid.
    const nlohmann::json* json(std::string_view relPath, std::string& error);
    /// Files under a data sub-folder (relative paths), recursively, sorted; desktop only.
    std::vector<std::string> list(std::string_view relDir, std::string_view extension) const;
    /// Drops what is cached about a file (after it was rewritten, e.g. by the wave editor).
    void forget(std::string_view relPath);

private:
    struct Entry {
        std::unique_ptr<nlohmann::json> value;
        std::string error;  // why value is missing
    };
    std::string dir_;
    bool none_ = false;
    std::map<std::string, Entry, std::less<>> cache_;
    mutable std::map<std::string, bool, std::less<>> existsCache_;
};

}  // namespace gw
