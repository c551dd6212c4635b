#pragma once
// Stored settings: a small key/value store kept in the per-user folder, written atomically.
#include <map>
#include <string>
#include <string_view>

namespace gw {

class Settings {
public:
    /// Reads `file` (a JSON object) if it exists; a damaged file is logged and left untouched.
    explicit Settings(std::string file);
    bool has(std::string_view key) const;
    std::string getString(std::string_view key, std::string_view fallback = "") const;
    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    void setString(std::string_view key, std::string value);
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void remove(std::string_view key);
    /// Writes the store: temporary file, then rename, so a crash never leaves half a file.
    bool save();
    const std::string& file() const { return file_; }

private:
    std::string file_;
    std::map<std::string, std::string, std::less<>> values_;
    bool dirty_ = false;
    bool damaged_ = false;
};

}  // namespace gw
