// Random play on every scene, headless through the real executable (the sanitizer one in the
// ASan build): no crash, no sanitizer finding, no stale handle, and the same seed plays the
// same game. GW_MONKEY_FRAMES sets the length (make soak: one hour of game time a scene).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "support/monkey.h"

namespace fs = std::filesystem;

namespace {

uint64_t framesToPlay() {
    const char* env = std::getenv("GW_MONKEY_FRAMES");
    return env ? std::strtoull(env, nullptr, 10) : 1500;  // 30 s of game time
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
    void SetUp() override { fs::create_directories(dir / "prefs"); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    /// Plays `frames` frames with seed `seed`; returns the exit status (-1: killed), fills `dump`.
    int play(uint32_t seed, uint64_t frames, const std::string& dumpName, std::string& output) {
        const fs::path script = dir / ("monkey-" + std::to_string(seed) + ".jsonl");
        std::ofstream(script) << support::monkeyScript(seed, frames);
        const fs::path dump = dir / dumpName, out = dir / (dumpName + ".out");
        const std::string cmd = "GATEWARDEN_PREF_DIR='" + (dir / "prefs").string() + "' " + GW_RUNNER + " --scene " +
                                GetParam() + " --headless --dt 0.02 --seed " + std::to_string(seed) + " --frames " +
                                std::to_string(frames) + " --input '" + script.string() + "' --dump '" +
                                dump.string() + "' > '" + out.string() + "' 2>&1";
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
    std::printf("monkey %s: %llu frames, exit %d, %zu error lines in the log, peak child memory %ld kB\n",
                GetParam().c_str(), static_cast<unsigned long long>(frames), status, errors, ru.ru_maxrss);
    if (frames <= 5000) {  // the short form also checks that a seed replays byte for byte
        std::string again;
        ASSERT_EQ(play(7, frames, "b.json", again), 0) << again.substr(0, 4000);
        EXPECT_EQ(slurp(dir / "b.json"), dump);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScene, Monkey, ::testing::ValuesIn(scenes()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace
