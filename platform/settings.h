#pragma once
// Stored settings: a key/value store of JSON values kept in one file of the per-user folder.
//
// What it promises the player: values come back with the types they were stored with; a file
// that exists but cannot be read is reported and never overwritten; a damaged file is copied
// beside itself under a timestamped name before anything else happens, so no later save (failed
// or not) can lose it; every save goes through writeFileAtomic (old file or new, never neither).
#include <map>
#include <string>
#include <string_view>

#include "platform/json.h"

namespace gw {

class Settings {
public:
    /// Reads `file` (a JSON object) if it exists. A damaged file is kept as
    /// "<name>.damaged-YYYYMMDD-HHMMSS.json" and logged; the store starts empty.
    explicit Settings(std::string file);
    /// A store kept in memory only: nothing is read, and save() writes nothing.
    Settings() = default;

    bool has(std::string_view key) const;
    /// The stored value, or null when the key is not set.
    const Json* get(std::string_view key) const;
    /// Stores any JSON value; false (and logged) when it is nested beyond limits::kJsonDepth.
    bool set(std::string_view key, Json value);

    /// A text as stored; any other value as its JSON text.
    std::string getString(std::string_view key, std::string_view fallback = "") const;
    /// An integer that fits an int, or a text holding one (files of older versions stored texts).
    int getInt(std::string_view key, int fallback = 0) const;
    /// A finite number that fits a float, or a text holding one.
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    /// A boolean, or the text "true" / "false".
    bool getBool(std::string_view key, bool fallback = false) const;
    void setString(std::string_view key, std::string value);
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setBool(std::string_view key, bool value);
    void remove(std::string_view key);

    /// Writes the store through writeFileAtomic. False (and logged) when the write fails or the
    /// file on disk could not be read at start (it is then never overwritten). True without
    /// writing for a store kept in memory.
    bool save();
    /// False when saving is refused to protect a file that could not be read or copied.
    bool writable() const { return writable_; }
    /// Where the damaged file was copied at start, empty when it was not damaged.
    const std::string& damagedCopy() const { return damagedCopy_; }
    const std::string& file() const { return file_; }

private:
    void keepDamaged(const std::string& bytes, const std::string& why);

    std::string file_;
    std::map<std::string, Json, std::less<>> values_;
    bool writable_ = true;
    std::string damagedCopy_;
};

}  // namespace gw
