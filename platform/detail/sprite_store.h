#pragma once
// Rasterised sprites kept between runs, in the per-user cache folder, so that a second start
// reads its pictures instead of rasterising them again. Not for game code.
//
// Contract:
// - An entry is keyed by the SVG's content hash, the width it was rasterised at, the pixel
//   format of its pixels (the renderer's texture format) and the rasteriser's version; the file
//   name and the entry's own header both carry the key. Every header byte is under a checksum.
// - An entry is read only when it is a regular file within limits::kMaxSpriteEntryBytes, and
//   no memory is set aside for its pixels before its header and packed bytes check out.
// - Entries are written whole or not at all (through the game's one atomic file writer).
// - A damaged entry (short, bad header, bad checksum) or a foreign one (another key, another
//   version) is never used: it is removed, and the caller rasterises and writes it again.
// - The folder is kept under a size bound: after a write that passes it, the entries used least
//   recently (reads refresh an entry's time) are dropped until it is under three quarters.
// - read and write may be called from any thread at the same time.
#include <SDL.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace gw::detail {

struct SpriteKey {
    uint64_t hashLo = 0, hashHi = 0;  // 128-bit hash of the SVG file's bytes
    int width = 0;                    // width asked of the rasteriser
    uint32_t format = 0;              // SDL_PixelFormatEnum of the pixels
    uint32_t raster = 0;              // rasterVersion() when the key was made
    bool operator==(const SpriteKey&) const = default;
};

/// Our own part of the rasteriser's version: raise it whenever the rasterising in
/// sprite_cache.cpp changes the pixels it makes, so that entries of the old one are not served.
inline constexpr uint32_t kRasterVersion = 1;
/// kRasterVersion together with the linked SDL_image's version.
uint32_t rasterVersion();

/// The content hash of a sprite file (with the rasteriser's version; width and format unset).
SpriteKey spriteKeyOf(const void* bytes, size_t size);

class SpriteStore {
public:
    static constexpr uint64_t kDefaultBound = 256ull << 20;

    /// `folder` is created when missing; empty means no store (reads miss, writes do nothing).
    SpriteStore(std::string folder, uint64_t boundBytes = kDefaultBound);
    SpriteStore(const SpriteStore&) = delete;
    SpriteStore& operator=(const SpriteStore&) = delete;

    /// The entry's pixels in a new surface of the key's format, or null when there is no
    /// usable entry. `opaque`: every pixel fully covered.
    SDL_Surface* read(const SpriteKey& key, bool& opaque);
    /// Stores `pixels` (in the key's format, at its width) under the key; false when it could not.
    bool write(const SpriteKey& key, SDL_Surface* pixels, bool opaque);

    /// The first write failure since the last call (one line naming the file), or empty.
    std::string takeWriteError();
    /// The first entry since the last call that was not a regular file or was too large to read
    /// (one line naming it; it was dropped), or empty.
    std::string takeReadProblem();

    const std::string& folder() const { return folder_; }
    /// The file an entry lives in.
    std::string fileOf(const SpriteKey& key) const;

private:
    void remove(const std::string& file);
    void keepBound(uint64_t justWritten);

    std::string folder_;
    uint64_t bound_;
    std::mutex mutex_;  // the size count and the dropping of old entries
    bool counted_ = false;
    uint64_t total_ = 0;  // bytes in the folder as last counted, plus writes since
    std::string writeError_;
    std::string readProblem_;
};

}  // namespace gw::detail
