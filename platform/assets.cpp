// Data files through SDL_RWops: plain files on desktop, the app package on a phone.
#include "platform/assets.h"

#include "platform/text_checks.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/json.h"

#include "platform/log.h"

namespace gw {

// fullPath() adds its own slash, so trailing ones are dropped: "data//" becomes "data". A lone "/"
// is kept.
Assets::Assets(std::string dataDir) : dir_(std::move(dataDir)) {
    while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
}
// dir_ is empty here too, but an empty dir_ alone means the app package; none_ is what makes
// lookups fail.
Assets::Assets(NoFolder) : none_(true) {}
// Defined here because the header only forward-declares nlohmann::json, and deleting the cached
// values needs the complete type.
Assets::~Assets() = default;

// Joins without checking relPath; exists() and readBytes() do that before they call it.
std::string Assets::fullPath(std::string_view relPath) const {
    if (dir_.empty()) return std::string(relPath);  // inside the app package on a phone
    return dir_ + "/" + std::string(relPath);
}

namespace {
// A path named in data: inside the data folder, and no control characters (a NUL would cut the
// path short where the system reads it, so "enemy1.json\0" would name enemy1.json).
bool safeRelative(std::string_view p) {
    // Any ".." is refused, even inside a name such as "a..b.png".
    if (p.empty() || p.front() == '/' || p.find("..") != std::string_view::npos || p.find('\\') != std::string_view::npos)
        return false;
    return !hasControlCharacter(p);
}
}  // namespace

bool Assets::exists(std::string_view relPath) const {
    if (none_ || !safeRelative(relPath)) return false;
    // Both answers are remembered, so a file created after a failed lookup stays missing until
    // forget() is called for it.
    auto it = existsCache_.find(relPath);
    if (it != existsCache_.end()) return it->second;
    SDL_RWops* rw = SDL_RWFromFile(fullPath(relPath).c_str(), "rb");
    const bool ok = rw != nullptr;
    if (rw) SDL_RWclose(rw);
    existsCache_.emplace(std::string(relPath), ok);
    return ok;
}

std::optional<std::vector<uint8_t>> Assets::readBytes(std::string_view relPath) const {
    if (none_ || !safeRelative(relPath)) return std::nullopt;
    SDL_RWops* rw = SDL_RWFromFile(fullPath(relPath).c_str(), "rb");
    if (!rw) return std::nullopt;
    std::vector<uint8_t> out;
    // A read may return fewer bytes than asked for, hence the loop and the final trim to what
    // arrived. When the size is unknown or 0, the other branch reads blocks until none come. An
    // empty file gives an empty vector, not nullopt.
    const Sint64 size = SDL_RWsize(rw);
    if (size > 0) {
        out.resize(size_t(size));
        size_t got = 0;
        while (got < out.size()) {
            const size_t n = SDL_RWread(rw, out.data() + got, 1, out.size() - got);
            if (n == 0) break;
            got += n;
        }
        out.resize(got);
    } else {
        uint8_t buf[4096];
        size_t n;
        while ((n = SDL_RWread(rw, buf, 1, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
    }
    SDL_RWclose(rw);
    return out;
}

std::optional<std::string> Assets::readText(std::string_view relPath) const {
    auto bytes = readBytes(relPath);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// Failures are cached like parsed values. The returned pointer belongs to the cache and holds
// until forget() is called for that path or the Assets is destroyed.
const nlohmann::json* Assets::json(std::string_view relPath, std::string& error) {
    auto it = cache_.find(relPath);
    if (it == cache_.end()) {
        Entry e;
        auto text = readText(relPath);
        if (!text) {
            e.error = std::string(relPath) + ": file not found in the data folder";
        } else {
            std::string why;
            if (auto parsed = parseJson(*text, why))
                e.value = std::make_unique<nlohmann::json>(std::move(*parsed));
            else
                e.error = std::string(relPath) + ": not valid JSON: " + why;
        }
        it = cache_.emplace(std::string(relPath), std::move(e)).first;
    }
    // `error` is written on failure only; on success it keeps whatever the caller had in it.
    if (!it->second.value) {
        error = it->second.error;
        return nullptr;
    }
    return it->second.value.get();
}

// Clears both caches, as either one alone would still answer from before the rewrite. Pointers
// that json() returned for this path are invalid afterwards.
void Assets::forget(std::string_view relPath) {
    if (auto it = cache_.find(relPath); it != cache_.end()) cache_.erase(it);
    if (auto it = existsCache_.find(relPath); it != existsCache_.end()) existsCache_.erase(it);
}

std::vector<std::string> Assets::list(std::string_view relDir, std::string_view extension) const {
    std::vector<std::string> out;
    if (none_) return out;
    std::error_code ec;
    const std::filesystem::path root = dir_.empty() ? std::filesystem::path(".") : std::filesystem::path(dir_);
    const std::filesystem::path base = root / std::string(relDir);
    if (!std::filesystem::is_directory(base, ec)) return out;
    // increment(ec) reports a failure through ec, where ++ would throw; the walk then ends with
    // what it has found.
    for (auto it = std::filesystem::recursive_directory_iterator(base, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const auto& p = it->path();
        // `extension` must include its dot, as in ".json".
        if (p.extension() != extension) continue;
        // Paths are relative to the data folder, not to relDir, so they can go straight to json()
        // or readText(): listing "waves" gives "waves/a.json".
        out.push_back(std::filesystem::relative(p, root, ec).generic_string());
    }
    // Directory order is unspecified, so sorting makes the result the same on each run.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace gw
