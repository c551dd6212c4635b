// Cache entries of rasterised sprites: a fixed header, then the pixels packed with LZ4 (flat
// art packs tenfold and unpacks at memory speed). Hashes are xxHash's XXH3.
#include "platform/detail/sprite_store.h"

#include <SDL_image.h>
#include <lz4.h>
#include <xxhash.h>

#include <algorithm>
#include <cinttypes>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/limits.h"
#include "platform/log.h"

namespace gw::detail {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'G', 'W', 'S', 'P', 'R', 'I', 'T', 'E'};
constexpr uint32_t kVersion = 2;
constexpr const char* kSuffix = ".gws";
constexpr int kMaxSide = limits::kMaxRasterSide;

struct Header {
    char magic[8];
    uint32_t version;
    uint32_t format;
    uint64_t hashLo, hashHi;
    int32_t width, height;
    uint32_t flags;       // bit 0: opaque
    uint32_t packedSize;  // bytes of LZ4 data after the header
    uint64_t pixelSum;    // XXH3 of the unpacked pixels, rows without padding
    uint32_t raster;      // the rasteriser's version (SpriteKey::raster)
    uint32_t reserved;    // zero
    uint64_t packedSum;   // XXH3 of the packed bytes: checked before anything is unpacked
    uint64_t headerSum;   // XXH3 of every byte above: no field is outside a checksum
};
static_assert(sizeof(Header) == 80);

uint64_t headerSumOf(const Header& h) { return XXH3_64bits(&h, offsetof(Header, headerSum)); }

}  // namespace

SpriteKey spriteKeyOf(const void* bytes, size_t size) {
    const XXH128_hash_t h = XXH3_128bits(bytes, size);
    SpriteKey k;
    k.hashLo = h.low64;
    k.hashHi = h.high64;
    k.raster = rasterVersion();
    return k;
}

uint32_t rasterVersion() {
    // The linked SDL_image draws the pixels: a new one may draw them differently.
    const SDL_version* img = IMG_Linked_Version();
    const uint32_t lib = img ? (uint32_t(img->major) << 16 | uint32_t(img->minor) << 8 | uint32_t(img->patch)) : 0;
    return kRasterVersion << 24 ^ lib;
}

SpriteStore::SpriteStore(std::string folder, uint64_t boundBytes) : folder_(std::move(folder)), bound_(boundBytes) {
    if (folder_.empty()) return;
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec || !fs::is_directory(folder_, ec)) {
        Log::warning("cannot make the sprite cache folder '" + folder_ + "' (" + ec.message() +
                     "); sprites are rasterised at every start");
        folder_.clear();
    }
}

std::string SpriteStore::fileOf(const SpriteKey& key) const {
    char name[96];
    std::snprintf(name, sizeof name, "%016" PRIx64 "%016" PRIx64 "-%d-%08" PRIx32 "-%08" PRIx32 "%s", key.hashHi,
                  key.hashLo, key.width, key.format, key.raster, kSuffix);
    return folder_ + "/" + name;
}

void SpriteStore::remove(const std::string& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

SDL_Surface* SpriteStore::read(const SpriteKey& key, bool& opaque) {
    if (folder_.empty()) return nullptr;
    const std::string file = fileOf(key);
    const FileRead in = readFile(file, limits::kMaxSpriteEntryBytes);
    if (in.status == FileRead::Status::Missing || in.status == FileRead::Status::Unreadable)
        return nullptr;  // not cached yet, or not readable now

    // Anything below that does not check out (a pipe or a device in its place included) is a
    // damaged or foreign entry: drop it, and it is rasterised and written again.
    auto reject = [&]() -> SDL_Surface* {
        remove(file);
        return nullptr;
    };
    if (in.status != FileRead::Status::Ok) {
        std::lock_guard lock(mutex_);
        if (readProblem_.empty()) readProblem_ = in.error;  // the main thread logs it
        return reject();
    }
    Header h{};
    if (in.bytes.size() < sizeof h) return reject();
    std::memcpy(&h, in.bytes.data(), sizeof h);
    // Every field is checked before one of them decides anything, and the packed bytes before
    // any memory is set aside for the pixels they claim.
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 || h.version != kVersion || h.headerSum != headerSumOf(h))
        return reject();
    if (h.format != key.format || h.hashLo != key.hashLo || h.hashHi != key.hashHi || h.width != key.width ||
        h.raster != key.raster || h.reserved != 0 || (h.flags & ~1u) != 0 || h.width < 1 || h.width > kMaxSide ||
        h.height < 1 || h.height > kMaxSide)
        return reject();
    const int bpp = SDL_BYTESPERPIXEL(key.format);
    if (bpp < 1 || SDL_ISPIXELFORMAT_FOURCC(key.format)) return reject();
    const size_t row = size_t(h.width) * size_t(bpp);
    const size_t raw = row * size_t(h.height);
    // LZ4 packs at most 255 to 1: a header claiming more pixels than its bytes can hold lies.
    if (raw > size_t(LZ4_MAX_INPUT_SIZE) || h.packedSize == 0 || in.bytes.size() != sizeof h + h.packedSize ||
        raw > size_t(h.packedSize) * 255 + 255)
        return reject();
    const char* packed = in.bytes.data() + sizeof h;
    if (XXH3_64bits(packed, h.packedSize) != h.packedSum) return reject();

    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, h.width, h.height, bpp * 8, key.format);
    if (!s) return nullptr;
    const bool tight = size_t(s->pitch) == row;
    std::vector<char> rows;
    char* dst = static_cast<char*>(s->pixels);
    if (!tight) {
        rows.resize(raw);
        dst = rows.data();
    }
    if (LZ4_decompress_safe(packed, dst, int(h.packedSize), int(raw)) != int(raw) ||
        XXH3_64bits(dst, raw) != h.pixelSum) {
        SDL_FreeSurface(s);
        return reject();
    }
    if (!tight)
        for (int y = 0; y < h.height; ++y)
            std::memcpy(static_cast<char*>(s->pixels) + size_t(y) * size_t(s->pitch), rows.data() + size_t(y) * row,
                        row);
    opaque = (h.flags & 1u) != 0;
    // A read makes the entry recent, so that the bound drops entries nobody uses any more.
    std::error_code ec;
    fs::last_write_time(file, fs::file_time_type::clock::now(), ec);
    return s;
}

bool SpriteStore::write(const SpriteKey& key, SDL_Surface* pixels, bool opaque) {
    // The pixels are in key.format by the caller's word: SDL shares a surface's format record
    // among threads behind a lock of its own, so it is not read here.
    if (folder_.empty() || !pixels || pixels->w != key.width || pixels->w > kMaxSide || pixels->h > kMaxSide)
        return false;
    const int bpp = SDL_BYTESPERPIXEL(key.format);
    const size_t row = size_t(pixels->w) * size_t(bpp);
    const size_t raw = row * size_t(pixels->h);
    if (raw > size_t(LZ4_MAX_INPUT_SIZE)) return false;
    std::vector<char> rows;
    const char* src = static_cast<const char*>(pixels->pixels);
    if (size_t(pixels->pitch) != row) {
        rows.resize(raw);
        for (int y = 0; y < pixels->h; ++y)
            std::memcpy(rows.data() + size_t(y) * row, src + size_t(y) * size_t(pixels->pitch), row);
        src = rows.data();
    }
    Header h{};
    std::string entry(sizeof h + size_t(LZ4_compressBound(int(raw))), '\0');
    const int n = LZ4_compress_default(src, entry.data() + sizeof h, int(raw), int(entry.size() - sizeof h));
    if (n <= 0) return false;
    entry.resize(sizeof h + size_t(n));
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kVersion;
    h.format = key.format;
    h.hashLo = key.hashLo;
    h.hashHi = key.hashHi;
    h.width = pixels->w;
    h.height = pixels->h;
    h.flags = opaque ? 1u : 0u;
    h.packedSize = uint32_t(n);
    h.pixelSum = XXH3_64bits(src, raw);
    h.raster = key.raster;
    h.packedSum = XXH3_64bits(entry.data() + sizeof h, size_t(n));
    h.headerSum = headerSumOf(h);
    std::memcpy(entry.data(), &h, sizeof h);
    std::string error;
    if (!writeFileAtomic(fileOf(key), entry, &error)) {
        std::lock_guard lock(mutex_);
        if (writeError_.empty()) writeError_ = error;  // the log is the main thread's: it takes it from here
        return false;
    }
    keepBound(entry.size());
    return true;
}

std::string SpriteStore::takeReadProblem() {
    std::lock_guard lock(mutex_);
    return std::exchange(readProblem_, std::string());
}

std::string SpriteStore::takeWriteError() {
    std::lock_guard lock(mutex_);
    return std::exchange(writeError_, std::string());
}

void SpriteStore::keepBound(uint64_t justWritten) {
    std::lock_guard lock(mutex_);
    std::error_code ec;
    struct Entry {
        fs::path path;
        fs::file_time_type used;
        uint64_t size;
    };
    auto listEntries = [&] {
        std::vector<Entry> all;
        for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() != kSuffix) continue;
            std::error_code e2;
            const uint64_t size = it->file_size(e2);
            if (e2) continue;
            const auto used = it->last_write_time(e2);
            if (e2) continue;
            all.push_back({it->path(), used, size});
        }
        return all;
    };
    if (!counted_) {
        counted_ = true;
        total_ = 0;
        for (const Entry& e : listEntries()) total_ += e.size;
    } else {
        total_ += justWritten;
    }
    if (total_ <= bound_) return;
    std::vector<Entry> all = listEntries();
    std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    total_ = 0;
    for (const Entry& e : all) total_ += e.size;
    for (const Entry& e : all) {
        if (total_ <= bound_ / 4 * 3) break;
        std::error_code e2;
        if (fs::remove(e.path, e2)) total_ -= e.size;
    }
}

}  // namespace gw::detail
