// What the wave editor offers and how its list is edited: kinds and roads chosen from what the
// data holds (named as the player reads them), each kind's own numbers, removing and clearing
// waves, and a message line that always says what the last action did.
#include <fstream>
#include <functional>

#include "editor_test_support.h"
#include "editor/Wave_Set_Panel.h"
#include "platform/sprite.h"

namespace {

using editor_test::WaveEditor;

/// The roads of a level scene, read from its file: the objects named R + "End".
std::vector<std::string> roadsInFile(const std::string& scene) {
    std::ifstream in(std::string(GW_TEST_DATA_DIR) + "/scenes/" + scene + ".json");
    const nlohmann::json j = nlohmann::json::parse(in);
    std::vector<std::string> out;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& objects) {
        for (const nlohmann::json& o : objects) {
            const std::string name = o.value("name", "");
            if (name.size() > 3 && name.substr(name.size() - 3) == "End") out.push_back(name.substr(0, name.size() - 3));
            if (o.contains("children")) walk(o["children"]);
        }
    };
    walk(j["objects"]);
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(WaveEditor, OnlyTheKindsAndRoadsTheDataHoldsCanBeChosen) {
    // The kinds, as their cards call them; the button steps through them and wraps.
    const std::vector<std::pair<std::string, std::string>> kinds = {
        {"enemy1", "Raider"}, {"enemy2", "Sorcerer"}, {"enemy3", "Brute"}, {"enemy4", "Warg"}};
    ASSERT_EQ(controller->kinds().size(), kinds.size());
    for (size_t i = 0; i <= kinds.size(); ++i) {
        const auto& [id, name] = kinds[i % kinds.size()];
        EXPECT_EQ(controller->chosenKind(), id);
        EXPECT_EQ(caption("KindButton"), name);
        scene.click({-5.75f, 1.6f});
    }
    // Nothing else can be chosen: not a kind that does not exist, not a template that is no enemy.
    for (const char* other : {"dragon", "StopTime", "", "../enemy1", "Raider"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(controller->chooseKind(other));
    }

    // The roads are the chosen map's own: Road 3 on the maps that have one only.
    auto* panel = scene.find("Editor")->getComponent<Quorlin::Wave_Set_Panel>();
    ASSERT_GE(panel->maps.size(), 6u);
    for (size_t m = 0; m < panel->maps.size(); ++m) {
        SCOPED_TRACE(panel->maps[m]);
        EXPECT_EQ(caption("MapButton"), "Level " + std::to_string(m + 1));
        const std::vector<std::string> roads = roadsInFile(panel->maps[m]);
        ASSERT_FALSE(roads.empty());
        EXPECT_EQ(controller->roads(), roads);
        EXPECT_FALSE(controller->chooseRoad("r9"));
        for (size_t r = 0; r < roads.size(); ++r) {
            EXPECT_EQ(controller->chosenRoad(), roads[r]);
            EXPECT_EQ(caption("RoadButton"), "Road " + roads[r].substr(1));
            scene.click({-5.75f, 0.9f});
        }
        EXPECT_EQ(controller->chosenRoad(), roads.front());  // wrapped
        // The last road stays chosen on a map that has it, else the first road is.
        ASSERT_TRUE(controller->chooseRoad(roads.back()));
        scene.click({-5.75f, -2.25f});  // the next map
        const std::vector<std::string> next = roadsInFile(panel->maps[(m + 1) % panel->maps.size()]);
        const bool has = std::find(next.begin(), next.end(), roads.back()) != next.end();
        EXPECT_EQ(controller->chosenRoad(), has ? roads.back() : next.front());
        controller->chooseRoad(next.front());
    }
}

TEST_F(WaveEditor, EachKindShowsItsOwnNumbers) {
    std::vector<float> speeds;
    for (const auto& [id, name] : std::vector<std::pair<std::string, std::string>>{
             {"enemy1", "Raider"}, {"enemy2", "Sorcerer"}, {"enemy3", "Brute"}, {"enemy4", "Warg"}}) {
        SCOPED_TRACE(id);
        controller->Clear();
        scene.step();
        add("2", id, "r2");
        scene.step();
        press(wave(0)->object());
        press(scene.find("1"));
        const editor_test::TemplateNumbers own = editor_test::templateNumbers(id);
        EXPECT_EQ(field("Name").text, name);
        EXPECT_EQ(std::stof(field("Speed").text), own.speed);
        EXPECT_EQ(field("Life").text, std::to_string(own.life));
        EXPECT_EQ(field("Path_").text, "Road 2");
        speeds.push_back(own.speed);
    }
    // The kinds differ, so one number for all would have shown here.
    EXPECT_NE(std::adjacent_find(speeds.begin(), speeds.end(), std::not_equal_to<>()), speeds.end());
}

TEST_F(WaveEditor, AChosenWaveIsRemovedAndTheListCleared) {
    add("1", "enemy1", "r1");
    add("2", "enemy2", "r2");
    add("3", "enemy3", "r1");
    scene.step();
    const gw::Vec3 remove = scene.find("RemoveButton")->transform.position();
    const gw::Vec3 clear = scene.find("ClearButton")->transform.position();

    scene.click({remove.x, remove.y});  // nothing chosen yet: nothing removed
    EXPECT_EQ(message(), "Press a wave in the list first, then Remove.");
    EXPECT_EQ(scene.find("wavesPrefab")->transform.childCount(), 3u);

    press(wave(1)->object());
    EXPECT_EQ(rows().size(), 2u);
    const auto lit = [&](int i) {
        const gw::Color c = wave(i)->gameObject().findChild("Back")->getComponent<gw::SpriteRenderer>()->color;
        return !(c.r == 1 && c.g == 1 && c.b == 1);
    };
    EXPECT_TRUE(lit(1));  // the player sees which wave Remove takes
    EXPECT_FALSE(lit(0));
    EXPECT_FALSE(lit(2));
    scene.click({remove.x, remove.y});
    scene.step();
    EXPECT_EQ(message(), "Removed wave 1; 2 waves left.");
    // The waves after it moved up and were numbered again; the rows of the removed wave are gone.
    ASSERT_EQ(scene.find("wavesPrefab")->transform.childCount(), 2u);
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(wave(0)->enemyList, std::vector<std::string>(1, "enemy1"));
    ASSERT_NE(wave(1), nullptr);
    EXPECT_EQ(wave(1)->enemyList, std::vector<std::string>(3, "enemy3"));
    EXPECT_EQ(wave(1)->index, 1);
    EXPECT_NEAR(wave(1)->transform().position().y, 3.1f - 0.5f, 1e-5f);
    EXPECT_EQ(wave(2), nullptr);
    // A row of the renumbered wave shows that wave.
    press(wave(1)->object());
    press(scene.find("2"));
    EXPECT_EQ(field("WaveIndex").text, "1");
    EXPECT_EQ(field("Name").text, "Brute");

    scene.click({remove.x, remove.y});  // the chosen wave again: the list's last
    scene.step();
    EXPECT_EQ(message(), "Removed wave 1; 1 wave left.");
    scene.click({remove.x, remove.y});  // chosen wave gone: nothing more is removed
    EXPECT_EQ(scene.find("wavesPrefab")->transform.childCount(), 1u);

    scene.click({clear.x, clear.y});
    scene.step();
    EXPECT_EQ(message(), "The list is empty.");
    EXPECT_EQ(scene.find("wavesPrefab")->transform.childCount(), 0u);
    scene.click({remove.x, remove.y});
    EXPECT_EQ(message(), "There is no wave to remove.");
    add("4");
    ASSERT_NE(wave(0), nullptr);
    EXPECT_NEAR(wave(0)->transform().position().y, 3.1f, 1e-5f);  // the list starts again at the top
}

TEST_F(WaveEditor, TheNextActionThatSucceedsReplacesTheMessage) {
    // Each step: an action, and what the message line must say after it.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::string says;  // prefix
    };
    const std::vector<Step> steps = {
        {"bad count", [&] { add("abc"); }, "The enemy count \"abc\" is not a whole number"},
        {"add", [&] { add("2"); }, "Added wave 0: 2 x Raider, Road 1."},
        {"bad count again", [&] { add("1000"); }, "The enemy count \"1000\""},
        {"next kind", [&] { controller->NextKind(); }, ""},
        {"bad name", [&] { scene.find("Editor")->getComponent<Quorlin::Wave_Set_Panel>()->Save(); }, "Type a name"},
        {"press a wave", [&] { scene.step(); press(wave(0)->object()); }, ""},
        {"no set", [&] {
             field("SetName").text = "none";
             scene.find("Editor")->getComponent<Quorlin::Wave_Set_Panel>()->Load();
         }, "There is no wave set"},
        {"press a row", [&] { press(scene.find("0")); }, ""},
        {"bad count, then scroll", [&] { add("x"); controller->MoveCameraDown(); }, ""},
        {"bad count, then next map", [&] { add("x"); scene.find("Editor")->getComponent<Quorlin::Wave_Set_Panel>()->NextMap(); }, ""},
        {"bad count, then next road", [&] { add("x"); controller->NextRoad(); }, ""},
        {"bad count, then clear", [&] { add("x"); controller->ClearWaves(); }, "The list is empty."},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        if (s.says.empty())
            EXPECT_EQ(message(), "");
        else
            EXPECT_EQ(message().rfind(s.says, 0), 0u) << message();
    }
}

}  // namespace
