#pragma once
// Stored settings: a key/value store of JSON values kept in one file of the per-user folder.
//
// What it promises the player: values come back with the types they were stored with; a file
// that exists but cannot be read is reported and never overwritten; a damaged file is copied
// beside itself under a timestamped name before anything else happens, so no later save (failed
// or not) can lose it; every save goes through writeFileAtomic (old file or new, never neither).
// Several games may share the file: a save re-reads it under a lock held for the whole
// read-change-write and changes only the keys this store changed since its last save, so what
// another game saved meanwhile is kept; a key set with Merge::Highest keeps the higher of the two
// (best stars, unlocked levels). After a save the store holds the file's merged content.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/json.h"

namespace gw {

class Settings {
public:
    /// How a change meets a value another game saved meanwhile.
    enum class Merge {
        Replace,  // this store's value wins
        Highest,  // the higher number wins, and true over false (progress only grows)
    };

    /// Reads `file` (a JSON object) if it exists. A damaged file is kept as
    /// "<name>.damaged-YYYYMMDD-HHMMSS.json" and logged; the store starts empty.
    explicit Settings(std::string file);
    /// A store kept in memory only: nothing is read, and save() writes nothing.
    Settings() = default;

    bool has(std::string_view key) const;
    /// The stored value, or null when the key is not set.
    const Json* get(std::string_view key) const;
    /// Stores any JSON value; false (and logged) when it is nested beyond limits::kJsonDepth.
    bool set(std::string_view key, Json value, Merge merge = Merge::Replace);

    /// A text as stored; any other value as its JSON text.
    std::string getString(std::string_view key, std::string_view fallback = "") const;
    /// An integer that fits an int, or a text holding one (files of older versions stored texts).
    int getInt(std::string_view key, int fallback = 0) const;
    /// A finite number that fits a float, or a text holding one.
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    /// A boolean, or the text "true" / "false".
    bool getBool(std::string_view key, bool fallback = false) const;
    void setString(std::string_view key, std::string value);
    void setInt(std::string_view key, int value, Merge merge = Merge::Replace);
    void setFloat(std::string_view key, float value);
    void setBool(std::string_view key, bool value, Merge merge = Merge::Replace);
    void remove(std::string_view key);

    /// Merges this store's changes into the file as it is now (see above) and writes it through
    /// writeFileAtomic. False (and logged) when the write fails or the file on disk could not be
    /// read (it is then never overwritten); the changes stay pending for the next save. True
    /// without writing for a store kept in memory.
    bool save();
    /// False when saving is refused to protect a file that could not be read or copied.
    bool writable() const { return writable_; }
    /// Where the damaged file was copied at start, empty when it was not damaged.
    const std::string& damagedCopy() const { return damagedCopy_; }
    const std::string& file() const { return file_; }

private:
    struct Change {
        std::optional<Json> value;  // none: removed
        Merge merge = Merge::Replace;
    };
    using Values = std::map<std::string, Json, std::less<>>;
    enum class Loaded { Ok, Missing, Damaged, Unreadable };
    /// Reads the file into `out`; a damaged one is kept aside (keepDamaged) and reads as empty.
    Loaded load(Values& out, std::string& why);
    void keepDamaged(const std::string& bytes, const std::string& why);
    static void apply(Values& into, const std::string& key, const Change& change);

    std::string file_;
    Values values_;
    std::map<std::string, Change, std::less<>> changes_;  // since the last save
    bool writable_ = true;
    std::string damagedCopy_;
};

}  // namespace gw
