// The wave editor through the runner, as a player uses it: two waves composed in the panel with
// the pointer and the keyboard, saved under a name; a new run of the program loads them by that
// name and plays them on Example_Scene, where the composed enemies walk their roads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "tests/support/runner.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using support::componentOf;
using support::textAt;

/// Writes input lines: taps on world points, typing, Backspace.
class Script {
public:
    Script& tap(int frame, float x, float y) {
        s << "{\"frame\": " << frame << ", \"pointer\": \"move\", \"world\": [" << x << ", " << y << "]}\n"
          << "{\"frame\": " << frame + 2 << ", \"pointer\": \"down\"}\n"
          << "{\"frame\": " << frame + 4 << ", \"pointer\": \"up\"}\n";
        return *this;
    }
    Script& type(int frame, const std::string& text) {
        s << "{\"frame\": " << frame << ", \"text\": \"" << text << "\"}\n";
        return *this;
    }
    Script& erase(int frame, int times) {
        for (int i = 0; i < times; ++i)
            s << "{\"frame\": " << frame + 2 * i << ", \"key\": \"Backspace\", \"action\": \"down\"}\n"
              << "{\"frame\": " << frame + 2 * i + 1 << ", \"key\": \"Backspace\", \"action\": \"up\"}\n";
        return *this;
    }
    std::string save(const fs::path& file) const {
        std::ofstream(file) << s.str();
        return "--input \"" + file.string() + "\"";
    }

private:
    std::ostringstream s;
};

// Where the editor's controls stand (the view is not scrolled).
constexpr float kFieldX = -5.75f, kCountY = 2.3f, kKindY = 1.6f, kRoadY = 0.9f, kNameY = -2.9f;
constexpr float kAddX = -6.9f, kAddY = 0.0f, kButtonsY = -3.6f, kPlayX = -8.35f, kSaveX = -6.9f, kLoadX = -5.45f;

TEST(WaveEditorPlay, ComposedSavedLoadedInANewRunAndPlayed) {
    const fs::path dir = fs::temp_directory_path() / ("gw-editor-play-" + std::to_string(::getpid()));
    const fs::path pref = dir / "pref";
    fs::create_directories(dir);

    // First run: 3 x enemy3 (Brute) on r1, then 4 x enemy2 (Sorcerer) on r2, saved as "twowaves".
    // The kind button steps Raider, Sorcerer, Brute, Warg; the road button Road 1, Road 2.
    Script compose;
    compose.tap(10, kFieldX, kCountY).erase(20, 1).type(25, "3");
    compose.tap(30, kFieldX, kKindY).tap(40, kFieldX, kKindY);
    compose.tap(60, kAddX, kAddY);
    compose.tap(70, kFieldX, kCountY).erase(80, 1).type(85, "4");
    compose.tap(90, kFieldX, kKindY).tap(100, kFieldX, kKindY).tap(110, kFieldX, kKindY);
    compose.tap(120, kFieldX, kRoadY);
    compose.tap(145, kAddX, kAddY);
    compose.tap(160, kFieldX, kNameY).type(170, "twowaves");
    compose.tap(180, kSaveX, kButtonsY);
    const fs::path first = dir / "compose.json";
    ASSERT_EQ(support::runScene("WaveEditor", 200, first, pref, compose.save(dir / "compose.jsonl")), 0);
    const json editor = json::parse(support::readText(first));
    EXPECT_EQ(textAt(editor, "Main Camera/EditorMessage"), "Saved \"twowaves\" (2 waves).");
    const fs::path saved = pref / "waves" / "twowaves.json";
    ASSERT_TRUE(fs::exists(saved));
    const json set = json::parse(support::readText(saved));
    EXPECT_EQ(set["map"], "Example_Scene");
    ASSERT_EQ(set["waves"].size(), 2u);
    EXPECT_EQ(set["waves"][0]["enemyList"], json(std::vector<std::string>(3, "enemy3")));
    EXPECT_EQ(set["waves"][1]["pathList"], json(std::vector<std::string>(4, "r2")));

    // Second run: load by name, Play, start the waves with the plate.
    Script play;
    play.tap(10, kFieldX, kNameY).type(20, "twowaves").tap(30, kLoadX, kButtonsY).tap(40, kPlayX, kButtonsY);
    play.tap(100, 0.0f, -4.45f);
    const fs::path second = dir / "play.json";
    ASSERT_EQ(support::runScene("WaveEditor", 1500, second, pref, play.save(dir / "play.jsonl")), 0);
    const json level = json::parse(support::readText(second));
    EXPECT_EQ(level["scene"], "Example_Scene");
    EXPECT_EQ((*componentOf(level, "ComposedWaves", "Composed_Waves"))["composed"], true);
    EXPECT_EQ((*componentOf(level, "UI_Exit", "Level_Stars"))["level"], 0);  // not a campaign play
    EXPECT_EQ(textAt(level, "HUD/Waves"), "1/2");  // the list's last wave goes first, 20 s after the start

    // The composed enemies walk: four sorcerers (enemy2) on r2, away from the road's start.
    int walking = 0;
    for (const json& o : level["objects"]) {
        const json* enemy = componentOf(level, o["path"], "Enemies_Controller");
        if (!enemy) continue;
        EXPECT_EQ((*enemy)["field:type"], "enemy2") << o["path"];
        const json* follower = componentOf(level, o["path"], "PathFollower");
        ASSERT_TRUE(follower);
        EXPECT_EQ((*follower)["path"][0], "Roads/r20");
        const double dx = o["position"][0].get<double>() - (-0.8), dy = o["position"][1].get<double>() - 5.8;
        if (dx * dx + dy * dy > 1.0) ++walking;
    }
    EXPECT_EQ(walking, 4);
    EXPECT_TRUE(support::errorLines(level).empty()) << support::errorLines(level).front();
    fs::remove_all(dir);
}

// The phone's editor by touch: a wave of Brutes on Road 2 added with the large controls and
// played opens the phone's level with that wave in place of its own.
TEST(WaveEditorPlay, ThePhonesEditorComposesAndPlaysByTouch) {
    const fs::path dir = fs::temp_directory_path() / ("gw-editor-phone-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Script touch;
    touch.tap(10, -7.75f, 1.2f).tap(20, -7.75f, 1.2f);  // kind: Raider -> Sorcerer -> Brute
    touch.tap(30, -4.35f, 1.2f);                        // road: Road 1 -> Road 2
    touch.tap(40, -4.35f, 2.85f);                       // Add wave (5, the count field's own)
    touch.tap(50, -8.35f, -3.9f);                       // Play
    const fs::path dump = dir / "phone.json";
    ASSERT_EQ(support::runScene("WaveEditorPhone", 200, dump, dir / "pref",
                                "--platform android " + touch.save(dir / "phone.jsonl")),
              0);
    const json level = json::parse(support::readText(dump));
    EXPECT_EQ(level["scene"], "Phone_Example_Scene");
    EXPECT_EQ((*componentOf(level, "ComposedWaves", "Composed_Waves"))["composed"], true);
    const json* wave = componentOf(level, "ComposedWaves/wave0", "waves");
    ASSERT_TRUE(wave);
    EXPECT_EQ((*wave)["enemyList"], json(std::vector<std::string>(5, "enemy3")));
    EXPECT_EQ((*wave)["pathList"], json(std::vector<std::string>(5, "r2")));
    EXPECT_TRUE(support::errorLines(level).empty()) << support::errorLines(level).front();
    fs::remove_all(dir);
}

}  // namespace
