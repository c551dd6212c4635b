// gatewarden: plays the game in a window, or runs it headless for tests and tools.
// The command line is a stable contract; README.md documents it.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "level/difficulty.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/json.h"
#include "platform/data_check.h"
#include "platform/loader.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/run.h"
#include "scenes/Saved_Games.h"

namespace {

using gw::app::kExitBadData;
using gw::app::kExitUsage;
// A display that cannot be opened shares the general failure status, so only the message on stderr
// tells the two apart.
constexpr int kExitNoDisplay = gw::app::kExitFailure;

// Goes to stdout for --help and to stderr after a usage error. An option added to parseArgs has to
// be described here by hand; nothing ties the two together.
const char* kUsage =
    "usage: gatewarden [options]\n"
    "  --scene NAME         start in this scene (default: build index 0 of data/build.json)\n"
    "  --platform P         android | iphone | desktop | editor (default: this build's platform)\n"
    "  --headless           no window and no drawing\n"
    "  --offscreen WxH      draw into an invisible WxH picture (for screenshots)\n"
    "  --fullscreen         open the window fullscreen (F11 toggles)\n"
    "  --frames N           stop after N frames\n"
    "  --dt S               every frame lasts S seconds of game time (deterministic runs)\n"
    "  --seed N             seed of the shared random generator (default 1)\n"
    "  --difficulty D       play at difficulty D (casual, normal, veteran: the ids of data/difficulty.json),\n"
    "                       as if chosen on the menu (kept with the progress at its next save)\n"
    "  --input FILE         scripted input, one JSON object a line\n"
    "  --dump FILE          write the scene as JSON at exit\n"
    "  --dump-every N FILE  write the scene as one JSON line every N frames\n"
    "  --dump-at F1,F2,.. FILE  write the scene as one JSON line after each listed frame\n"
    "  --stay-in-scene      go back into the first scene whenever the run leaves it or asks to quit;\n"
    "                       --frames then counts frames played in that scene\n"
    "  --data DIR           data folder to use (else GATEWARDEN_DATA, data/ beside the executable,\n"
    "                       ../share/gatewarden/data from it, or the source tree's from a build folder)\n"
    "  --check-data         load every scene and template, report every error; exit 0 when none\n"
    "  --screenshot FILE    save a PNG of the picture (at exit, or at --screenshot-frame)\n"
    "  --screenshot-frame N frame whose picture --screenshot saves\n"
    "  --version            print the version\n";

// Filled by parseArgs and read by main. An empty string means the option was not given, while
// `frames` and `dt` are optionals so that absence differs from a given number.
struct Options {
    std::string scene;
    std::optional<gw::Platform> platform;
    bool headless = false;
    bool offscreen = false;
    bool fullscreen = false;
    bool stayInScene = false;
    // Only --offscreen changes these, so a window is created with the defaults.
    int width = 1280, height = 720;
    std::optional<uint64_t> frames;
    std::optional<float> dt;
    uint32_t seed = 1;
    std::string difficulty;
    std::string input, dump, data, screenshot;
    // JSON lines at several frames of one run (--dump-every / --dump-at).
    std::string dumpLines;
    // 0 means --dump-every was not given, which is why parseArgs refuses 0 as a value.
    uint64_t dumpEvery = 0;
    std::vector<uint64_t> dumpAt;  // ascending
    // `--screenshot-frame 0` is the same as leaving the option out.
    uint64_t screenshotFrame = 0;
    bool checkData = false;
};

// True only when the whole text is one number, so "12x" and "" fail. Integers go through
// from_chars, which skips no leading space and takes no plus sign, and takes a minus only for
// signed types. After a false return `out` may still have been written: "12x" stores 12 before the
// trailing x is noticed.
template <class T>
bool parseNumber(const std::string& s, T& out) {
    if constexpr (std::is_floating_point_v<T>) {
        try {
            size_t used = 0;
            const double v = std::stod(s, &used);
            // Written as !(v >= 0.0) because NaN fails every comparison and would slip past v <
            // 0.0. The upper bound also turns away "inf", which stod accepts.
            if (used != s.size() || !(v >= 0.0) || v > 1e6) return false;
            // Narrowing can round to zero: "1e-50" passes the range test as a double but becomes
            // 0.0f, which is why --dt tests its float again.
            out = T(v);
            return true;
        } catch (const std::exception&) {
            // stod throws both for text without a number and for one out of a double's range;
            // either is just a bad argument here.
            return false;
        }
    } else {
        // A value too large for T is an error and does not wrap: 4294967296 is refused for the
        // 32-bit seed.
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size();
    }
}

// Parses the command line; returns an error text, or empty.
std::string parseArgs(int argc, char** argv, Options& o, bool& exitNow) {
    // Options apply from left to right, so a repeated one overwrites its earlier value; the frames
    // of --dump-at are the exception and add up.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the next argument and moves `i` onto it, so the loop's own ++i steps past it. The
        // text is not examined: a name that begins with a dash is taken as the value. At the end
        // of the line it returns false and leaves `out` alone.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        // Acts as soon as it is reached: a mistake earlier on the line is still reported, and
        // anything after it is not read.
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            exitNow = true;
            return {};
        } else if (a == "--version") {
            std::printf("gatewarden %s\n", gw::Engine::version());
            exitNow = true;
            return {};
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--check-data") {
            o.checkData = true;
        } else if (a == "--scene") {
            // An empty name is refused because main reads an empty `scene` as "take the first
            // build scene".
            if (!value(o.scene) || o.scene.empty()) return "--scene needs a scene name";
        } else if (a == "--platform") {
            if (!value(v)) return "--platform needs android, iphone, desktop or editor";
            o.platform = gw::parsePlatform(v);
            if (!o.platform) return "unknown platform '" + v + "' (android, iphone, desktop or editor)";
        } else if (a == "--offscreen") {
            if (!value(v)) return "--offscreen needs a size WxH";
            const auto x = v.find('x');
            // The split is at the first x: "1280x720" gives 1280 and 720, while "1280x720x2"
            // leaves "720x2" for the height and fails. The sizes are signed, so "-5x100" parses
            // and is then stopped by the minimum of 16. The range tests run only once both numbers
            // have parsed.
            if (x == std::string::npos || !parseNumber(v.substr(0, x), o.width) ||
                !parseNumber(v.substr(x + 1), o.height) || o.width < 16 || o.height < 16 || o.width > 8192 ||
                o.height > 8192)
                return "--offscreen needs a size WxH between 16x16 and 8192x8192, not '" + v + "'";
            o.offscreen = true;
        } else if (a == "--frames") {
            uint64_t n = 0;
            if (!value(v) || !parseNumber(v, n)) return "--frames needs a whole number";
            o.frames = n;
        } else if (a == "--dt") {
            float d = 0;
            if (!value(v) || !parseNumber(v, d) || d <= 0.0f) return "--dt needs a positive number of seconds";
            o.dt = d;
        } else if (a == "--difficulty") {
            // Only presence is tested here; the ids come from the data folder, so main compares
            // the name once the engine exists.
            if (!value(o.difficulty) || o.difficulty.empty()) return "--difficulty needs a difficulty (casual, normal, veteran)";
        } else if (a == "--seed") {
            if (!value(v) || !parseNumber(v, o.seed)) return "--seed needs a whole number";
        } else if (a == "--input") {
            if (!value(o.input)) return "--input needs a file";
        } else if (a == "--dump") {
            if (!value(o.dump)) return "--dump needs a file";
        } else if (a == "--dump-every") {
            uint64_t n = 0;
            if (!value(v) || !parseNumber(v, n) || n == 0) return "--dump-every needs a whole number of frames from 1";
            if (!value(o.dumpLines)) return "--dump-every needs a file after the number";
            o.dumpEvery = n;
        } else if (a == "--dump-at") {
            if (!value(v)) return "--dump-at needs frames F1,F2,... and a file";
            // The condition is <= so that an empty last item is still visited and refused. "3,10"
            // reads 3, moves to 2, reads 10, moves to 5 and ends, as the length is 4. "3," moves
            // to 2, equal to its length, and the empty piece there fails to parse.
            for (size_t start = 0; start <= v.size();) {
                size_t end = v.find(',', start);
                if (end == std::string::npos) end = v.size();
                uint64_t f = 0;
                if (!parseNumber(v.substr(start, end - start), f) || f == 0)
                    return "--dump-at needs frames from 1 separated by commas, not '" + v + "'";
                o.dumpAt.push_back(f);
                start = end + 1;
            }
            // Frames may be typed in any order and more than once; "10,3,3" becomes 3, 10. Sorting
            // must come first, since std::unique drops only neighbouring duplicates.
            std::sort(o.dumpAt.begin(), o.dumpAt.end());
            o.dumpAt.erase(std::unique(o.dumpAt.begin(), o.dumpAt.end()), o.dumpAt.end());
            if (!value(o.dumpLines)) return "--dump-at needs a file after the frames";
        } else if (a == "--data") {
            if (!value(o.data)) return "--data needs a folder";
        } else if (a == "--stay-in-scene") {
            o.stayInScene = true;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return "--screenshot needs a file";
        } else if (a == "--screenshot-frame") {
            if (!value(v) || !parseNumber(v, o.screenshotFrame)) return "--screenshot-frame needs a whole number";
        } else {
            return "unknown option '" + a + "'";
        }
    }
    // Both options store their file in `dumpLines`, so one run can serve only one of them. These
    // checks wait until the loop is over, which makes the order of the options irrelevant.
    if (o.dumpEvery && !o.dumpAt.empty()) return "--dump-every and --dump-at exclude each other";
    if (o.headless && o.offscreen) return "--headless and --offscreen exclude each other";
    // A headless run creates no renderer, so there would be no picture to save.
    if (o.headless && !o.screenshot.empty())
        return "--screenshot needs drawing: use --offscreen WxH instead of --headless";
    // An empty text means success. --help and --version return it too, with `exitNow` set to tell
    // main to stop.
    return {};
}

// The platform used when --platform is absent. Whatever is neither Android nor iPhone counts as
// desktop, including an Apple build where TARGET_OS_IPHONE is 0.
gw::Platform buildPlatform() {
#if defined(__ANDROID__)
    return gw::Platform::Android;
#elif defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE
    return gw::Platform::IPhone;
#else
    return gw::Platform::Desktop;
#endif
}

}  // namespace

// Works in a fixed order: arguments, data folder, engine, its systems, first scene, then the run.
// Each stage returns its own exit status on failure, so later stages can rely on the earlier ones
// having succeeded.
int main(int argc, char** argv) {
    Options o;
    bool exitNow = false;
    if (std::string err = parseArgs(argc, argv, o, exitNow); !err.empty()) {
        std::fprintf(stderr, "gatewarden: %s\n%s", err.c_str(), kUsage);
        return kExitUsage;
    }
    if (exitNow) return 0;

    gw::EngineConfig cfg;
    std::string dataError;
    // Failure is reported through `dataError`, not through the returned path, so the text must be
    // tested before the folder is used.
    cfg.dataDir = gw::app::findDataDir(o.data, GW_SOURCE_DATA_DIR, GW_BUILD_TREE_DIR, dataError);
    if (!dataError.empty()) {
        std::fprintf(stderr, "gatewarden: %s\n", dataError.c_str());
        return kExitBadData;
    }
    cfg.platform = o.platform.value_or(buildPlatform());
    cfg.seed = o.seed;
    // When the variable is not set, the default of EngineConfig stays in place.
    if (auto pref = gw::app::environment("GATEWARDEN_PREF_DIR")) cfg.persistentDir = *pref;

    // Comes before the engine is built, so that messages from its construction are not echoed
    // either; errors among them are collected from the log's lines below.
    if (o.checkData) gw::Log::setEchoEnabled(false);  // the check prints its own list, once
    auto engine = std::make_unique<gw::Engine>(cfg);
    engine->addSystem<gw::Physics2D>(*engine);
    auto& input = engine->addSystem<gw::Input>();

    // Returns before the difficulty, the input script and the renderer are looked at, so those
    // options have no effect on a check and no display is needed.
    if (o.checkData) {
        auto errors = gw::checkAllData(*engine);
        // Anything else reported while reading is an error of the data too: whatever is printed
        // counts, so the exit status never says "fine" under an error.
        for (const gw::LogLine& l : gw::Log::lines())
            if (l.level == gw::LogLevel::Error && std::find(errors.begin(), errors.end(), l.text) == errors.end())
                errors.push_back(l.text);
        for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
        // Printed even when nothing is wrong, as "0 errors in ..."; the exit status carries the
        // result for scripts.
        std::fprintf(stderr, "%zu error%s in %s\n", errors.size(), errors.size() == 1 ? "" : "s", cfg.dataDir.c_str());
        return errors.empty() ? 0 : kExitBadData;
    }

    // Checked only now because the valid ids are read through the engine. A wrong name is still a
    // usage error, not bad data.
    if (!o.difficulty.empty()) {
        const std::vector<std::string> ids = Quorlin::difficulty::ids(*engine);
        if (std::find(ids.begin(), ids.end(), o.difficulty) == ids.end()) {
            std::string known;
            for (const std::string& id : ids) known += (known.empty() ? "" : ", ") + id;
            std::fprintf(stderr, "gatewarden: unknown difficulty '%s' (%s)\n%s", o.difficulty.c_str(), known.c_str(),
                         kUsage);
            return kExitUsage;
        }
        // Set before the first scene is loaded, so that scene already starts with the chosen
        // difficulty.
        Quorlin::difficulty::choose(engine->settings(), o.difficulty);
    }

    // The whole script is read and parsed before anything is drawn, so a bad one ends the run
    // without a window appearing.
    if (!o.input.empty()) {
        std::ifstream in(o.input, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "gatewarden: cannot read input script '%s'\n", o.input.c_str());
            return kExitBadData;
        }
        std::stringstream ss;
        // An empty file inserts no characters and sets the stream's failbit, but str() still
        // returns an empty text for the parser to judge.
        ss << in.rdbuf();
        std::vector<gw::InputEvent> events;
        std::string err;
        if (!gw::parseInputScript(ss.str(), events, err)) {
            std::fprintf(stderr, "gatewarden: %s: %s\n", o.input.c_str(), err.c_str());
            return kExitBadData;
        }
        input.setScript(std::move(events));
    }

    // `renderer` only observes and stays null in a headless run; `drawing` owns the object until
    // the engine takes it. Moving a unique_ptr does not move what it points to, so the plain
    // pointer remains valid.
    gw::Renderer* renderer = nullptr;
    std::unique_ptr<gw::Renderer> drawing;
    if (!o.headless) {
        gw::RenderOptions ro;
        ro.mode = o.offscreen ? gw::RenderOptions::Mode::Offscreen : gw::RenderOptions::Mode::Window;
        ro.width = o.width;
        ro.height = o.height;
        // --fullscreen together with --offscreen is accepted and simply has no effect.
        ro.fullscreen = o.fullscreen && !o.offscreen;
        ro.screenshotPath = o.screenshot;
        ro.screenshotFrame = o.screenshotFrame;
        std::string err;
        auto r = gw::Renderer::create(*engine, ro, err);
        if (!r) {
            std::fprintf(stderr, "gatewarden: cannot draw: %s (use --headless or --offscreen WxH)\n", err.c_str());
            return kExitNoDisplay;
        }
        renderer = r.get();
        drawing = std::move(r);
    }
    // Only a window run opens an audio device, once the display is known to be there; other
    // runs count the sounds they would play. Added before the drawing, as the frame needs.
    engine->addSystem<gw::Audio>(*engine, !o.headless && !o.offscreen);
    // A level in play is saved at every wave launch and offered again by the main menus.
    engine->addSystem<Quorlin::Saved_Games>(*engine);
    // Added after the sound and the saved games although it was created before them. From here the
    // engine owns the renderer. Polling for events is switched on for a window run only, and it
    // can be combined with a script from --input.
    if (drawing) {
        engine->addSystem(std::move(drawing));
        if (!o.offscreen) input.setPollEvents(true);
    }

    std::string scene = o.scene;
    if (scene.empty()) {
        if (engine->buildScenes().empty()) {
            std::fprintf(stderr, "gatewarden: data/build.json lists no scene; use --scene NAME\n");
            return kExitBadData;
        }
        scene = engine->buildScenes().front();
    }
    // Returns an error text, empty on success. The systems are all added by now, so none of them
    // misses the load of the first scene.
    if (std::string err = engine->loadSceneNow(scene); !err.empty()) {
        std::fprintf(stderr, "gatewarden: scene '%s' cannot be loaded:\n%s\n", scene.c_str(), err.c_str());
        return kExitBadData;
    }

    // Without --dt a window runs on real time; headless runs use a steady 60 frames a second.
    gw::app::RunOptions run;
    // The resolved name, not `o.scene`, which is empty when the default scene was taken;
    // --stay-in-scene needs a real name to return to.
    run.scene = scene;
    run.frames = o.frames;
    run.dt = o.dt;
    // Giving --dt turns real time off even for a window, since every frame then has a fixed
    // length.
    run.realTime = !o.dt && !o.headless && !o.offscreen;
    run.stayInScene = o.stayInScene;
    run.dumpLines = o.dumpLines;
    run.dumpEvery = o.dumpEvery;
    run.dumpAt = o.dumpAt;
    run.dump = o.dump;
    run.screenshot = o.screenshot;
    run.screenshotFrame = o.screenshotFrame;
    // Built in a statement of its own because it needs *engine, and the next line moves `engine`
    // away. It is handed the engine by reference and the renderer as a plain pointer and owns
    // neither, so the engine has to outlive it.
    auto r = std::make_unique<gw::app::Run>(*engine, renderer, std::move(run));
    return gw::app::play(std::move(engine), std::move(r));
}
