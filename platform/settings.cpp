// Stored settings in the per-user folder.
#include "platform/settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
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
    // The last dot counts only when it comes after the last slash. In "my.dir/settings" the dot
    // belongs to the folder, so the whole path is the stem and the extension is empty.
    const size_t slash = file.find_last_of('/');
    const size_t dot = file.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {file, ""};
    return {file.substr(0, dot), file.substr(dot)};
}

// UTC time to the second, 15 characters plus the terminator. Two calls within one second give the
// same text, so keepDamaged() must still check that the name is free.
std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}


// Holds the lock on the settings' folder for one read-change-write: other games on the same
// folder wait for it. flock on the folder itself, so that no lock file can be planted or left.
class FolderLock {
public:
    explicit FolderLock(const std::string& file) {
        const size_t slash = file.find_last_of('/');
        // "settings.json" locks ".", "/settings.json" locks "/", and "a/b.json" locks "a". The
        // root needs its own case because cutting at slash 0 would leave an empty path.
        const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
        fd_ = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        int r;
        // The call blocks while another process holds the lock, and a signal can interrupt that
        // wait; only then is it tried again. Any other error ends the loop with r not 0.
        while ((r = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (r != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // closing releases the lock
    }
    // A copy would close the same descriptor a second time and release the lock while the original
    // still counts on it.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

Settings::Settings(std::string file) : file_(std::move(file)) {
    std::string why;
    // A missing or damaged file also leaves values_ empty, but the store stays writable. Only
    // Unreadable turns saving off, and nothing turns it on again.
    if (load(values_, why) == Loaded::Unreadable) {
        writable_ = false;
        Log::error("settings: " + why + "; starting from defaults, and the file will not be overwritten");
    }
}

// Shared by the constructor and save(). `out` is filled only on Ok and is left untouched on every
// other result; `why` then explains Damaged and Unreadable.
Settings::Loaded Settings::load(Values& out, std::string& why) {
    FileRead r = readFile(file_, limits::kMaxSettingsFileBytes);
    if (r.status == FileRead::Status::Missing) return Loaded::Missing;
    if (r.status != FileRead::Status::Ok) {
        why = r.error;
        return Loaded::Unreadable;
    }
    std::optional<Json> j = parseJson(r.bytes, why);
    // Text that parses but is not an object, such as an array, has no keys to read and takes the
    // same path as text that does not parse.
    if (j && !j->is_object()) {
        j.reset();
        why = "expected a JSON object";
    }
    if (!j) {
        keepDamaged(r.bytes, why);
        // keepDamaged() reports through writable_: it clears the flag when the copy could not be
        // written. The file then counts as unreadable, so that save() does not replace the only
        // copy of its bytes.
        if (writable_) return Loaded::Damaged;
        why = "'" + file_ + "' is damaged and no copy of it can be kept";
        return Loaded::Unreadable;
    }
    out.clear();
    for (auto it = j->begin(); it != j->end(); ++it) out[it.key()] = std::move(*it);
    return Loaded::Ok;
}

void Settings::keepDamaged(const std::string& bytes, const std::string& why) {
    // The same damaged bytes kept by an earlier start are not copied again.
    const auto [stem, ext] = splitExtension(file_);
    // For "dir/settings.json" the stem is "dir/settings", the folder searched is "dir" and the
    // prefix is "settings.damaged-".
    const std::filesystem::path stemPath(stem);
    const std::string prefix = stemPath.filename().string() + ".damaged-";
    std::error_code ec;
    // The error_code forms keep a folder that cannot be listed from throwing; the search just ends
    // without a match. A bare file name has an empty parent path, hence ".".
    for (std::filesystem::directory_iterator it(stemPath.parent_path().empty() ? "." : stemPath.parent_path(), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // rfind with position 0 can match only at the start of the name, so this is a "starts
        // with" test.
        if (name.rfind(prefix, 0) != 0) continue;
        FileRead old = readFile(it->path().string(), limits::kMaxSettingsFileBytes);
        if (old.status == FileRead::Status::Ok && old.bytes == bytes) {
            damagedCopy_ = it->path().string();
            break;
        }
    }
    if (damagedCopy_.empty()) {
        // Never replace an earlier copy: a second damaged file gets a name of its own.
        const std::string base = stem + ".damaged-" + utcStamp();
        std::string name = base + ext;
        // If base + ext is taken, the names tried next end in "-2", then "-3", before the
        // extension.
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

bool Settings::set(std::string_view key, Json value, Merge merge) {
    // One level is left for the object that save() puts around all values, so the deepest value
    // accepted here has kJsonDepth - 1 levels.
    if (jsonDepth(value) >= limits::kJsonDepth) {
        Log::error("settings: the value for '" + std::string(key) + "' is nested deeper than " +
                   std::to_string(limits::kJsonDepth - 1) + " levels; not stored");
        return false;
    }
    Change change{std::move(value), merge};
    const std::string k(key);
    // The change takes effect in values_ at once, so getters see it before any save. This must
    // come before the move below, which empties `change`.
    apply(values_, k, change);
    // A later Replace of the same key replaces a pending Highest and the other way round.
    changes_[k] = std::move(change);
    return true;
}

// Used twice for a change: by set() on this store's values, and by save() on what the file holds
// by then.
void Settings::apply(Values& into, const std::string& key, const Change& change) {
    if (!change.value) {
        into.erase(key);
        return;
    }
    const Json& mine = *change.value;
    auto it = into.find(key);
    // With Highest, 5 over a stored 3 is written and 3 over a stored 5 is dropped. When the two
    // are not both booleans or both numbers they cannot be ranked, and the new value replaces the
    // stored one.
    if (change.merge == Merge::Highest && it != into.end()) {
        const Json& theirs = it->second;
        if (mine.is_boolean() && theirs.is_boolean()) {
            if (theirs.get<bool>()) return;
        } else if (mine.is_number() && theirs.is_number()) {
            if (theirs.get<double>() >= mine.get<double>()) return;
        }
    }
    into[key] = mine;
}

std::string Settings::getString(std::string_view key, std::string_view fallback) const {
    const Json* v = get(key);
    if (!v) return std::string(fallback);
    // A stored JSON null counts as set, so it comes back as its JSON text and not as the fallback.
    return v->is_string() ? v->get<std::string>() : dumpJson(*v);
}

int Settings::getInt(std::string_view key, int fallback) const {
    const Json* v = get(key);
    if (!v) return fallback;
    if (v->is_number_integer()) {
        // Unsigned values are checked in their own type. Read as int64_t, the largest uint64_t
        // would become -1 and pass the range test.
        if (v->is_number_unsigned()) {
            const auto u = v->get<uint64_t>();
            return u <= uint64_t(std::numeric_limits<int>::max()) ? int(u) : fallback;
        }
        const auto i = v->get<int64_t>();
        return i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max() ? int(i) : fallback;
    }
    if (v->is_number_float()) {
        const double d = v->get<double>();
        // 3.0 is accepted as 3, while 3.5 gives the fallback. The range is tested before the cast,
        // since converting a double that does not fit an int is undefined.
        const bool whole = std::isfinite(d) && d == std::floor(d);
        return whole && d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max() ? int(d)
                                                                                                    : fallback;
    }
    if (v->is_string()) {
        const std::string& s = v->get_ref<const std::string&>();
        try {
            size_t used = 0;
            // stoi stops at the first character that is not part of the number: "12abc" uses 2 of
            // 5 characters and is refused. Text without a number, or one too large for an int,
            // throws and also ends in the fallback.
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
            // stod also accepts "inf" and "nan"; the finite test at the end turns those into the
            // fallback.
            d = std::stod(s, &used);
            if (used != s.size()) return fallback;
        } catch (const std::exception&) {
            return fallback;
        }
    } else {
        return fallback;
    }
    // A double such as 1e39 is finite but beyond the float range, so it is refused before the
    // cast.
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
    // Numbers are not read as booleans: a stored 1 or 0 gives the fallback, as does "True",
    // because the text must match exactly.
    return fallback;
}

void Settings::setString(std::string_view key, std::string value) { set(key, Json(std::move(value))); }
void Settings::setInt(std::string_view key, int value, Merge merge) { set(key, Json(value), merge); }
// A refused value leaves whatever the key held before, both in memory and among the pending
// changes.
void Settings::setFloat(std::string_view key, float value) {
    // JSON has no infinities or NaN; such a value is not a setting.
    if (!std::isfinite(value)) {
        Log::error("settings: '" + std::string(key) + "' is not a finite number; not stored");
        return;
    }
    set(key, Json(value));
}
void Settings::setBool(std::string_view key, bool value, Merge merge) { set(key, Json(value), merge); }

void Settings::remove(std::string_view key) {
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    // Recorded even when this store does not know the key, because another game may have put it in
    // the file. The empty Change makes save() erase it there.
    changes_[std::string(key)] = Change{};
}

bool Settings::save() {
    if (file_.empty()) return true;  // kept in memory
    if (!writable_) {
        Log::error("settings not saved: '" + file_ + "' could not be read or kept at start, so it is not overwritten");
        return false;
    }
    std::string err;
    // A file directly under "/" or in the current folder has no folder to create.
    if (const size_t slash = file_.find_last_of('/'); slash != std::string::npos && slash > 0 &&
                                                      !createDirectories(file_.substr(0, slash), &err)) {
        Log::error("settings not saved: " + err);
        return false;
    }
    // Taken after the folder is created, because the lock opens that folder, and held until return
    // so that it covers both the read and the write below.
    const FolderLock lock(file_);
    // What the file holds now: another game on this folder may have saved since this one read it.
    Values merged;
    std::string why;
    switch (load(merged, why)) {
        case Loaded::Ok: break;
        case Loaded::Missing: break;
        case Loaded::Damaged: merged = values_; break;  // kept aside by load: what this game knew
        case Loaded::Unreadable:
            Log::error("settings not saved: " + why + "; the file is not overwritten");
            return false;
    }
    // Only pending changes are replayed. If the file now holds a=1, b=9 and this store set a to 3
    // but still remembers b=2, the result is a=3, b=9.
    for (const auto& [k, change] : changes_) apply(merged, k, change);
    Json j = Json::object();
    for (const auto& [k, v] : merged) j[k] = v;
    if (!writeFileAtomic(file_, dumpJson(j, 2) + "\n", &err)) {
        Log::error("settings not saved: " + err);
        return false;
    }
    // The write succeeded here, so text left in err is only worth a warning and does not fail the
    // save.
    if (!err.empty()) Log::warning("settings: " + err);
    // Reached only after a successful write. The earlier failure returns keep changes_, so the
    // next save replays them. From here on getters also see the keys other games saved.
    values_ = std::move(merged);
    changes_.clear();
    return true;
}

}  // namespace gw
