// The per-user store of rasterised sprites: what a changed header, a new rasteriser, a pipe in
// an entry's place and the size bound do to it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/detail/sprite_store.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using gw::detail::SpriteKey;
using gw::detail::SpriteStore;

namespace {

// Drives the sprite store directly, with no engine or renderer. Each test opens a store on a
// temporary folder, writes small generated pictures under keys made from short texts, and reads
// them back. Between the two steps a test may alter or replace the file at the key's path, or
// change the key itself. Surfaces made here or returned by a read belong to the test, which frees
// them.
constexpr uint32_t kFormat = SDL_PIXELFORMAT_RGBA32;

// The same text and width give the same key again, so a test can find an entry without having kept
// its key.
SpriteKey keyOf(const std::string& svg, int width) {
    SpriteKey k = gw::detail::spriteKeyOf(svg.data(), svg.size());
    k.width = width;
    k.format = kFormat;
    return k;
}

// A picture of noise (it packs badly, so entries have a size worth bounding).
SDL_Surface* picture(int w, int h, uint32_t seed) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFormat);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Unsigned arithmetic wraps, so the same seed gives the same noise on every run.
            seed = seed * 1664525u + 1013904223u;
            // The pitch is in bytes, hence the division by 4 to step in whole pixels.
            static_cast<uint32_t*>(s->pixels)[size_t(y) * size_t(s->pitch / 4) + size_t(x)] = seed | 0xff000000u;
        }
    return s;
}

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SpriteStore, EveryHeaderByteIsUnderTheChecksum) {
    support::TempFolder dir;
    SpriteStore store(dir.str());
    const SpriteKey key = keyOf("<svg/>", 8);
    SDL_Surface* pic = picture(8, 8, 1);
    ASSERT_TRUE(store.write(key, pic, false));
    // Starts as the opposite of what was written, so the check below fails unless read() sets it.
    bool opaque = true;
    SDL_Surface* back = store.read(key, opaque);
    ASSERT_TRUE(back);
    EXPECT_FALSE(opaque);
    // 8 x 8 pixels of 4 bytes: all 256 bytes must come back unchanged.
    EXPECT_EQ(std::memcmp(back->pixels, pic->pixels, 8 * 8 * 4), 0);
    SDL_FreeSurface(back);

    // The opaque flag set by hand would change the picture at every later start.
    const std::string file = store.fileOf(key);
    std::string bytes = read(file);
    const size_t flags = 8 + 4 + 4 + 16 + 8;  // after magic, version, format, hash, size
    // The offset adds up to 40. The entry was written as not opaque, so setting this bit really
    // changes the file.
    bytes[flags] = char(bytes[flags] | 1);
    std::ofstream(file, std::ios::binary) << bytes;
    EXPECT_FALSE(store.read(key, opaque));
    EXPECT_FALSE(fs::exists(file)) << "a damaged entry is dropped";
    SDL_FreeSurface(pic);
}

TEST(SpriteStore, ANewRasteriserDoesNotServeTheOldOnesPictures) {
    support::TempFolder dir;
    SpriteStore store(dir.str());
    SpriteKey key = keyOf("<svg/>", 4);
    SDL_Surface* pic = picture(4, 4, 2);
    ASSERT_TRUE(store.write(key, pic, true));
    SpriteKey newer = key;
    // The rasteriser's number is part of the key and of the file name, so the newer key misses and
    // the older entry stays readable.
    newer.raster = key.raster + 1;
    bool opaque = false;
    EXPECT_FALSE(store.read(newer, opaque));
    EXPECT_NE(store.fileOf(newer), store.fileOf(key));
    SDL_Surface* old = store.read(key, opaque);
    EXPECT_TRUE(old);
    SDL_FreeSurface(old);
    SDL_FreeSurface(pic);
}

TEST(SpriteStore, APipeOrADeviceAtAnEntrysNameIsDroppedWithoutWaiting) {
    support::TempFolder dir;
    SpriteStore store(dir.str());
    const SpriteKey a = keyOf("a", 4), b = keyOf("b", 4);
    // Opening a pipe for reading normally blocks until a writer appears, so a careless read would
    // hang here; /dev/zero below would never reach an end.
    ASSERT_EQ(::mkfifo(store.fileOf(a).c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", store.fileOf(b));
    bool opaque = false;
    EXPECT_FALSE(store.read(a, opaque));
    EXPECT_FALSE(store.read(b, opaque));
    // symlink_status looks at the name itself. Following the link would find /dev/zero, which
    // exists whether or not the link was removed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(store.fileOf(a))));
    EXPECT_FALSE(fs::exists(fs::symlink_status(store.fileOf(b))));
    SDL_Surface* pic = picture(4, 4, 3);
    EXPECT_TRUE(store.write(a, pic, false)) << "and it is written anew";
    SDL_FreeSurface(pic);
}

TEST(SpriteStore, EvictionBringsTheFolderUnderItsBound) {
    support::TempFolder dir;
    constexpr uint64_t kBound = 200 * 1024;
    SpriteStore store(dir.str(), kBound);
    for (int i = 0; i < 12; ++i) {  // about 64 kB each: three times the bound in all
        SDL_Surface* pic = picture(128, 128, uint32_t(i + 10));
        ASSERT_TRUE(store.write(keyOf("sprite" + std::to_string(i), 128), pic, true));
        SDL_FreeSurface(pic);
    }
    uint64_t total = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) total += e.file_size();
    EXPECT_LE(total, kBound);
    // An emptied folder would also meet the bound.
    EXPECT_GT(total, 0u);
    bool opaque = false;
    SDL_Surface* last = store.read(keyOf("sprite11", 128), opaque);
    EXPECT_TRUE(last) << "the newest entry is kept";
    SDL_FreeSurface(last);
}

}  // namespace
