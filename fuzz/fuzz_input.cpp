/*
 * Writes each input's payload to where a reader looks for it, or parses it in memory for a script,
 * then reports whether the reader took it. A static scratch folder holds a copy of the game data
 * and is shared by all calls, while each call that needs an engine builds its own. Because the
 * folder outlives the call, a case that overwrites a real file or fills the settings folder has to
 * undo that before it ends.
 */
#include "fuzz/fuzz_input.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/loader.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/settings.h"
#include "platform/sprite.h"

namespace fs = std::filesystem;

namespace fuzz {

namespace {

// Three steps of 0.02 make 0.06 seconds of game time for an accepted input.
constexpr float kDt = 0.02f;
constexpr int kFrames = 3;

// A private copy of the data folder, made once per process, that inputs are written into.
struct Scratch {
    fs::path root, data, prefs;
    explicit Scratch(const std::string& source) {
        // The process id keeps fuzzers running side by side out of each other's folders.
        root = fs::temp_directory_path() / ("gw-fuzz-" + std::to_string(::getpid()));
        data = root / "data";
        prefs = root / "prefs";
        std::error_code ec;
        // A leftover folder under the same process id would mix old files into the copy; the error
        // code overload keeps a failed removal from throwing.
        fs::remove_all(root, ec);
        fs::create_directories(prefs);
        fs::copy(source, data, fs::copy_options::recursive);
        fs::create_directories(data / "resources" / "fuzz");
        gw::Log::setEchoEnabled(false);
        // Release behaviour: a stale handle reached from bad data is reported, not fatal.
        gw::detail::setStalePolicy(gw::detail::StalePolicy::Quiet);
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// The temporary stream closes at the end of the statement, so the bytes are on file before a
// reader opens it. Truncation drops the tail of a longer earlier input.
void put(const fs::path& file, std::string_view bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

std::unique_ptr<gw::Engine> makeEngine(const Scratch& s) {
    gw::EngineConfig cfg;
    cfg.dataDir = s.data.string();
    cfg.persistentDir = s.prefs.string();
    auto e = std::make_unique<gw::Engine>(cfg);
    e->addSystem<gw::Physics2D>(*e);
    e->addSystem<gw::Input>();
    return e;
}

void run(gw::Engine& e) {
    for (int i = 0; i < kFrames; ++i) e.step(kDt);
}

}  // namespace

bool runInput(const std::string& dataDir, const uint8_t* data, size_t size) {
    // Built on the first call only, so the dataDir of later calls has no effect.
    static Scratch scratch(dataDir);
    if (size == 0) return false;
    bool accepted = false;
    // Count is 6, so a first byte of 8 gives 2, Animation. An empty input has to be turned away
    // before this read.
    const auto kind = Kind(data[0] % uint8_t(Kind::Count));
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    gw::Log::clear();
    switch (kind) {
        case Kind::Scene: {
            put(scratch.data / "scenes" / "fuzz.json", bytes);
            auto e = makeEngine(scratch);
            if ((accepted = e->loadSceneNow("fuzz").empty())) run(*e);
            break;
        }
        case Kind::Template: {
            put(scratch.data / "resources" / "fuzz" / "t.json", bytes);
            auto e = makeEngine(scratch);
            if ((accepted = bool(e->instantiate("fuzz/t", {1, 2, 0})))) run(*e);
            break;
        }
        case Kind::Animation: {
            put(scratch.data / "animations" / "fuzz.json", bytes);
            auto e = makeEngine(scratch);
            if ((accepted = gw::checkAnimatorController(e->assets(), "fuzz").empty())) {
                gw::ObjectRef host = e->createObject("host");
                host->addComponent<gw::SpriteRenderer>();
                host->addComponent<gw::Animator>().controller = "fuzz";
                run(*e);
            }
            break;
        }
        case Kind::Sprites: {
            const fs::path file = scratch.data / "sprites" / "sprites.json";
            // Read once, before the first overwrite below; reading it later would keep fuzz bytes
            // as the original.
            static const std::string original = [&] {
                std::ifstream in(file, std::ios::binary);
                return std::string(std::istreambuf_iterator<char>(in), {});
            }();
            put(file, bytes);
            auto e = makeEngine(scratch);
            accepted = gw::checkSpriteInfo(e->assets()).empty();
            put(file, original);  // the other kinds read the real pivots
            break;
        }
        case Kind::InputScript: {
            std::vector<gw::InputEvent> events;
            std::string error;
            if (!(accepted = gw::parseInputScript(bytes, events, error))) break;
            auto e = makeEngine(scratch);
            if (!e->loadSceneNow("MainMenu").empty()) break;
            // A frame above kFrames is lowered to it: 5000 becomes 3, while 2 stays 2.
            for (auto& ev : events) ev.frame = std::min<uint64_t>(ev.frame, kFrames);
            e->system<gw::Input>()->setScript(std::move(events));
            run(*e);
            break;
        }
        case Kind::Settings: {
            const fs::path file = scratch.prefs / "settings.json";
            put(file, bytes);
            {
                gw::Settings s(file.string());
                // Judged before the write below, so the verdict is about the input as it was read.
                accepted = s.damagedCopy().empty() && s.writable();
                s.setInt("fuzz", 1);
                (void)s.save();
            }
            // Damaged copies pile up otherwise.
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(scratch.prefs, ec)) fs::remove_all(entry.path(), ec);
            break;
        }
        case Kind::Count: break;
    }
    return accepted;
}

}  // namespace fuzz
