// The level's HUD played through the runner: sounds counted in the dump, pause, 2x speed, the
// early call of the next wave, the cards and the stored sound settings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/runner.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class HudRun : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }

    /// Runs the runner on `scene` with the script's lines (JSON objects) and returns the dump.
    json run(const std::string& scene, int frames, const std::vector<json>& lines, const std::string& extra = "") {
        const fs::path script = dir / ("in" + std::to_string(++runs) + ".jsonl");
        std::ofstream(script) << [&] {
            std::string s;
            for (const json& l : lines) s += l.dump() + "\n";
            return s;
        }();
        return runFile(scene, frames, script.string(), extra);
    }
    json runFile(const std::string& scene, int frames, const std::string& script, const std::string& extra = "") {
        const fs::path dump = dir / ("out" + std::to_string(++runs) + ".json");
        const std::string cmd = "GATEWARDEN_PREF_DIR=\"" + dir.string() + "\" \"" + std::string(GW_RUNNER) +
                                "\" --scene " + scene + " --headless --dt 0.02 --seed 1 --frames " +
                                std::to_string(frames) + " --data \"" + GW_TEST_DATA_DIR + "\" --input \"" + script +
                                "\" --dump \"" + dump.string() + "\" " + extra;
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream in(dump, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return json::parse(s.str());
    }
    static std::vector<json> scriptLines(const std::string& file) {
        std::vector<json> out;
        std::ifstream in(std::string(GW_TEST_DATA_DIR) + "/../tests/scripts/" + file);
        for (std::string l; std::getline(in, l);)
            if (!l.empty() && l[0] != '#') out.push_back(json::parse(l));
        return out;
    }
    static json key(int frame, const char* k, const char* action) {
        return {{"frame", frame}, {"key", k}, {"action", action}};
    }
    static json pointer(int frame, const char* what, double x, double y) {
        return {{"frame", frame}, {"pointer", what}, {"world", {x, y}}};
    }

    const fs::path dir = fs::temp_directory_path() / ("gw-hud-run-" + std::to_string(::getpid()));
    int runs = 0;
};

int count(const json& dump, const char* sound) { return dump["sounds"].value(sound, 0); }

/// The game's objects (the HUD's own, and the passing coin texts, left out).
json game(const json& dump) {
    json out = json::array();
    for (const json& o : dump["objects"]) {
        const std::string p = o["path"];
        if (p.rfind("LevelHUD", 0) != 0 && p.rfind("CoinText", 0) != 0) out.push_back(o);
    }
    return out;
}

TEST_F(HudRun, ATowerRunCountsItsSounds) {
    const json end =
        runFile("Example_Scene", 5500, std::string(GW_TEST_DATA_DIR) + "/../tests/scripts/example_scene_towers.jsonl");
    // Three towers built and finished, three upgrades, five waves, the level won.
    EXPECT_EQ(count(end, "build_started"), 3);
    EXPECT_EQ(count(end, "tower_finished"), 3);
    EXPECT_EQ(count(end, "upgrade_bought"), 3);
    EXPECT_EQ(count(end, "wave_horn"), 5);
    EXPECT_EQ(count(end, "victory"), 1);
    EXPECT_EQ(count(end, "defeat"), 0);
    // Every kill paid: a coin for each death; the deaths are the enemies not lost to the gate.
    const int lost = 20 - std::stoi(support::textAt(end, "HUD/Life"));
    EXPECT_EQ(count(end, "life_lost"), lost);
    EXPECT_EQ(count(end, "enemy_death"), 46 - lost);
    EXPECT_EQ(count(end, "coin"), count(end, "enemy_death"));
    EXPECT_GT(count(end, "arrow_shot"), 5);
    EXPECT_GT(count(end, "bolt_cast"), 20);
    EXPECT_GT(count(end, "hit"), 10);
}

TEST_F(HudRun, SellingATowerSoundsOnceAndTheUpgradeSoundStaysSilent) {
    // The archer tower of the tower run built, then opened and sold with its "sell" button.
    std::vector<json> lines;
    for (const json& l : scriptLines("example_scene_towers.jsonl"))
        if (l["frame"].get<int>() <= 260) lines.push_back(l);
    for (json l : {pointer(500, "move", 4.9, -0.55), pointer(502, "down", 4.9, -0.55), pointer(505, "up", 4.9, -0.55),
                   pointer(510, "move", 4.9, -1.7), pointer(512, "down", 4.9, -1.7), pointer(515, "up", 4.9, -1.7)})
        lines.push_back(l);
    const json d = run("Example_Scene", 520, lines);
    EXPECT_FALSE(support::objectAt(d, "AT0"));
    EXPECT_EQ(count(d, "sell"), 1);
    EXPECT_EQ(count(d, "upgrade_bought"), 0);
    EXPECT_EQ(count(d, "tower_finished"), 2);
}

TEST_F(HudRun, PauseFreezesTheGameForAHundredFramesThenItGoesOnAsWithout) {
    // The same tower run twice: once plain, once paused with P from frame 400 to frame 500
    // (its later lines shifted by the 100 paused frames).
    const std::vector<json> plain = scriptLines("example_scene_towers.jsonl");
    std::vector<json> paused;
    for (json l : plain) {
        if (l["frame"].get<int>() >= 400) l["frame"] = l["frame"].get<int>() + 100;
        paused.push_back(l);
    }
    for (json l : {key(400, "P", "down"), key(401, "P", "up"), key(500, "P", "down"), key(501, "P", "up")})
        paused.push_back(l);

    const json early = run("Example_Scene", 401, paused), late = run("Example_Scene", 499, paused);
    EXPECT_EQ((*support::componentOf(late, "LevelHUD/PauseMenu", "Canvas"))["enabled"], true);
    EXPECT_EQ(early["time"], late["time"]);
    EXPECT_EQ(game(early), game(late));  // positions, timers, bars, labels: nothing moved

    const json a = run("Example_Scene", 1700, plain), b = run("Example_Scene", 1800, paused);
    EXPECT_EQ((*support::componentOf(b, "LevelHUD/PauseMenu", "Canvas"))["enabled"], false);
    EXPECT_EQ(a["time"], b["time"]);
    EXPECT_EQ(game(a), game(b));
    EXPECT_EQ(a["sounds"], b["sounds"]);
}

TEST_F(HudRun, TheHudPauseButtonPausesInTheFrameItIsPressedAsPDoes) {
    // Paused by a click on the HUD's pause button (released in frame 901, enemies on the road),
    // resumed with P in frame 1001: 100 paused frames, so the run equals the plain one 100
    // frames earlier.
    const std::vector<json> plain = scriptLines("example_scene_towers.jsonl");
    std::vector<json> paused;
    for (json l : plain) {
        if (l["frame"].get<int>() >= 900) l["frame"] = l["frame"].get<int>() + 100;
        paused.push_back(l);
    }
    for (json l : {pointer(899, "move", 8.95, 4.85), pointer(900, "down", 8.95, 4.85), pointer(901, "up", 8.95, 4.85),
                   pointer(902, "move", 0, 4.9), key(1001, "P", "down"), key(1002, "P", "up")})
        paused.push_back(l);
    const json a = run("Example_Scene", 1700, plain), b = run("Example_Scene", 1800, paused);
    EXPECT_EQ(a["time"], b["time"]);
    EXPECT_EQ(game(a), game(b));
}

TEST_F(HudRun, TwiceTheSpeedReachesTheSameStateInHalfTheFrames) {
    // Jump at frame 18 at 1x; F at frame 2, then Jump at frame 10 (the same game time) at 2x.
    const json slow = run("Example_Scene", 1502, {key(18, "Space", "down"), key(19, "Space", "up")});
    const json fast = run("Example_Scene", 752,
                          {key(2, "F", "down"), key(3, "F", "up"), key(10, "Space", "down"), key(11, "Space", "up")});
    EXPECT_EQ(support::textAt(fast, "LevelHUD/GameControls/Speed/caption"), "2x");
    // Speed changes in the script keep the run deterministic: the same input gives the same dump.
    EXPECT_EQ(fast, run("Example_Scene", 752,
                        {key(2, "F", "down"), key(3, "F", "up"), key(10, "Space", "down"), key(11, "Space", "up")}));
    EXPECT_NEAR(slow["time"].get<double>(), fast["time"].get<double>(), 1e-6);
    for (const char* label : {"HUD/Life", "HUD/Money", "HUD/Waves"}) EXPECT_EQ(support::textAt(slow, label), support::textAt(fast, label));
    std::map<std::string, std::vector<double>> s, f;
    for (const json& o : slow["objects"])
        if (o["tag"] == "Respawn") s[o["name"]] = o["position"].get<std::vector<double>>();
    for (const json& o : fast["objects"])
        if (o["tag"] == "Respawn") f[o["name"]] = o["position"].get<std::vector<double>>();
    ASSERT_FALSE(s.empty());
    ASSERT_EQ(s.size(), f.size());
    for (const auto& [name, p] : s) {
        ASSERT_TRUE(f.count(name)) << name;
        // Each creation waits for the frame after the previous one: a 2x frame is twice as long,
        // so the n-th enemy of a wave may trail by up to n frames of 0.04 s of walking.
        EXPECT_NEAR(std::hypot(p[0] - f[name][0], p[1] - f[name][1]), 0.0, 0.35) << name;
    }
}

TEST_F(HudRun, NextWaveStartsTheWavesThenCallsTheNextEarlyForABonus) {
    const std::string script = std::string(GW_TEST_DATA_DIR) + "/../tests/scripts/next_wave_call.jsonl";
    const json started = runFile("Example_Scene", 12, script);
    EXPECT_FALSE(support::objectAt(started, "HUD/pressSpace"));  // the same as Jump
    EXPECT_EQ(support::textAt(started, "HUD/Money"), "240");   // no bonus for the first

    const json hover = runFile("Example_Scene", 605, script);
    EXPECT_EQ(support::textAt(hover, "HUD/Waves"), "4/5");
    EXPECT_EQ((*support::objectAt(hover, "LevelHUD/NextWave/Preview"))["active"], true);
    const std::string preview = support::textAt(hover, "LevelHUD/NextWave/Preview/text");
    // The second wave: six of the first kind and two sorcerers.
    ASSERT_EQ(preview.rfind("Next wave: 6 Raiders, 2 Sorcerers\nCall it now: +", 0), 0u) << preview;
    const int shown = std::stoi(preview.substr(preview.rfind('+') + 1));

    const json called = runFile("Example_Scene", 609, script);
    EXPECT_EQ(support::textAt(called, "HUD/Waves"), "3/5");  // launched at the release, not after its 12 s
    const int bonus = std::stoi(support::textAt(called, "HUD/Money")) - std::stoi(support::textAt(hover, "HUD/Money"));
    EXPECT_EQ(bonus, shown);
    // The rule: 2 a second skipped. The second wave was due 12 s after the first went out
    // (launched at 3 s, one frame after the start at frame 10).
    const double skipped = (10 * 0.02 + 0.02 + 3.0 + 0.02 + 12.0) - 608 * 0.02;
    EXPECT_NEAR(bonus, std::floor(2.0 * skipped), 1.0);
    EXPECT_EQ(count(called, "wave_horn"), 2);

    // Unused, the timers run as specified: the second wave is still waiting at that frame.
    const json unused = run("Example_Scene", 609, {key(10, "Space", "down"), key(11, "Space", "up")});
    EXPECT_EQ(support::textAt(unused, "HUD/Waves"), "4/5");
}

TEST_F(HudRun, NextWaveStaysInsideTheLetterboxedPictureOnEveryScreenShape) {
    // Example_Scene3's first wave enters at x 10.3, beyond the picture's right edge (9.6): the button
    // stands the same 0.7 inside that edge on a 16:9 screen, a wide phone and a 4:3 window.
    for (const char* size : {"1280x720", "2340x1080", "960x720"}) {
        SCOPED_TRACE(size);
        const fs::path dump = dir / ("next-wave-" + std::string(size) + ".json");
        const std::string cmd = "GATEWARDEN_PREF_DIR=\"" + dir.string() + "\" \"" + std::string(GW_RUNNER) +
                                "\" --scene Example_Scene3 --offscreen " + size + " --dt 0.02 --seed 1 --frames 10" +
                                " --data \"" + GW_TEST_DATA_DIR + "\" --dump \"" + dump.string() + "\" >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream in(dump, std::ios::binary);
        const json d = json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
        const json* button = support::objectAt(d, "LevelHUD/NextWave");
        ASSERT_TRUE(button);
        EXPECT_EQ((*button)["activeInHierarchy"], true);
        EXPECT_NEAR((*button)["position"][0].get<double>(), 9.6 - 0.7, 1e-4);
        EXPECT_NEAR((*button)["position"][1].get<double>(), 3.5, 1e-4);
    }
}

TEST_F(HudRun, OnAPhoneTheFirstTapOnNextWaveShowsThePreviewAndTheSecondCalls) {
    // Taps: the pointer lands and presses in the same frame, with no hover before.
    const std::vector<json> first = {pointer(5, "down", -8.9, 2.4), pointer(7, "up", -8.9, 2.4)};
    const json once = run("Phone_Example_Scene", 9, first, "--platform android");
    EXPECT_TRUE(support::objectAt(once, "HUD/pressSpace"));  // not started yet
    EXPECT_EQ((*support::objectAt(once, "LevelHUD/NextWave/Preview"))["active"], true);
    EXPECT_EQ(support::textAt(once, "LevelHUD/NextWave/Preview/text"), "Next wave: 6 Raiders");

    std::vector<json> twice = first;
    twice.push_back(pointer(10, "down", -8.9, 2.4));
    twice.push_back(pointer(12, "up", -8.9, 2.4));
    const json started = run("Phone_Example_Scene", 14, twice, "--platform android");
    EXPECT_FALSE(support::objectAt(started, "HUD/pressSpace"));
}

TEST_F(HudRun, PauseMenuRestartsTheLevelOrLeavesForTheMenu) {
    // Money spent on a tower, then P and Restart: the level starts afresh, unpaused.
    std::vector<json> lines = {pointer(5, "move", 1.3, 0.3),
                               pointer(7, "down", 1.3, 0.3),
                               pointer(10, "up", 1.3, 0.3),
                               pointer(15, "move", 2.18, 0.65),
                               pointer(17, "down", 2.18, 0.65),
                               pointer(20, "up", 2.18, 0.65),
                               key(40, "P", "down"),
                               key(41, "P", "up"),
                               pointer(45, "move", 0, -0.95),
                               pointer(47, "down", 0, -0.95),
                               pointer(48, "up", 0, -0.95)};
    const json restarted = run("Example_Scene", 60, lines);
    EXPECT_EQ(restarted["scene"], "Example_Scene");
    EXPECT_EQ(support::textAt(restarted, "HUD/Money"), "240");
    EXPECT_TRUE(support::objectAt(restarted, "HUD/pressSpace"));
    EXPECT_EQ((*support::componentOf(restarted, "LevelHUD/PauseMenu", "Canvas"))["enabled"], false);

    lines.resize(lines.size() - 3);
    for (json l : {pointer(45, "move", 0, -1.85), pointer(47, "down", 0, -1.85), pointer(48, "up", 0, -1.85)})
        lines.push_back(l);
    EXPECT_EQ(run("Example_Scene", 60, lines)["scene"], "MainMenu");
}

TEST_F(HudRun, EscapeStepsBackOutOfTheSettingsThenOutOfThePause) {
    const std::vector<json> lines = {
        key(10, "P", "down"),          key(11, "P", "up"),          pointer(14, "move", 0, -0.05),
        pointer(15, "down", 0, -0.05), pointer(16, "up", 0, -0.05), key(20, "Escape", "down"),
        key(21, "Escape", "up"),       key(30, "Escape", "down"),   key(31, "Escape", "up")};
    auto canvas = [](const json& d, const char* path) { return (*support::componentOf(d, path, "Canvas"))["enabled"]; };
    const json settings = run("Example_Scene", 18, lines);
    EXPECT_EQ(canvas(settings, "LevelHUD/SettingsPanel"), true);
    EXPECT_EQ(canvas(settings, "LevelHUD/PauseMenu"), false);
    const json menu = run("Example_Scene", 25, lines);
    EXPECT_EQ(canvas(menu, "LevelHUD/SettingsPanel"), false);
    EXPECT_EQ(canvas(menu, "LevelHUD/PauseMenu"), true);
    EXPECT_EQ(menu["time"], settings["time"]);  // still paused
    const json resumed = run("Example_Scene", 35, lines);
    EXPECT_EQ(canvas(resumed, "LevelHUD/PauseMenu"), false);
    EXPECT_GT(resumed["time"].get<double>(), menu["time"].get<double>());
}

TEST_F(HudRun, ThePauseHidesTheHandOverASiteAndTheResumeBringsItBack) {
    // The pointer rests on the construction site at (1.3, 0.2): its hand stands in for the pointer.
    const std::vector<json> lines = {pointer(5, "move", 1.3, 0.3), key(10, "P", "down"), key(11, "P", "up"),
                                     key(20, "P", "down"), key(21, "P", "up")};
    const auto hand = [](const json& d) -> json {
        for (const json& o : d["objects"])
            if (o["path"] == "hand") return o["active"];
        return nullptr;
    };
    EXPECT_EQ(hand(run("Example_Scene", 8, lines)), true);
    EXPECT_EQ(hand(run("Example_Scene", 15, lines)), false);  // the system pointer is back instead
    EXPECT_EQ(hand(run("Example_Scene", 25, lines)), true);
}

TEST_F(HudRun, BuildButtonCardShowsTheTowersOwnNumbersAndRangeThenGoes) {
    // The site at (1.3, 0.2) opened, the pointer on the mage tower's build button, then off it.
    const std::vector<json> lines = {pointer(5, "move", 1.3, 0.3), pointer(7, "down", 1.3, 0.3),
                                     pointer(10, "up", 1.3, 0.3), pointer(15, "move", 2.18, 0.65),
                                     pointer(30, "move", 2.9, 1.4)};
    const json on = run("Example_Scene", 20, lines);
    ASSERT_EQ((*support::objectAt(on, "LevelHUD/Cards/Card"))["active"], true);
    EXPECT_EQ(support::textAt(on, "LevelHUD/Cards/Card/title"), "Mage tower");
    // The numbers of the mage tower's template: its zone's radius and its controller's fields.
    std::ifstream in(std::string(GW_TEST_DATA_DIR) + "/resources/MT/MT0.json");
    const json tpl = json::parse(in);
    double radius = 0;
    for (const json& ch : tpl["children"])
        if (ch["name"] == "zone") radius = ch["components"][0]["radius"];
    std::ostringstream r;
    r << radius;
    const std::string body = support::textAt(on, "LevelHUD/Cards/Card/body");
    EXPECT_NE(body.find("Price 120"), std::string::npos) << body;
    EXPECT_NE(body.find("Damage 1, 1.1 bolts/s"), std::string::npos) << body;  // Damage_ 1, s_timer 0.9
    EXPECT_NE(body.find("Range " + r.str()), std::string::npos) << body;
    const json* circle = support::objectAt(on, "LevelHUD/Cards/Range");
    EXPECT_EQ((*circle)["active"], true);
    EXPECT_NEAR((*circle)["localScale"][0].get<double>(), radius, 1e-5);  // a sprite 2 units across
    EXPECT_NEAR((*circle)["position"][0].get<double>(), 1.3, 1e-5);

    const json off = run("Example_Scene", 32, lines);
    EXPECT_EQ((*support::objectAt(off, "LevelHUD/Cards/Card"))["active"], false);
    EXPECT_EQ((*support::objectAt(off, "LevelHUD/Cards/Range"))["active"], false);
}

TEST_F(HudRun, UpgradeCardShowsTheTowerBeforeAndAfterAndGoesWithTheBoughtButton) {
    // The tower run: at frame 1520 the pointer rests on the archer tower's "Accuracy", bought at 1525.
    const std::string script = std::string(GW_TEST_DATA_DIR) + "/../tests/scripts/example_scene_towers.jsonl";
    const json on = runFile("Example_Scene", 1521, script);
    EXPECT_EQ(support::textAt(on, "LevelHUD/Cards/Card/title"), "Sure aim");
    // Damage_ of the tower now (1) and after (one more), the price, the tower's own range.
    EXPECT_EQ(support::textAt(on, "LevelHUD/Cards/Card/body"), "Price 70\nDamage 1 -> 2, surer aim\nRange 2.3");
    EXPECT_NEAR((*support::objectAt(on, "LevelHUD/Cards/Range"))["position"][0].get<double>(),
                (*support::objectAt(on, "AT0"))["position"][0].get<double>(), 1e-5);
    // The sorcerers came a moment before: their card names the level's own runes time.
    const double runes = (*support::componentOf(on, "Instance_Point", "Master_Instance"))["Sorcerer_Runes_Time"];
    EXPECT_EQ(support::textAt(on, "LevelHUD/Cards/EnemyCard/title"), "New enemy: Sorcerer");
    std::ostringstream seconds;
    seconds << runes << " s";
    EXPECT_NE(support::textAt(on, "LevelHUD/Cards/EnemyCard/body").find(seconds.str()), std::string::npos);
    const json bought = runFile("Example_Scene", 1530, script);
    EXPECT_EQ((*support::objectAt(bought, "LevelHUD/Cards/Card"))["active"], false);
    EXPECT_EQ((*support::objectAt(bought, "LevelHUD/Cards/Range"))["active"], false);
}

TEST_F(HudRun, TheFirstEnemyOfAKindBringsItsCardAndAKillShowsItsReward) {
    // The first wave (raiders only) starts about 3 s after Jump; its first enemy walks in a second later.
    const std::vector<json> jump = {key(10, "Space", "down"), key(11, "Space", "up")};
    const json first = run("Example_Scene", 240, jump);
    ASSERT_TRUE(support::objectAt(first, "Instance_Point/Enemy0"));
    EXPECT_EQ((*support::objectAt(first, "LevelHUD/Cards/EnemyCard"))["active"], true);
    EXPECT_EQ(support::textAt(first, "LevelHUD/Cards/EnemyCard/title"), "New enemy: Raider");
    const json later = run("Example_Scene", 240 + 220, jump);  // 4.4 s on: gone, and no second card for raiders
    EXPECT_EQ((*support::objectAt(later, "LevelHUD/Cards/EnemyCard"))["active"], false);

    // In the tower run a raider (reward 10, its template's moneyWhenKill) dies just before frame 1500.
    const json kill =
        runFile("Example_Scene", 1500, std::string(GW_TEST_DATA_DIR) + "/../tests/scripts/example_scene_towers.jsonl");
    std::vector<std::string> rewards;
    for (const json& o : kill["objects"])
        if (o["name"] == "CoinText") rewards.push_back(support::textAt(kill, o["path"]));
    EXPECT_EQ(rewards, std::vector<std::string>{"+10"});
}

TEST_F(HudRun, WithTheIToggleATapShowsTheCardAndBuysNothing) {
    const std::vector<json> lines = {pointer(3, "move", 7.35, 4.85), pointer(4, "down", 7.35, 4.85),
                                     pointer(5, "up", 7.35, 4.85),   pointer(6, "down", 1.3, 0.3),
                                     pointer(8, "up", 1.3, 0.3),     pointer(12, "down", 2.18, 0.65),
                                     pointer(14, "up", 2.18, 0.65)};
    const json d = run("Example_Scene", 30, lines, "--platform android");
    EXPECT_EQ(support::textAt(d, "LevelHUD/Cards/Card/title"), "Mage tower");
    EXPECT_EQ((*support::objectAt(d, "LevelHUD/Cards/Card"))["active"], true);
    EXPECT_EQ(support::textAt(d, "HUD/Money"), "240");   // not paid
    EXPECT_TRUE(support::objectAt(d, "CP/Interface/MT"));  // the interface stays open for a real tap
}

TEST_F(HudRun, SoundSettingsFromTheMenuAreStoredAtOnce) {
    // Settings (bottom right), then music down twice and mute.
    const json d = run("MainMenu", 40,
                       {pointer(3, "move", 8.1, -4.75), pointer(4, "down", 8.1, -4.75), pointer(5, "up", 8.1, -4.75),
                        pointer(8, "down", 0.25, 0.75), pointer(9, "up", 0.25, 0.75), pointer(12, "down", 0.25, 0.75),
                        pointer(13, "up", 0.25, 0.75), pointer(16, "down", 0, -0.9), pointer(17, "up", 0, -0.9)});
    EXPECT_EQ(support::textAt(d, "MenuHUD/SettingsPanel/MusicValue"), "50%");
    EXPECT_EQ(support::textAt(d, "MenuHUD/SettingsPanel/Mute/caption"), "Sound: off");
    std::ifstream in(dir / "settings.json");
    const json stored = json::parse(in);
    EXPECT_NEAR(stored["audio.musicVolume"].get<double>(), 0.5, 1e-6);
    EXPECT_EQ(stored["audio.muted"], true);
    EXPECT_EQ(d["sounds"].value("button", 0), 4);
}

}  // namespace
