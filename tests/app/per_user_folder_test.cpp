// The per-user folder as an attacker or an unlucky player leaves it, met by the real
// executable: links planted at the temporary names, pipes and devices where files should be,
// and four games winning at once on one folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/runner.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Exit status of `timeout` when the time limit ran out.
constexpr int kHung = 124;

/// Runs the game on `scene` with `pref` as its per-user folder under a time limit of 60 s; its
/// output goes to `log`. `drawn`: into a small invisible picture, so that sprites are cached.
std::string command(const std::string& scene, int frames, const fs::path& pref, const fs::path& log, bool drawn,
                    const std::string& extra = "") {
    return "GATEWARDEN_PREF_DIR=\"" + pref.string() + "\" timeout 60 \"" + GW_RUNNER + "\" --scene " + scene +
           (drawn ? " --offscreen 320x180" : " --headless") + " --dt 0.02 --seed 1 --frames " + std::to_string(frames) +
           " --data \"" + GW_TEST_DATA_DIR + "\" " + extra + " >\"" + log.string() + "\" 2>&1";
}

int run(const std::string& cmd) {
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<fs::path> cacheEntries(const fs::path& pref) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(pref / "cache" / "sprites", ec))
        if (e.path().extension() == ".gws") out.push_back(e.path());
    return out;
}

TEST(PerUserFolder, LinksPlantedAtTheTemporaryNamesLeaveTheirTargetsAlone) {
    support::TempFolder pref, outside, out;
    const std::string won = "--input \"" + support::scriptPath("example_scene_won.jsonl") + "\"";
    // A first game fills the folder: settings with a win (headless), sprite cache entries (drawn).
    ASSERT_EQ(run(command("Example_Scene", 5100, pref.path(), out.path() / "1.log", false, won)), 0);
    ASSERT_EQ(run(command("Example_Scene", 5, pref.path(), out.path() / "2.log", true)), 0);
    const std::vector<fs::path> entries = cacheEntries(pref.path());
    ASSERT_FALSE(entries.empty());
    ASSERT_TRUE(fs::exists(pref.path() / "settings.json"));

    // Links at every temporary name a write could have used, each to a file of its own outside.
    std::vector<fs::path> links = {pref.path() / "settings.json.tmp", pref.path() / "waves" / "mine.json.tmp"};
    for (const fs::path& e : entries) links.push_back(e.string() + ".tmp");
    fs::create_directories(pref.path() / "waves");
    for (size_t i = 0; i < links.size(); ++i) {
        std::ofstream(outside.path() / std::to_string(i)) << "precious " << i;
        fs::create_symlink(outside.path() / std::to_string(i), links[i]);
    }
    for (const fs::path& e : entries) fs::remove(e);  // written again by the next game
    fs::remove(pref.path() / "settings.json");        // and so is this, at the win

    ASSERT_EQ(run(command("Example_Scene", 5, pref.path(), out.path() / "3.log", true)), 0);
    ASSERT_EQ(run(command("Example_Scene", 5100, pref.path(), out.path() / "4.log", false, won)), 0);
    for (size_t i = 0; i < links.size(); ++i) {
        SCOPED_TRACE(links[i].string());
        EXPECT_EQ(support::readText(outside.path() / std::to_string(i)), "precious " + std::to_string(i));
        EXPECT_FALSE(fs::exists(fs::symlink_status(links[i]))) << "a leftover link is removed at start";
    }
    EXPECT_EQ(cacheEntries(pref.path()).size(), entries.size());
    EXPECT_EQ(json::parse(support::readText(pref.path() / "settings.json"))["Progress.Level1.Stars"], 2);
}

TEST(PerUserFolder, APipeOrADeviceInPlaceOfAFileIsReportedAndNeverWaitedFor) {
    support::TempFolder pref, out;
    ASSERT_EQ(run(command("Example_Scene", 5, pref.path(), out.path() / "fill.log", true)), 0);
    const std::vector<fs::path> entries = cacheEntries(pref.path());
    ASSERT_GE(entries.size(), 2u);
    struct Case {
        const char* what;
        fs::path file;
        bool fifo;           // else a link to /dev/zero
        const char* message;
    };
    const Case cases[] = {
        {"settings as a pipe", pref.path() / "settings.json", true, "settings.json': not a regular file"},
        {"settings as /dev/zero", pref.path() / "settings.json", false, "settings.json': not a regular file"},
        {"a cache entry as a pipe", entries[0], true, "Sprite cache entry dropped"},
        {"a cache entry as /dev/zero", entries[1], false, "Sprite cache entry dropped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(c.file);
        if (c.fifo)
            ASSERT_EQ(::mkfifo(c.file.c_str(), 0600), 0);
        else
            fs::create_symlink("/dev/zero", c.file);
        const fs::path log = out.path() / "run.log";
        const int status = run(command("Example_Scene", 5, pref.path(), log, true));
        EXPECT_NE(status, kHung) << "the game waited on " << c.file;
        EXPECT_EQ(status, 0) << support::readText(log);
        EXPECT_NE(support::readText(log).find(c.message), std::string::npos) << support::readText(log);
        std::error_code ec;
        fs::remove(c.file, ec);
    }
}

TEST(PerUserFolder, FourGamesWinningAtOnceKeepEveryWin) {
    support::TempFolder pref, out;
    struct Game {
        const char* scene;
        const char* script;
        int frames;
    } games[] = {{"Example_Scene", "example_scene_won.jsonl", 5100},
                 {"Example_Scene2", "example_scene2_won.jsonl", 6150},
                 {"Example_Scene3", "example_scene3_won.jsonl", 9300},
                 {"Example_Scene", "example_scene_won.jsonl", 5100}};
    std::string all;
    for (size_t i = 0; i < std::size(games); ++i)
        all += "(" +
               command(games[i].scene, games[i].frames, pref.path(), out.path() / (std::to_string(i) + ".log"), false,
                       "--input \"" + support::scriptPath(games[i].script) + "\"") +
               "; echo $? > \"" + (out.path() / (std::to_string(i) + ".status")).string() + "\") & ";
    ASSERT_EQ(run(all + "wait"), 0);
    for (size_t i = 0; i < std::size(games); ++i)
        EXPECT_EQ(support::readText(out.path() / (std::to_string(i) + ".status")), "0\n") << games[i].scene;
    const json saved = json::parse(support::readText(pref.path() / "settings.json"));
    EXPECT_EQ(saved["Progress.Level1.Stars"], 2);
    EXPECT_EQ(saved["Progress.Level2.Stars"], 3);
    EXPECT_EQ(saved["Progress.Level3.Stars"], 2);
    EXPECT_EQ(saved["Progress.Level2.Unlocked"], true);
    EXPECT_EQ(saved["Progress.Level3.Unlocked"], true);
}

}  // namespace
