// Sprites rasterised on the worker pool and kept in the per-user cache folder: the picture is the
// same pixel for pixel whichever way its sprites were made, and a damaged, foreign or surplus
// cache entry never shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/detail/svg_size.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs whole engines off-screen against a temporary per-user folder, then compares their
// screenshots byte for byte and checks the renderer's counters. Successive runs on one folder
// share its cache, so the order of the draw() calls decides which run finds the cache cold and
// which finds it warm. Between runs the tests list the cache entries, spoil them or plant their
// own, and the next run shows how the store copes. The last two tests need no engine: they check
// the size read from an SVG's text against fixed cases and against the size its decoder gives.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Truncating matters when an entry is replaced by fewer bytes: nothing of the old tail stays. The
// stream is a temporary, so the file is closed before the function returns and the next run sees
// it whole.
void writeFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// After a failed draw() `png` stays empty, and two empty pictures would compare equal, so check
// that a reference is not empty before relying on a comparison with it.
struct Picture {
    std::string png;  // PNG bytes: equal pixels give equal files
    gw::Renderer::Stats stats;
};

// Filled by position: {1, false} is one thread without the store, {} is the default thread setting
// with the store on, and {0, true, n} sets the bound as well.
struct Way {
    int threads = 0;
    bool store = true;
    // 256 shifted left by 20 is 268435456 bytes, or 256 MiB.
    uint64_t storeBytes = 256ull << 20;
};

/// Three frames of `sceneName` drawn off-screen with `pref` as the per-user folder. The engine
/// is gone on return, so the cache entries it wrote are complete.
Picture draw(const fs::path& pref, const char* sceneName, int w, int h, Way way) {
    gw::EngineConfig cfg;
    cfg.dataDir = GW_TEST_DATA_DIR;
    cfg.persistentDir = pref.string();
    Picture pic;
    gw::Engine engine(cfg);
    engine.addSystem<gw::Physics2D>(engine);
    engine.addSystem<gw::Input>();
    gw::RenderOptions opt;
    opt.mode = gw::RenderOptions::Mode::Offscreen;
    opt.width = w;
    opt.height = h;
    opt.rasterThreads = way.threads;
    opt.spriteStore = way.store;
    opt.spriteStoreBytes = way.storeBytes;
    std::string error;
    auto r = gw::Renderer::create(engine, opt, error);
    if (!r) {
        ADD_FAILURE() << error;
        return pic;
    }
    // Bound before `r` is moved into the engine, because `r` no longer gives access to the
    // renderer afterwards.
    gw::Renderer& ren = *r;
    engine.addSystem(std::move(r));
    // loadSceneNow reports failure through its text; an empty string means the scene is loaded.
    if (std::string e = engine.loadSceneNow(sceneName); !e.empty()) {
        ADD_FAILURE() << e;
        return pic;
    }
    for (int i = 0; i < 3; ++i) engine.step(0.02f);
    // Lies beside the cache folder and not in it, so entries() does not count it.
    const fs::path shot = pref / "shot.png";
    // An EXPECT and not an ASSERT, since a failing ASSERT returns without a value and this
    // function has to return a Picture.
    EXPECT_TRUE(ren.saveScreenshot(shot.string(), error)) << error;
    pic.png = readFile(shot);
    fs::remove(shot);
    // Copied while the engine still holds the renderer; `ren` dangles once this function returns.
    pic.stats = ren.stats();
    return pic;
}

std::vector<fs::path> entries(const fs::path& pref) {
    std::vector<fs::path> all;
    // With an error code a missing folder gives an empty list instead of an exception, which is
    // what a run without the store leaves behind.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(pref / "cache" / "sprites", ec))
        if (e.path().extension() == ".gws") all.push_back(e.path());
    // Directory order is unspecified. Sorting makes all[0] the same entry each time and lets two
    // listings be compared directly.
    std::sort(all.begin(), all.end());
    return all;
}

struct SceneCase {
    const char* scene;
    int w, h;
};

class SamePicture : public ::testing::TestWithParam<SceneCase> {};

TEST_P(SamePicture, OnOneCoreOnAllCoresColdAndWarm) {
    const SceneCase c = GetParam();
    // The reference gets a folder of its own, so nothing it leaves could warm the cache for the
    // runs that follow.
    support::TempFolder refPref, pref;
    const Picture reference = draw(refPref.path(), c.scene, c.w, c.h, {1, false});
    ASSERT_FALSE(reference.png.empty());
    // With no sprites rasterised, the counts compared below could all be zero and match without
    // proving anything.
    ASSERT_GT(reference.stats.spriteRasters, 0u);
    EXPECT_TRUE(entries(refPref.path()).empty()) << "a run without the store wrote to it";

    // Must come before the warm runs: it is the one that fills `pref`, and it has to find it empty
    // for storeHits to be 0.
    const Picture cold = draw(pref.path(), c.scene, c.w, c.h, {});
    const Picture warm = draw(pref.path(), c.scene, c.w, c.h, {});
    const Picture warmOneCore = draw(pref.path(), c.scene, c.w, c.h, {1, true});
    EXPECT_EQ(cold.stats.storeHits, 0u);
    EXPECT_EQ(cold.stats.spriteRasters, reference.stats.spriteRasters);
    // One entry for each sprite rasterised: two sprites sharing a file name, or one left
    // unwritten, would make the counts differ.
    EXPECT_EQ(entries(pref.path()).size(), reference.stats.spriteRasters);
    // The second start reads every picture from the cache.
    EXPECT_EQ(warm.stats.storeHits, reference.stats.spriteRasters);
    EXPECT_EQ(warmOneCore.stats.storeHits, reference.stats.spriteRasters);
    // Compared with == inside EXPECT_TRUE so that a failure prints the message and not two whole
    // PNG files.
    EXPECT_TRUE(cold.png == reference.png) << "cold cache on all cores differs";
    EXPECT_TRUE(warm.png == reference.png) << "warm cache differs";
    EXPECT_TRUE(warmOneCore.png == reference.png) << "warm cache on one core differs";
}

// The level at the size of a phone and of a high-density screen (sprites at several times
// their size), the menus with their overlays, and a small test scene.
INSTANTIATE_TEST_SUITE_P(Scenes, SamePicture,
                         ::testing::Values(SceneCase{"Example_Scene", 1280, 720}, SceneCase{"Example_Scene", 2560, 1440},
                                           SceneCase{"MainMenu", 960, 540}, SceneCase{"test/drawing", 320, 180}),
                         [](const auto& info) {
                             // The width keeps the two Example_Scene cases apart, as test names
                             // must be unique. A slash is not allowed in them, so "test/drawing"
                             // at 320 becomes "test_drawing_320".
                             std::string n = std::string(info.param.scene) + "_" + std::to_string(info.param.w);
                             std::replace(n.begin(), n.end(), '/', '_');
                             return n;
                         });

TEST(SpriteStore, DamagedAndForeignEntriesAreIgnoredAndRebuilt) {
    support::TempFolder pref;
    const Picture reference = draw(pref.path(), "Example_Scene", 640, 360, {});
    std::vector<fs::path> all = entries(pref.path());

    // Each entry spoilt a different way; the first stays whole.
    const std::string other = readFile(all[0]);
    struct Damage {
        const char* what;
        std::string (*spoil)(std::string bytes, const std::string& other);
    };
    const Damage damages[] = {
        {"cut short", [](std::string b, const std::string&) { return b.substr(0, b.size() / 2); }},
        {"a pixel byte changed",
         [](std::string b, const std::string&) {
             // Flipping bits with a non-zero mask always changes the byte, whatever it held, while
             // the length stays the same.
             b[b.size() - 3] = char(b[b.size() - 3] ^ 0x5a);
             return b;
         }},
        {"a byte too many", [](std::string b, const std::string&) { return b + '\0'; }},
        {"another sprite's entry", [](std::string, const std::string& o) { return o; }},
        {"another version",
         [](std::string b, const std::string&) {
             // The version starts here, after the eight bytes of magic.
             b[8] = char(b[8] + 1);
             return b;
         }},
        {"empty", [](std::string, const std::string&) { return std::string(); }},
    };
    // Strictly more, because all[0] is left whole: the six damages need at least seven entries.
    ASSERT_GT(all.size(), std::size(damages));
    // Damage i goes to entry i + 1. The old bytes are read in full before writeFile truncates the
    // file.
    for (size_t i = 0; i < std::size(damages); ++i) writeFile(all[i + 1], damages[i].spoil(readFile(all[i + 1]), other));

    const Picture mended = draw(pref.path(), "Example_Scene", 640, 360, {});
    EXPECT_TRUE(mended.png == reference.png);
    // Each spoilt entry must miss and the others must hit: of 20 entries, 14 would be hits.
    EXPECT_EQ(mended.stats.storeHits, all.size() - std::size(damages));
    // Rewritten whole: the next start finds every entry good.
    const Picture again = draw(pref.path(), "Example_Scene", 640, 360, {});
    EXPECT_EQ(again.stats.storeHits, all.size());
    EXPECT_TRUE(again.png == reference.png);
    // The rebuilt entries take the same names as before, with no stray files beside them.
    EXPECT_EQ(entries(pref.path()), all);
}

TEST(SpriteStore, KeepsUnderItsBoundDroppingTheLeastRecentlyUsed) {
    support::TempFolder pref;
    const fs::path folder = pref.path() / "cache" / "sprites";
    fs::create_directories(folder);
    const auto now = fs::file_time_type::clock::now();
    // Nearly fills the bound of 524288 bytes by itself, so the new entries cannot fit until it
    // goes.
    writeFile(folder / "old.gws", std::string(510000, 'x'));
    fs::last_write_time(folder / "old.gws", now - std::chrono::hours(48));
    // The oldest file but a tiny one. Dropping it frees too little, so the store has to go on to
    // old.gws; that it goes at all shows that age counts and not size.
    writeFile(folder / "older_but_small.gws", std::string(100, 'x'));
    fs::last_write_time(folder / "older_but_small.gws", now - std::chrono::hours(72));
    writeFile(folder / "recent.gws", std::string(1000, 'x'));
    writeFile(folder / "unrelated.txt", std::string(70000, 'x'));

    const uint64_t bound = 512 * 1024;  // the new entries take about a quarter of it
    const Picture pic = draw(pref.path(), "test/drawing", 320, 180, {0, true, bound});
    EXPECT_FALSE(fs::exists(folder / "old.gws"));
    EXPECT_FALSE(fs::exists(folder / "older_but_small.gws"));
    EXPECT_TRUE(fs::exists(folder / "recent.gws"));
    EXPECT_TRUE(fs::exists(folder / "unrelated.txt")) << "only cache entries are the store's to drop";
    uint64_t total = 0;
    for (const fs::path& e : entries(pref.path())) total += fs::file_size(e);
    EXPECT_LE(total, bound);
    // Rules out a store that meets its bound by dropping more than it needs to.
    EXPECT_EQ(entries(pref.path()).size(), pic.stats.spriteRasters + 1) << "every new entry kept, and recent.gws";
}

TEST(SvgSize, DeclaredSizeAsTheRasteriserReadsIt) {
    struct Case {
        const char* svg;
        bool declared;
        int w, h;
    };
    // The accepted cases cover either quote mark, spaces around the equals sign, any attribute
    // order, a commented-out tag that is skipped, and 12.2px rounded up to 13. Other units,
    // percentages, a missing, repeated or negative size, a longer element name and an unclosed tag
    // must all give false, not a guess.
    const Case cases[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="70" height="50"></svg>)", true, 70, 50},
        {R"(<?xml version="1.0"?><!-- <svg width="1" height="1"> --><svg width='12.2px' height = "8"/>)", true, 13, 8},
        {R"(<!DOCTYPE svg><svg
              viewBox="0 0 10 10" height="30" width="40">)", true, 40, 30},
        {R"(<svg width="10mm" height="10mm"></svg>)", false, 0, 0},
        {R"(<svg width="100%" height="100%"></svg>)", false, 0, 0},
        {R"(<svg viewBox="0 0 10 10"></svg>)", false, 0, 0},
        {R"(<svg width="10" width="20" height="10"></svg>)", false, 0, 0},
        {R"(<svg width="-4" height="10"></svg>)", false, 0, 0},
        {R"(<svgx width="4" height="10"></svgx>)", false, 0, 0},
        {R"(<svg width="4" height="10)", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.svg);
        const std::string text = c.svg;
        int w = 0, h = 0;
        EXPECT_EQ(gw::detail::svgDeclaredSize({text.begin(), text.end()}, w, h), c.declared);
        if (c.declared) {
            EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.w, c.h));
        }
    }
}

TEST(SvgSize, EveryGameSpriteDeclaresTheSizeItRasterisesAt) {
    int checked = 0;
    for (const auto& e : fs::recursive_directory_iterator(fs::path(GW_TEST_DATA_DIR) / "sprites")) {
        if (e.path().extension() != ".svg") continue;
        SCOPED_TRACE(e.path().string());
        const std::string text = readFile(e.path());
        const std::vector<uint8_t> bytes(text.begin(), text.end());
        int dw = 0, dh = 0, rw = 0, rh = 0;
        ASSERT_TRUE(gw::detail::svgDecodedSize(bytes, rw, rh));
        // The declared size may be absent, but where it is read it must equal the decoded one.
        if (gw::detail::svgDeclaredSize(bytes, dw, dh)) {
            EXPECT_EQ(std::make_pair(dw, dh), std::make_pair(rw, rh));
        }
        ++checked;
    }
    // Guards against a wrong or empty folder, where the loop would check nothing and the test
    // would still pass.
    EXPECT_GT(checked, 100);
}

}  // namespace
