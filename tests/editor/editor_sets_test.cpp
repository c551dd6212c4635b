// The wave editor's sets: names that are plain file names only, sets that load whole or not at
// all (each fault named with its file and key, on screen), counts up to three digits, and lists
// that stay inside their panel.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "editor_test_support.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "editor/Wave_Set_Panel.h"
#include "waves/wave_set.h"

namespace {

namespace fs = std::filesystem;
using editor_test::WaveEditor;

class WaveSets : public WaveEditor {
protected:
    void SetUp() override {
        WaveEditor::SetUp();
        panel = scene.find("Editor")->getComponent<Quorlin::Wave_Set_Panel>();
        ASSERT_NE(panel, nullptr);
    }
    std::string message() { return scene.find("EditorMessage")->getComponent<gw::Text>()->text; }
    fs::path setsDir() { return fs::path(scene.engine().persistentDataPath()) / "waves"; }
    void writeSet(const std::string& name, const std::string& text) {
        fs::create_directories(setsDir());
        std::ofstream(setsDir() / (name + ".json"), std::ios::binary) << text;
    }
    Quorlin::Wave_Set_Panel* panel = nullptr;
};

TEST_F(WaveSets, OnlyPlainFileNamesAreSavedAndLoaded) {
    add("2");
    const std::string tooLong(41, 'a');
    for (const std::string& bad : {std::string(), std::string("../escape"), std::string("a/b"), std::string("a\\b"),
                                   std::string(".."), std::string("x..y"), std::string("c:d"), std::string("tab\there"),
                                   std::string("bell\x07"), tooLong, std::string(".hidden")}) {
        SCOPED_TRACE(bad);
        field("SetName").text = bad;
        panel->Save();
        EXPECT_NE(message().find("name"), std::string::npos) << message();
        panel->Load();
        EXPECT_NE(message().find("name"), std::string::npos) << message();
    }
    EXPECT_FALSE(fs::exists(setsDir()) && !fs::is_empty(setsDir()));
    EXPECT_FALSE(fs::exists(fs::path(scene.engine().persistentDataPath()) / "escape.json"));
    field("SetName").text = std::string(40, 'b');
    panel->Save();
    EXPECT_TRUE(fs::exists(setsDir() / (std::string(40, 'b') + ".json"))) << message();
}

TEST_F(WaveSets, ASavedSetLoadsBackWhole) {
    add("3", "enemy3", "r1");
    add("999", "enemy2", "r2");
    field("SetName").text = "two waves";
    panel->Save();
    EXPECT_EQ(message(), "Saved \"two waves\" (2 waves).");

    controller->Clear();
    scene.step();
    add("1");
    scene.step();
    panel->NextMap();
    panel->Load();
    scene.step();
    EXPECT_EQ(message(), "Loaded \"two waves\" (2 waves) for Example_Scene.");
    EXPECT_EQ(scene.find("wavesPrefab")->transform.childCount(), 2u);
    ASSERT_NE(wave(1), nullptr);
    EXPECT_EQ(wave(0)->enemyList, std::vector<std::string>(3, "enemy3"));
    EXPECT_EQ(wave(1)->enemyList.size(), 999u);
    EXPECT_EQ(wave(1)->pathList[998], "r2");
    EXPECT_EQ(panel->map, 0);  // the set's map is chosen again
}

TEST_F(WaveSets, AFaultySetIsRefusedByNameAndNothingIsLoaded) {
    const std::string good = R"({"format": 1, "map": "Example_Scene", "waves": [
        {"delay": 5, "enemyList": ["enemy1"], "speedList": [1.0], "lifeList": [3], "pathList": ["r1"]}]})";
    struct Case {
        const char* what;
        std::string text;
        const char* named;  // what the message must name
    } cases[] = {
        {"kind", R"({"format": 1, "map": "Example_Scene", "waves": [{"delay": 5, "enemyList": ["dragon"],
           "speedList": [1.0], "lifeList": [3], "pathList": ["r1"]}]})", "waves[0].enemyList[0]: unknown enemy kind \"dragon\""},
        {"road", R"({"format": 1, "map": "Example_Scene", "waves": [{"delay": 5, "enemyList": ["enemy1"],
           "speedList": [1.0], "lifeList": [3], "pathList": ["r3"]}]})", "waves[0].pathList[0]: unknown road \"r3\""},
        {"speed", R"({"format": 1, "map": "Example_Scene", "waves": [{"delay": 5, "enemyList": ["enemy1"],
           "speedList": [-1], "lifeList": [3], "pathList": ["r1"]}]})", "waves[0].speedList[0]"},
        {"life", R"({"format": 1, "map": "Example_Scene", "waves": [{"delay": 5, "enemyList": ["enemy1"],
           "speedList": [1], "lifeList": [2.5], "pathList": ["r1"]}]})", "waves[0].lifeList[0]"},
        {"delay", R"({"format": 1, "map": "Example_Scene", "waves": [{"delay": "soon", "enemyList": [],
           "speedList": [], "lifeList": [], "pathList": []}]})", "waves[0].delay"},
        {"lengths", R"({"format": 1, "map": "Example_Scene", "waves": [{"delay": 1, "enemyList": ["enemy1", "enemy1"],
           "speedList": [1, 1], "lifeList": [3], "pathList": ["r1", "r1"]}]})", "waves[0].lifeList"},
        {"fewer speeds", R"({"format": 1, "map": "Example_Scene", "waves": [{"delay": 1, "enemyList": ["enemy1", "enemy1"],
           "speedList": [1], "lifeList": [3, 3], "pathList": ["r1", "r1"]}]})", "waves[0].speedList: has 1 entries"},
        {"map", R"({"format": 1, "map": "Moon", "waves": []})", "unknown level \"Moon\""},
        {"json", "{\"format\": 1, \"waves\": [", "not valid JSON"},
        {"large", good + std::string(300 * 1024, ' '), "too large"},
        // "enemy1.json\0" would reach the file of enemy1 where the path is cut at the NUL.
        {"nul in a kind", R"({"format": 1, "map": "Example_Scene", "waves": [{"delay": 5, "enemyList": ["enemy1.json\u0000"],
           "speedList": [1.0], "lifeList": [3], "pathList": ["r1"]}]})", "holds a control character"},
        {"kind of 100 kB", R"({"format": 1, "map": "Example_Scene", "waves": [{"delay": 5, "enemyList": [")" +
           std::string(100 * 1024, 'k') + R"("], "speedList": [1.0], "lifeList": [3], "pathList": ["r1"]}]})",
         "unknown enemy kind \"kkk"},
    };
    add("2", "enemy1", "r2");
    scene.step();
    field("SetName").text = "bad";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeSet("bad", c.text);
        gw::Log::clear();
        panel->Load();
        scene.step();
        EXPECT_NE(message().find(c.named), std::string::npos) << message();
        EXPECT_LE(message().size(), 200u) << "cut to fit the panel";
        EXPECT_NE(message().find("bad.json"), std::string::npos) << message();  // the file is named
        EXPECT_TRUE(gw::Log::contains(c.named));
        // The list is as it was: the one wave added before.
        ASSERT_EQ(scene.find("wavesPrefab")->transform.childCount(), 1u);
        EXPECT_EQ(wave(0)->pathList, std::vector<std::string>(2, "r2"));
    }
    field("SetName").text = "nothing here";
    panel->Load();
    EXPECT_EQ(message(), "There is no wave set \"nothing here\".");
}

TEST_F(WaveSets, APipeOrADeviceAtASetsNameIsRefusedWithoutWaiting) {
    fs::create_directories(setsDir());
    ASSERT_EQ(::mkfifo((setsDir() / "pipe.json").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", setsDir() / "zero.json");
    for (const char* name : {"pipe", "zero"}) {
        SCOPED_TRACE(name);
        field("SetName").text = name;
        panel->Load();  // would wait for a writer, or read without end
        EXPECT_NE(message().find("not a regular file"), std::string::npos) << message();
        EXPECT_NE(message().find(std::string(name) + ".json"), std::string::npos) << message();
    }
}

TEST(WaveSetRoads, AMapThatExtendsAnotherHasItsRoads) {
    const gw::Json base = {{"objects", {{{"name", "r1End"}}, {{"name", "Holder"}, {"children", {{{"name", "r2End"}}}}}}}};
    const gw::Json phone = {{"extends", "Base"}, {"overrides", gw::Json::object()}};
    const auto read = [&](const std::string& name) -> std::optional<gw::Json> {
        if (name == "Base") return base;
        return std::nullopt;
    };
    EXPECT_EQ(Quorlin::wave_set::roadsOfScene(phone, read), (std::vector<std::string>{"r1", "r2"}));
    EXPECT_EQ(Quorlin::wave_set::roadsOfScene(base), (std::vector<std::string>{"r1", "r2"}));
    const gw::Json loop = {{"extends", "Loop"}};
    EXPECT_TRUE(Quorlin::wave_set::roadsOfScene(loop, [&](const std::string&) { return std::optional<gw::Json>(loop); })
                    .empty());
}

TEST_F(WaveSets, ABadCountIsShownOnScreen) {
    add("1000");
    EXPECT_EQ(wave(0), nullptr);
    EXPECT_NE(message().find("enemy count \"1000\""), std::string::npos) << message();
}

TEST_F(WaveSets, RowsOutsideThePanelAreHiddenAndComeBackWhenScrolledTo) {
    add("30");
    scene.step();
    press(scene.find("wave0"));
    scene.step(2);
    auto shown = [&](const std::string& row) {
        for (gw::ObjectRef r : rows())
            if (r->name() == row) return r->getComponent<gw::Canvas>()->enabled();
        ADD_FAILURE() << "no row " << row;
        return false;
    };
    ASSERT_EQ(rows().size(), 30u);
    auto row = [&](const std::string& name) {
        for (gw::ObjectRef r : rows())
            if (r->name() == name) return r;
        return gw::ObjectRef();
    };
    press(row("3"));
    scene.step();
    EXPECT_EQ(field("Index").text, "3");
    EXPECT_TRUE(shown("0"));
    EXPECT_TRUE(shown("12"));   // y = 2.5 - 6.0 = -3.5: inside
    EXPECT_FALSE(shown("14"));  // y = -4.5: below the panel
    EXPECT_FALSE(shown("29"));
    for (int i = 0; i < 8; ++i) controller->MoveCameraDown();  // the view moves 4 down
    scene.step();
    EXPECT_FALSE(shown("0"));  // y = 2.5 is now above the panel
    EXPECT_TRUE(shown("20"));  // y = -7.5
    // A hidden row cannot be pressed: the details keep the row pressed before.
    press(row("0"));
    scene.step();
    EXPECT_EQ(field("Index").text, "3");
}

}  // namespace
