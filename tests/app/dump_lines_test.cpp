// --dump-every / --dump-at: the dumps of several frames of one run, one JSON line each, equal
// to the dumps of separate runs that stop at those frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

// Every game run here is a child process, so a test learns only from its exit status and the files
// it leaves in this fixture's own folder.
class DumpLines : public ::testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() / ("gw-lines-" + std::to_string(std::random_device{}()));
    void SetUp() override { fs::create_directories(dir / "prefs"); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // Gives the exit status, or -1 if the game was killed by a signal. The shell reads args as
    // written, so a path in it needs its own quotes.
    int run(const std::string& args) {
        const std::string cmd = "GATEWARDEN_PREF_DIR='" + (dir / "prefs").string() + "' " + GW_RUNNER +
                                " --scene Example_Scene --headless --dt 0.02 --input '" + GW_TEST_DATA_DIR +
                                "/../tests/scripts/example_scene_towers.jsonl' " + args + " > /dev/null 2>&1";
        const int raw = std::system(cmd.c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    // Each line must be complete JSON by itself: a blank or cut line makes parse throw. A file
    // that was not written gives an empty list.
    std::vector<nlohmann::json> lines(const fs::path& p) {
        std::vector<nlohmann::json> out;
        std::ifstream in(p);
        for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l));
        return out;
    }
    nlohmann::json single(uint64_t frame) {
        const fs::path p = dir / ("at-" + std::to_string(frame) + ".json");
        EXPECT_EQ(run("--frames " + std::to_string(frame) + " --dump '" + p.string() + "'"), 0);
        std::ifstream in(p);
        return nlohmann::json::parse(in);
    }
};

TEST_F(DumpLines, EachLineIsTheDumpOfARunStoppedThere) {
    const fs::path at = dir / "at.jsonl";
    // The frames are asked for out of order but expected back in ascending order, and the run goes
    // on to 300, past the last dump.
    ASSERT_EQ(run("--frames 300 --dump-at 250,40,120 '" + at.string() + "'"), 0);
    const auto got = lines(at);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], single(40));
    EXPECT_EQ(got[1], single(120));
    EXPECT_EQ(got[2], single(250));
}

TEST_F(DumpLines, EveryNthFrameAndBadOptions) {
    const fs::path every = dir / "every.jsonl";
    // Ten frames hold two multiples of 4. Frame 12 is never reached, and the last frame gets no
    // line of its own.
    ASSERT_EQ(run("--frames 10 --dump-every 4 '" + every.string() + "'"), 0);
    const auto got = lines(every);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]["frame"], 4);
    EXPECT_EQ(got[1]["frame"], 8);
    for (const char* bad : {"--dump-every 0 x.jsonl", "--dump-every 3", "--dump-at 5,,7 x.jsonl", "--dump-at 0 x.jsonl",
                            "--dump-every 2 a.jsonl --dump-at 3 b.jsonl"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(run(bad), 64);
    }
}

}  // namespace
