// Saved games through the runner: a level saved at its wave launches, the game ended, started
// again and continued from the main menu; damaged saves; a won level; kills at random moments;
// and the pause when the game loses the screen.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <spawn.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "level/saved_game.h"
#include "platform/engine.h"
#include "platform/files.h"
#include "platform/json.h"
#include "support/runner.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kData = GW_TEST_DATA_DIR;

std::string tmpScript(const support::TempFolder& dir, const std::string& name, const std::string& lines) {
    const fs::path p = dir.path() / name;
    std::ofstream(p, std::ios::binary) << lines;
    return p.string();
}

/// Runs the game with `args` in the per-user folder `pref`; returns the exit status.
int runGame(const fs::path& pref, const std::string& args) {
    const std::string cmd = "GATEWARDEN_PREF_DIR=\"" + pref.string() + "\" \"" + GW_RUNNER + "\" --headless --dt 0.02 --seed 1 --data \"" +
                            kData + "\" " + args + " >/dev/null 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<json> dumpLines(const fs::path& file) {
    std::vector<json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) out.push_back(json::parse(line));
    return out;
}

/// Starts the game in the per-user folder `pref` with `args` (and the test data), output to
/// /dev/null; returns its process id. Safe to call from several threads.
pid_t spawnGame(const fs::path& pref, const std::vector<std::string>& args) {
    std::vector<std::string> all = {GW_RUNNER, "--data", kData};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = {"GATEWARDEN_PREF_DIR=" + pref.string()};
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("GATEWARDEN_PREF_DIR=", 0) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, GW_RUNNER, &quiet, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&quiet);
    EXPECT_EQ(failed, 0) << GW_RUNNER;
    return pid;
}

fs::path saveOf(const fs::path& pref) { return pref / "saves" / "level.json"; }
json readSave(const fs::path& pref) { return json::parse(support::readText(saveOf(pref))); }

const json* component(const json& object, const std::string& type) {
    for (const json& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}
/// The objects named `name` (or, for "Enemy", every enemy) that carry a `type`, in dump order.
std::vector<const json*> named(const json& dump, const std::string& name, const std::string& type) {
    std::vector<const json*> out;
    for (const json& o : dump["objects"]) {
        const std::string n = o["name"].get<std::string>();
        if ((name == "Enemy" ? n.rfind(name, 0) == 0 : n == name) && component(o, type)) out.push_back(&o);
    }
    return out;
}
bool enabledCanvas(const json& dump, const std::string& path) {
    const json* c = support::componentOf(dump, path, "Canvas");
    return c && (*c)["enabled"].get<bool>();
}
float distance(const json& a, const json& b) {
    return std::hypot(a[0].get<float>() - b[0].get<float>(), a[1].get<float>() - b[1].get<float>());
}

// The menu's Continue button is pressed at frames 10-12; the level opens 2.5 s later.
const char* kPressContinue =
    "{\"frame\": 8, \"pointer\": \"move\", \"world\": [-7.3, 1.0]}\n"
    "{\"frame\": 10, \"pointer\": \"down\"}\n"
    "{\"frame\": 12, \"pointer\": \"up\"}\n"
    "{\"frame\": 14, \"pointer\": \"move\", \"world\": [0, 4.9]}\n";

/// The first dump line of scene `scene`.
const json* firstIn(const std::vector<json>& lines, const std::string& scene) {
    for (const json& l : lines)
        if (l["scene"] == scene) return &l;
    return nullptr;
}

std::string frameList(int from, int to) {
    std::string s;
    for (int f = from; f <= to; ++f) s += (s.empty() ? "" : ",") + std::to_string(f);
    return s;
}

class SavedGame : public ::testing::Test {
protected:
    support::TempFolder dir{"gw-save-"};
    fs::path pref = dir.path() / "pref";
};

}  // namespace

// A level with towers, upgrades, a trap and enemies on the road, saved at a launch, the game
// ended, started again and continued: the rebuilt level is the level of that launch, object by
// object; and a second resume of the same save plays byte for byte as the first.
TEST_F(SavedGame, ContinueRebuildsTheLevelOfTheLastLaunch) {
    const std::string towers = support::scriptPath("example_scene_towers.jsonl");
    // Played until some waves are out, then ended: the last launch's save is left.
    ASSERT_EQ(runGame(pref, "--scene Example_Scene --frames 2400 --input \"" + towers + "\""), 0);
    ASSERT_TRUE(fs::exists(saveOf(pref)));
    const json save = readSave(pref);
    const int launchFrame = save["frame"].get<int>();
    ASSERT_GE(save["wave"].get<int>(), 2);
    // The same run (same seed and input) dumped at that launch.
    const fs::path atLaunch = dir.path() / "launch.jsonl";
    const fs::path pref2 = dir.path() / "pref2";
    ASSERT_EQ(runGame(pref2, "--scene Example_Scene --frames " + std::to_string(launchFrame) + " --input \"" + towers +
                                 "\" --dump-at " + std::to_string(launchFrame) + " \"" + atLaunch.string() + "\""),
              0);
    const json launch = dumpLines(atLaunch).at(0);

    const std::string cont = tmpScript(dir, "continue.jsonl", kPressContinue);
    fs::copy(pref, dir.path() / "copy", fs::copy_options::recursive);
    const fs::path resumed = dir.path() / "resumed.jsonl";
    ASSERT_EQ(runGame(pref, "--scene MainMenu --frames 400 --input \"" + cont + "\" --dump-at " + frameList(120, 160) +
                                " \"" + resumed.string() + "\" --dump \"" + (dir.path() / "end1.json").string() + "\""),
              0);
    const std::vector<json> lines = dumpLines(resumed);
    const json* first = firstIn(lines, "Example_Scene");
    ASSERT_NE(first, nullptr);
    const json& level = *first;

    for (const char* label : {"HUD/Money", "HUD/Life", "HUD/Waves"}) {
        EXPECT_FALSE(support::textAt(launch, label).empty()) << label;
        EXPECT_EQ(support::textAt(level, label), support::textAt(launch, label)) << label;
    }
    const struct {
        const char* name;
        const char* type;
    } kinds[] = {{"AT0", "AT_Controller"}, {"MT0", "MT_Controller"}, {"KT0", "KT_Controller"}};
    size_t towersSeen = 0;
    for (const auto& [kind, controller] : kinds) {
        SCOPED_TRACE(kind);
        const auto before = named(launch, kind, controller), after = named(level, kind, controller);
        towersSeen += before.size();
        ASSERT_EQ(before.size(), after.size());
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_LT(distance((*before[i])["position"], (*after[i])["position"]), 1e-4f);
            for (const char* type : {"Buttons_Clicked", "AT_Controller", "MT_Controller", "KT_Controller"}) {
                const json* a = component(*before[i], type);
                const json* b = component(*after[i], type);
                ASSERT_EQ(a == nullptr, b == nullptr) << type;
                if (!a) continue;
                for (const char* f : {"buttons", "s_timer", "accuracy_mode", "Damage_", "fire", "ice", "trap", "damage",
                                      "life", "shield"})
                    if (a->contains(f)) {
                        EXPECT_EQ((*a)[f], (*b)[f]) << type << "." << f;
                    }
            }
        }
    }
    EXPECT_GE(towersSeen, 2u);
    // Enemies: the same ones, where they were (give or take the one frame they walked), with their life.
    const auto before = named(launch, "Enemy", "Enemies_Controller"), after = named(level, "Enemy", "Enemies_Controller");
    ASSERT_FALSE(before.empty());
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE((*before[i])["name"].get<std::string>());
        EXPECT_EQ((*before[i])["name"], (*after[i])["name"]);
        EXPECT_LT(distance((*before[i])["position"], (*after[i])["position"]), 0.1f);
        EXPECT_EQ((*component(*before[i], "Enemies_Controller"))["life"], (*component(*after[i], "Enemies_Controller"))["life"]);
        EXPECT_EQ((*component(*before[i], "Enemies_Controller"))["type"], (*component(*after[i], "Enemies_Controller"))["type"]);
        EXPECT_EQ((*component(*before[i], "PathFollower"))["currentPoint"], (*component(*after[i], "PathFollower"))["currentPoint"]);
    }
    // A trap laid before the launch is down again, under its tower.
    const auto trapsBefore = named(launch, "trap_", "Trap_Controller"), trapsAfter = named(level, "trap_", "Trap_Controller");
    ASSERT_EQ(trapsBefore.size(), 1u);
    ASSERT_EQ(trapsAfter.size(), 1u);
    EXPECT_EQ((*trapsAfter[0])["parent"], (*trapsBefore[0])["parent"]);
    EXPECT_LT(distance((*trapsBefore[0])["position"], (*trapsAfter[0])["position"]), 1e-4f);
    // The second resume of the same save gives the same game.
    ASSERT_EQ(runGame(dir.path() / "copy", "--scene MainMenu --frames 400 --input \"" + cont + "\" --dump \"" +
                                               (dir.path() / "end2.json").string() + "\""),
              0);
    EXPECT_EQ(support::readText(dir.path() / "end1.json"), support::readText(dir.path() / "end2.json"));
}

// A rally flag the player put on the grass comes back there on Continue, with the knights' zone on
// it: a resumed tower does not choose a road for its flag as a newly built one does.
TEST_F(SavedGame, ContinueKeepsARallyFlagWhereThePlayerPutIt) {
    // A knight tower by the bridge, its flag moved onto the grass below it, then the waves started.
    const std::string play = tmpScript(dir, "flag.jsonl",
                                       "{\"frame\": 10, \"pointer\": \"move\", \"world\": [4.9, -1.4]}\n"
                                       "{\"frame\": 12, \"pointer\": \"down\"}\n"
                                       "{\"frame\": 15, \"pointer\": \"up\"}\n"
                                       "{\"frame\": 20, \"pointer\": \"move\", \"world\": [4.9, -0.3]}\n"
                                       "{\"frame\": 22, \"pointer\": \"down\"}\n"
                                       "{\"frame\": 25, \"pointer\": \"up\"}\n"
                                       "{\"frame\": 260, \"pointer\": \"move\", \"world\": [4.9, -0.65]}\n"
                                       "{\"frame\": 262, \"pointer\": \"down\"}\n"
                                       "{\"frame\": 265, \"pointer\": \"up\"}\n"
                                       "{\"frame\": 270, \"pointer\": \"move\", \"world\": [4.9, 0.7]}\n"
                                       "{\"frame\": 272, \"pointer\": \"down\"}\n"
                                       "{\"frame\": 275, \"pointer\": \"up\"}\n"
                                       "{\"frame\": 280, \"pointer\": \"move\", \"world\": [5.4, -2.9]}\n"
                                       "{\"frame\": 282, \"pointer\": \"down\"}\n"
                                       "{\"frame\": 285, \"pointer\": \"up\"}\n"
                                       "{\"frame\": 300, \"pointer\": \"move\", \"world\": [0, -4.45]}\n"
                                       "{\"frame\": 302, \"pointer\": \"down\"}\n"
                                       "{\"frame\": 305, \"pointer\": \"up\"}\n"
                                       "{\"frame\": 310, \"pointer\": \"move\", \"world\": [0, 4.9]}\n");
    ASSERT_EQ(runGame(pref, "--scene Example_Scene --frames 900 --input \"" + play + "\""), 0);
    ASSERT_TRUE(fs::exists(saveOf(pref)));
    const int launchFrame = readSave(pref)["frame"].get<int>();
    const fs::path atLaunch = dir.path() / "launch.jsonl";
    ASSERT_EQ(runGame(dir.path() / "pref2", "--scene Example_Scene --frames " + std::to_string(launchFrame) + " --input \"" +
                                                play + "\" --dump-at " + std::to_string(launchFrame) + " \"" +
                                                atLaunch.string() + "\""),
              0);
    const json launch = dumpLines(atLaunch).at(0);
    const json* flag = support::objectAt(launch, "KT0/flag");
    ASSERT_TRUE(flag);
    EXPECT_LT(distance((*flag)["position"], json::array({5.4, -2.9})), 0.05f) << "the flag was not moved by the script";

    const fs::path resumed = dir.path() / "resumed.jsonl";
    ASSERT_EQ(runGame(pref, "--scene MainMenu --frames 200 --input \"" + tmpScript(dir, "continue.jsonl", kPressContinue) +
                                "\" --dump-at " + frameList(120, 160) + " \"" + resumed.string() + "\""),
              0);
    const std::vector<json> lines = dumpLines(resumed);
    const json* level = firstIn(lines, "Example_Scene");
    ASSERT_NE(level, nullptr);
    for (const char* child : {"KT0/flag", "KT0/TargetedZone"}) {
        const json* o = support::objectAt(*level, child);
        ASSERT_TRUE(o) << child;
        EXPECT_LT(distance((*o)["position"], (*flag)["position"]), 1e-4f) << child;
    }
}

// Losing the screen pauses the level as P does: nothing moves while away, and the pause menu is
// there on return until the player resumes.
TEST_F(SavedGame, LosingTheScreenPausesUntilResumed) {
    for (const char* away : {"focus_lost", "minimized", "background"}) {
        SCOPED_TRACE(away);
        const std::string back = std::string(away) == "focus_lost" ? "focus_gained"
                                 : std::string(away) == "minimized" ? "restored"
                                                                    : "foreground";
        const std::string script = tmpScript(dir, std::string(away) + ".jsonl",
                                             "{\"frame\": 5, \"button\": \"Jump\", \"action\": \"down\"}\n"
                                             "{\"frame\": 6, \"button\": \"Jump\", \"action\": \"up\"}\n"
                                             "{\"frame\": 1700, \"window\": \"" + std::string(away) + "\"}\n"
                                             "{\"frame\": 1800, \"window\": \"" + back + "\"}\n"
                                             "{\"frame\": 1900, \"key\": \"P\", \"action\": \"down\"}\n"
                                             "{\"frame\": 1901, \"key\": \"P\", \"action\": \"up\"}\n");
        const fs::path lines = dir.path() / (std::string(away) + ".dumps");
        ASSERT_EQ(runGame(pref, "--scene Example_Scene --frames 1920 --input \"" + script + "\" --dump-at 1699,1750,1850,1899,1920 \"" +
                                    lines.string() + "\""),
                  0);
        const std::vector<json> d = dumpLines(lines);
        ASSERT_EQ(d.size(), 5u);
        EXPECT_FALSE(enabledCanvas(d[0], "LevelHUD/PauseMenu"));
        const auto enemiesAt = [](const json& dump) {
            json out = json::array();
            for (const json& o : dump["objects"])
                if (o["name"].get<std::string>().rfind("Enemy", 0) == 0) out.push_back(o["position"]);
            return out;
        };
        ASSERT_FALSE(enemiesAt(d[1]).empty());
        for (int i : {1, 2, 3}) {
            EXPECT_TRUE(enabledCanvas(d[size_t(i)], "LevelHUD/PauseMenu")) << i;
            EXPECT_EQ(d[size_t(i)]["time"], d[1]["time"]) << i;
            EXPECT_EQ(enemiesAt(d[size_t(i)]), enemiesAt(d[1])) << i;
        }
        EXPECT_FALSE(enabledCanvas(d[4], "LevelHUD/PauseMenu"));
        EXPECT_GT(d[4]["time"].get<double>(), d[3]["time"].get<double>());
        EXPECT_NE(enemiesAt(d[4]), enemiesAt(d[3]));
    }
}

// A save that cannot be resumed is set aside whole (kept, named in the log) and the menu offers
// no Continue; the game starts as without a save.
TEST_F(SavedGame, DamagedOrForeignSavesAreSetAside) {
    // A real save to spoil.
    ASSERT_EQ(runGame(pref, "--scene Example_Scene --frames 700 --input \"" + support::scriptPath("next_wave_call.jsonl") + "\""), 0);
    const json good = readSave(pref);
    const auto with = [&](const char* key, const json& value) {
        json s = good;
        s[key] = value;
        return s.dump();
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut short", good.dump().substr(0, good.dump().size() / 2)},
        {"empty", ""},
        {"not an object", "[1, 2]"},
        {"another build", with("build", "0.0.1+elsewhere")},
        {"another format", with("format", 2)},
        {"a scene that is not there", with("scene", "Nowhere")},
        {"a scene path", with("scene", "../Example_Scene")},
        {"money as text", with("money", "240")},
        {"a wave past the last", with("wave", 99)},
        {"a broken generator state", with("random", "12 34")},
        {"an unknown difficulty", with("difficulty", "nightmare")},
        {"an enemy without a road", [&] {
             json s = good;
             s["enemies"] = json::array({{{"name", "Enemy0"}, {"type", "enemy1"}, {"position", {0, 0, 0}}}});
             return s.dump();
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path p = dir.path() / c.what;
        fs::create_directories(p / "saves");
        std::ofstream(saveOf(p), std::ios::binary) << c.bytes;
        const fs::path dump = dir.path() / "menu.json";
        ASSERT_EQ(runGame(p, "--scene MainMenu --frames 5 --dump \"" + dump.string() + "\""), 0);
        const json d = json::parse(support::readText(dump));
        EXPECT_EQ(support::objectAt(d, "Continue"), nullptr);
        EXPECT_FALSE(fs::exists(saveOf(p)));
        const fs::path aside = p / "saves" / "level.set-aside-1.json";
        ASSERT_TRUE(fs::exists(aside));
        EXPECT_EQ(support::readText(aside), c.bytes);
        bool named = false;
        for (const json& l : d["log"]) named = named || l.get<std::string>().find(aside.string()) != std::string::npos;
        EXPECT_TRUE(named);
    }
    // The good one is offered.
    const fs::path dump = dir.path() / "menu.json";
    ASSERT_EQ(runGame(pref, "--scene MainMenu --frames 5 --dump \"" + dump.string() + "\""), 0);
    const json d = json::parse(support::readText(dump));
    ASSERT_NE(support::objectAt(d, "Continue"), nullptr);
    EXPECT_EQ(support::textAt(d, "Continue/ContinueButton/detail"),
              "Level 1, wave " + std::to_string(good["wave"].get<int>()) + " of " + std::to_string(good["waves"].get<int>()));
}

// A won level leaves no save behind, and neither does a lost one.
TEST_F(SavedGame, AnEndedLevelLeavesNoSave) {
    const struct {
        const char* scene;
        const char* script;
        int frames;
    } runs[] = {{"Example_Scene", "example_scene_won.jsonl", 5100}, {"Example_Scene", "example_scene_lost.jsonl", 3400}};
    for (const auto& r : runs) {
        SCOPED_TRACE(r.script);
        const fs::path p = dir.path() / r.script;
        const fs::path lines = dir.path() / "mid.jsonl";
        ASSERT_EQ(runGame(p, std::string("--scene ") + r.scene + " --frames " + std::to_string(r.frames) + " --input \"" +
                                 support::scriptPath(r.script) + "\""),
                  0);
        EXPECT_TRUE(fs::exists(p / "saves"));  // it was saved on the way
        EXPECT_FALSE(fs::exists(saveOf(p)));
    }
}

// Killed at any moment, the per-user folder holds the old save or the new one, whole (or none
// before the first launch), and the game starts with it. The run is the won level's first three
// waves; the moments are drawn at random over the length of one such run, measured here first, so
// that the kills spread over it on any machine; the check holds for every kill, wherever it lands.
TEST_F(SavedGame, KilledAtRandomMomentsLeavesALoadableSaveOrNone) {
    const std::vector<std::string> args = {"--scene", "Example_Scene", "--headless", "--dt", "0.02", "--input",
                                           support::scriptPath("example_scene_won.jsonl"), "--frames", "2600"};
    const auto whole = std::chrono::steady_clock::now();
    int status = 0;
    waitpid(spawnGame(dir.path() / "measure", args), &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto length = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - whole);

    gw::EngineConfig cfg;
    cfg.dataDir = kData;
    cfg.persistentDir = (dir.path() / "checker").string();
    gw::Engine checker(cfg);
    // Eight folders, each killed 25 times in turn by a thread of its own.
    constexpr int kWorkers = 8, kKills = 200;
    std::vector<fs::path> prefs;
    for (int w = 0; w < kWorkers; ++w) prefs.push_back(dir.path() / ("kill" + std::to_string(w)));
    std::mutex checking;
    int withSave = 0, midWrite = 0;
    std::vector<std::string> bad;
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&, w] {
            std::mt19937 rng(uint32_t(18 + w));
            const fs::path& p = prefs[size_t(w)];
            for (int k = 0; k < kKills / kWorkers; ++k) {
                const pid_t pid = spawnGame(p, args);
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::uniform_int_distribution<int64_t>(0, length.count())(rng)));
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                const std::lock_guard<std::mutex> lock(checking);
                // A temporary file left beside the save: this kill came in the middle of a write. It
                // is taken away to count the next one, but for the first folder, whose game must also
                // start with one lying there.
                if (w != 0 && fs::is_directory(p / "saves")) {
                    bool left = false;
                    for (const fs::directory_entry& f : fs::directory_iterator(p / "saves"))
                        if (gw::isTemporaryName(f.path().filename().string())) {
                            left = true;
                            fs::remove(f.path());
                        }
                    midWrite += left ? 1 : 0;
                }
                if (!fs::exists(saveOf(p))) continue;
                ++withSave;
                std::string error;
                const std::optional<json> save = gw::parseJson(support::readText(saveOf(p)), error);
                if (!save)
                    bad.push_back(p.string() + ": " + error);
                else if (std::string why = Quorlin::saved_game::check(checker, *save); !why.empty())
                    bad.push_back(p.string() + ": " + why);
            }
        });
    for (std::thread& t : workers) t.join();
    EXPECT_TRUE(bad.empty()) << bad.front();
    // The game starts with what the kills left, and offers it.
    for (const fs::path& p : prefs) {
        const fs::path dump = dir.path() / "after.json";
        ASSERT_EQ(runGame(p, "--scene MainMenu --frames 3 --dump \"" + dump.string() + "\""), 0);
        const json d = json::parse(support::readText(dump));
        EXPECT_EQ(support::objectAt(d, "Continue") != nullptr, fs::exists(saveOf(p)));
    }
    std::printf("%d of %d kills left a save, %d in seven folders came in the middle of a write\n", withSave, kKills,
                midWrite);
}

// On a phone: the level is played to its third wave, the app goes to the background and is
// killed there; started again, the phone menu's Continue brings the level back at that wave, the
// rest of the play (a knight tower) is made, and the level is won; its save is gone.
TEST_F(SavedGame, PhoneLevelKilledInTheBackgroundIsContinuedAndWon) {
    std::vector<json> lines;
    {
        std::ifstream in(support::scriptPath("phone_from_start.jsonl"));
        for (std::string l; std::getline(in, l);)
            if (!l.empty() && l[0] != '#') lines.push_back(json::parse(l));
    }
    constexpr int kAway = 1800;  // after the third launch, before the fourth
    std::string first;
    for (const json& l : lines)
        if (l["frame"].get<int>() < kAway) first += l.dump() + "\n";
    first += json{{"frame", kAway}, {"window", "background"}}.dump() + "\n";
    const std::string script1 = tmpScript(dir, "phone1.jsonl", first);
    const pid_t pid = spawnGame(pref, {"--platform", "android", "--headless", "--dt", "0.02", "--seed", "1", "--input",
                                        script1, "--frames", "100000000"});
    // Once the third wave's save is there the game is ended from outside: it is paused in the
    // background by then or about to be, and nothing it does after writes another launch.
    json save;
    for (int tries = 0; tries < 12000; ++tries) {
        std::string error;
        if (fs::exists(saveOf(pref)))
            if (auto s = gw::parseJson(support::readText(saveOf(pref)), error); s && s->value("wave", 0) == 3) {
                save = *s;
                break;
            }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    ASSERT_EQ(save.value("wave", 0), 3) << "no save of the third wave";
    EXPECT_EQ(save["scene"], "Phone_Example_Scene");
    EXPECT_EQ(readSave(pref), save);

    // Started again: Continue on the phone menu. The rest of the play follows the relaunch as it
    // followed the launch.
    const char* tap =
        "{\"frame\": 8, \"pointer\": \"move\", \"world\": [-7.3, 1.0]}\n"
        "{\"frame\": 10, \"pointer\": \"down\"}\n"
        "{\"frame\": 13, \"pointer\": \"up\"}\n"
        "{\"frame\": 16, \"pointer\": \"move\", \"world\": [0, 4.9]}\n";
    const fs::path probe = dir.path() / "probe.jsonl";
    const fs::path probePref = dir.path() / "probe-pref";
    fs::copy(pref, probePref, fs::copy_options::recursive);
    ASSERT_EQ(runGame(probePref, "--platform android --scene MainMenuPhone --frames 200 --input \"" +
                                     tmpScript(dir, "tap.jsonl", tap) + "\" --dump-at " + frameList(100, 200) + " \"" +
                                     probe.string() + "\""),
              0);
    const std::vector<json> probeLines = dumpLines(probe);
    const json* resumed = firstIn(probeLines, "Phone_Example_Scene");
    ASSERT_NE(resumed, nullptr);
    EXPECT_EQ(support::textAt(*resumed, "HUD/Waves"), "2/5");  // the third of five is out
    EXPECT_EQ(support::textAt(*resumed, "HUD/Money"), std::to_string(save["money"].get<int>()));
    EXPECT_TRUE(support::objectAt(*resumed, "MiniKt/MiniKT0"));
    const int offset = (*resumed)["frame"].get<int>() - save["frame"].get<int>();
    std::string second = tap;
    for (json l : lines)
        if (l["frame"].get<int>() >= kAway) {
            l["frame"] = l["frame"].get<int>() + offset;
            second += l.dump() + "\n";
        }
    const fs::path end = dir.path() / "won.json";
    ASSERT_EQ(runGame(pref, "--platform android --scene MainMenuPhone --frames 4500 --input \"" +
                                tmpScript(dir, "phone2.jsonl", second) + "\" --dump \"" + end.string() + "\""),
              0);
    const json won = json::parse(support::readText(end));
    EXPECT_EQ(won["scene"], "Phone_Example_Scene");
    EXPECT_EQ((*support::componentOf(won, "Instance_Point", "Master_Instance"))["Finish"], true);
    EXPECT_EQ((*support::objectAt(won, "UI_Exit/Victory"))["active"], true);
    EXPECT_GT(std::stoi(support::textAt(won, "HUD/Life")), 0);
    EXPECT_NE(support::objectAt(won, "KT0"), nullptr);
    EXPECT_FALSE(fs::exists(saveOf(pref)));
}

// With a save to resume, starting a level afresh asks first: "Keep it" keeps the save and the
// menu, "Start afresh" drops the save and opens the level as new.
TEST_F(SavedGame, StartingAfreshAsksBeforeDroppingTheSave) {
    ASSERT_EQ(runGame(pref, "--scene Example_Scene --frames 700 --input \"" + support::scriptPath("next_wave_call.jsonl") + "\""), 0);
    ASSERT_TRUE(fs::exists(saveOf(pref)));
    const auto press = [](int frame, double x, double y) {
        return "{\"frame\": " + std::to_string(frame) + ", \"pointer\": \"move\", \"world\": [" + std::to_string(x) + ", " +
               std::to_string(y) + "]}\n{\"frame\": " + std::to_string(frame + 2) +
               ", \"pointer\": \"down\"}\n{\"frame\": " + std::to_string(frame + 4) + ", \"pointer\": \"up\"}\n";
    };
    const std::string script = tmpScript(dir, "afresh.jsonl",
                                         press(8, 0, -3.55) + press(70, 1.85, -0.8) + press(110, 0, -3.55) +
                                             press(130, -1.85, -0.8));
    const fs::path lines = dir.path() / "afresh.dumps";
    ASSERT_EQ(runGame(pref, "--scene MainMenu --frames 400 --input \"" + script + "\" --dump-at 60,100,125,400 \"" +
                                lines.string() + "\""),
              0);
    const std::vector<json> d = dumpLines(lines);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0]["scene"], "MainMenu");
    EXPECT_TRUE(enabledCanvas(d[0], "Continue/DropSave"));
    EXPECT_NE(support::textAt(d[0], "Continue/DropSave/question").find("Level 1, wave"), std::string::npos);
    EXPECT_FALSE(enabledCanvas(d[1], "Continue/DropSave"));  // kept
    EXPECT_TRUE(enabledCanvas(d[2], "Continue/DropSave"));   // asked again
    EXPECT_EQ(d[3]["scene"], "Example_Scene");
    EXPECT_EQ(support::textAt(d[3], "HUD/Waves"), "5/5");
    EXPECT_EQ(support::textAt(d[3], "HUD/Money"), "240");
    EXPECT_FALSE(fs::exists(saveOf(pref)));
}

// A level saved at one difficulty goes on at it, whatever the menu chose since: the wave launched
// again brings enemies as tough as they were in the first play.
TEST_F(SavedGame, ContinueGoesOnAtTheSavedDifficulty) {
    const std::string towers = support::scriptPath("example_scene_towers.jsonl");
    ASSERT_EQ(runGame(pref, "--scene Example_Scene --difficulty veteran --frames 2400 --input \"" + towers + "\""), 0);
    const json save = readSave(pref);
    ASSERT_EQ(save["difficulty"], "veteran");
    const int launch = save["frame"].get<int>();
    const std::string first = "Enemy" + std::to_string(save["enemiesMade"].get<int>());  // the relaunched wave's
    const fs::path original = dir.path() / "original.jsonl";
    ASSERT_EQ(runGame(dir.path() / "pref2", "--scene Example_Scene --difficulty veteran --frames " + std::to_string(launch + 60) +
                                               " --input \"" + towers + "\" --dump-at " + std::to_string(launch + 60) +
                                               " \"" + original.string() + "\""),
              0);
    const fs::path resumed = dir.path() / "resumed.jsonl";
    ASSERT_EQ(runGame(pref, "--scene MainMenu --difficulty casual --frames 300 --input \"" +
                                tmpScript(dir, "continue.jsonl", kPressContinue) + "\" --dump-at " + frameList(120, 300) +
                                " \"" + resumed.string() + "\""),
              0);
    const std::vector<json> lines = dumpLines(resumed);
    const json* start = firstIn(lines, "Example_Scene");
    ASSERT_NE(start, nullptr);
    const size_t at = size_t(start - lines.data()) + 60;
    ASSERT_LT(at, lines.size());
    const json then = dumpLines(original).at(0);
    const json* before = support::componentOf(then, "Instance_Point/" + first, "Enemies_Controller");
    const json* after = support::componentOf(lines[at], "Instance_Point/" + first, "Enemies_Controller");
    ASSERT_NE(before, nullptr);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ((*after)["life"], (*before)["life"]);
    EXPECT_EQ((*support::componentOf(lines[at], "Instance_Point/" + first, "PathFollower"))["speed"],
              (*support::componentOf(then, "Instance_Point/" + first, "PathFollower"))["speed"]);
}
