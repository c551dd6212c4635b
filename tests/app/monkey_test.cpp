// Random play on every scene, headless through the real executable (the sanitizer one in the
// ASan build): no crash, no sanitizer finding, no stale handle, and the same seed plays the
// same game. The run stays with its scene (--stay-in-scene: a menu button or an end panel that
// leaves it brings the run back), so every frame counted is played there; the scenes that hand
// over by themselves at once are followed into the menu instead. GW_MONKEY_FRAMES sets
// the frames in the scene (make soak: one hour of game time a scene).
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/monkey.h"

namespace fs = std::filesystem;

namespace {

uint64_t framesToPlay() {
    const char* env = std::getenv("GW_MONKEY_FRAMES");
    return env ? std::strtoull(env, nullptr, 10) : 1500;  // 30 s of game time
}

// Scenes that hand over to the next one by themselves within seconds: staying there would only
// reload them, so the run follows them.
bool passesThrough(const std::string& scene) {
    return scene == "Logo" || scene == "Startup" || scene == "PlatformSelection";
}

std::vector<std::string> scenes() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(fs::path(GW_TEST_DATA_DIR) / "scenes"))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class Monkey : public ::testing::TestWithParam<std::string> {
protected:
    fs::path dir = fs::temp_directory_path() / ("gw-monkey-" + std::to_string(std::random_device{}()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    /// Plays `frames` frames in the scene with seed `seed`; returns the exit status (-1: killed).
    int play(uint32_t seed, uint64_t frames, const std::string& dumpName, std::string& output) {
        const fs::path script = dir / ("monkey-" + std::to_string(seed) + ".jsonl");
        // Longer than the frames in the scene: each time the run is brought back costs a frame elsewhere.
        std::ofstream(script) << support::monkeyScript(seed, frames + frames / 10 + 100);
        const fs::path dump = dir / dumpName, out = dir / (dumpName + ".out");
        // Each play starts from an empty per-user folder: a replay must not find the first play's
        // saved game (or its campaign progress) and take another way.
        const fs::path prefs = dir / ("prefs-" + dumpName);
        fs::create_directories(prefs);
        const std::string cmd = "GATEWARDEN_PREF_DIR='" + prefs.string() + "' " + GW_RUNNER + " --scene " +
                                GetParam() + (passesThrough(GetParam()) ? "" : " --stay-in-scene") +
                                " --headless --dt 0.02 --seed " + std::to_string(seed) + " --frames " +
                                std::to_string(frames) + " --input '" + script.string() + "' --dump '" + dump.string() +
                                "' > '" + out.string() + "' 2>&1";
        const int raw = std::system(cmd.c_str());
        output = slurp(out);
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
};

TEST_P(Monkey, RandomPlayFindsNothingAndRepeatsItself) {
    const uint64_t frames = framesToPlay();
    std::string output;
    const int status = play(7, frames, "a.json", output);
    EXPECT_EQ(status, 0) << output.substr(0, 4000);
    // "N of M frames in scene 'S', R re-entries": the whole length was played in the scene under test.
    std::string inScene = "-", played = std::to_string(frames), reentries = "-";
    if (!passesThrough(GetParam())) {
        std::smatch m;
        const std::regex stay("(\\d+) of (\\d+) frames in scene '([^']*)', (\\d+) re-entries");
        ASSERT_TRUE(std::regex_search(output, m, stay)) << output.substr(0, 4000);
        EXPECT_EQ(std::stoull(m[1]), frames);
        EXPECT_EQ(m[3], GetParam());
        inScene = m[1];
        played = m[2];
        reentries = m[4];
    }
    const std::string dump = slurp(dir / "a.json");
    ASSERT_TRUE(nlohmann::json::accept(dump));
    const auto j = nlohmann::json::parse(dump);
    size_t errors = 0;
    for (const auto& l : j["log"]) {
        const std::string& text = l.get_ref<const std::string&>();
        EXPECT_EQ(text.find("stale"), std::string::npos) << text;
        errors += text.rfind("error:", 0) == 0 ? 1 : 0;
    }
    rusage ru{};
    getrusage(RUSAGE_CHILDREN, &ru);
    std::printf(
        "monkey %s: %s frames in the scene of %s played, %s re-entries, exit %d, %zu error lines in the log, "
        "peak child memory %ld kB\n",
        GetParam().c_str(), inScene.c_str(), played.c_str(), reentries.c_str(), status, errors, ru.ru_maxrss);
    if (frames <= 5000) {  // the short form also checks that a seed replays byte for byte
        std::string again;
        ASSERT_EQ(play(7, frames, "b.json", again), 0) << again.substr(0, 4000);
        EXPECT_EQ(slurp(dir / "b.json"), dump);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, Monkey, ::testing::ValuesIn(scenes()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
