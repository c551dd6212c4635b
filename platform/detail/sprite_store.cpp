// Cache entries of rasterised sprites: a fixed header, then the pixels packed with LZ4 (flat
// art packs tenfold and unpacks at memory speed). Hashes are xxHash's XXH3.
#include "platform/detail/sprite_store.h"

#include <lz4.h>
#include <xxhash.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/log.h"

namespace gw::detail {
namespace {

namespace fs = std::filesystem;

constexpr char kMagic[8] = {'G', 'W', 'S', 'P', 'R', 'I', 'T', 'E'};
constexpr uint32_t kVersion = 1;
constexpr const char* kSuffix = ".gws";
constexpr int kMaxSide = 16384;

struct Header {
    char magic[8];
    uint32_t version;
    uint32_t format;
    uint64_t hashLo, hashHi;
    int32_t width, height;
    uint32_t flags;       // bit 0: opaque
    uint32_t packedSize;  // bytes of LZ4 data after the header
    uint64_t pixelSum;    // XXH3 of the unpacked pixels, rows without padding
};
static_assert(sizeof(Header) == 56);

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

SpriteKey spriteKeyOf(const void* bytes, size_t size) {
    const XXH128_hash_t h = XXH3_128bits(bytes, size);
    SpriteKey k;
    k.hashLo = h.low64;
    k.hashHi = h.high64;
    return k;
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
    std::snprintf(name, sizeof name, "%016" PRIx64 "%016" PRIx64 "-%d-%08" PRIx32 "%s", key.hashHi, key.hashLo,
                  key.width, key.format, kSuffix);
    return folder_ + "/" + name;
}

void SpriteStore::remove(const std::string& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

SDL_Surface* SpriteStore::read(const SpriteKey& key, bool& opaque) {
    if (folder_.empty()) return nullptr;
    const std::string file = fileOf(key);
    File f(std::fopen(file.c_str(), "rb"));
    if (!f) return nullptr;  // not cached yet

    // Anything below that does not check out is a damaged or foreign entry: drop it.
    auto reject = [&]() -> SDL_Surface* {
        f.reset();
        remove(file);
        return nullptr;
    };
    Header h{};
    if (std::fread(&h, sizeof h, 1, f.get()) != 1 || std::memcmp(h.magic, kMagic, sizeof kMagic) != 0 ||
        h.version != kVersion || h.format != key.format || h.hashLo != key.hashLo || h.hashHi != key.hashHi ||
        h.width != key.width || h.width < 1 || h.width > kMaxSide || h.height < 1 || h.height > kMaxSide)
        return reject();
    const int bpp = SDL_BYTESPERPIXEL(key.format);
    if (bpp < 1 || SDL_ISPIXELFORMAT_FOURCC(key.format)) return reject();
    const size_t row = size_t(h.width) * size_t(bpp);
    const size_t raw = row * size_t(h.height);
    if (raw > size_t(LZ4_MAX_INPUT_SIZE) || h.packedSize == 0 || h.packedSize > size_t(LZ4_compressBound(int(raw))))
        return reject();
    std::vector<char> packed(h.packedSize + 1);
    // One byte more than the header promises must not be there: a longer file is not ours.
    if (std::fread(packed.data(), 1, packed.size(), f.get()) != h.packedSize) return reject();
    f.reset();

    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, h.width, h.height, bpp * 8, key.format);
    if (!s) return nullptr;
    const bool tight = size_t(s->pitch) == row;
    std::vector<char> rows;
    char* dst = static_cast<char*>(s->pixels);
    if (!tight) {
        rows.resize(raw);
        dst = rows.data();
    }
    if (LZ4_decompress_safe(packed.data(), dst, int(h.packedSize), int(raw)) != int(raw) ||
        XXH3_64bits(dst, raw) != h.pixelSum) {
        SDL_FreeSurface(s);
        remove(file);
        return nullptr;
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
    if (folder_.empty() || !pixels || pixels->format->format != key.format || pixels->w != key.width) return false;
    const int bpp = pixels->format->BytesPerPixel;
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
    std::vector<char> packed(static_cast<size_t>(LZ4_compressBound(int(raw))));
    const int n = LZ4_compress_default(src, packed.data(), int(raw), int(packed.size()));
    if (n <= 0) return false;

    Header h{};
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

    const std::string file = fileOf(key);
    uint64_t serial;
    {
        std::lock_guard lock(mutex_);
        serial = ++unique_;
    }
    // Unique among threads and processes sharing the folder; the rename makes the entry whole.
    const std::string tmp =
        file + ".tmp" + std::to_string(std::hash<std::thread::id>{}(std::this_thread::get_id())) + "-" +
        std::to_string(serial) + "-" +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    {
        File f(std::fopen(tmp.c_str(), "wb"));
        bool ok = f && std::fwrite(&h, sizeof h, 1, f.get()) == 1 &&
                  std::fwrite(packed.data(), 1, size_t(n), f.get()) == size_t(n);
        if (f && std::fclose(f.release()) != 0) ok = false;
        if (!ok) {
            remove(tmp);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(tmp, file, ec);
    if (ec) {
        remove(tmp);
        return false;
    }
    keepBound(sizeof h + size_t(n));
    return true;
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
