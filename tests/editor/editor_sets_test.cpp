// The wave editor's sets: names that are plain file names only, sets that load whole or not at
// all (each fault named with its file and key, on screen), counts up to three digits, and lists
// that stay inside their panel.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "editor_test_support.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "editor/Wave_Set_Panel.h"
#include "waves/wave_set.h"
#include "waves/Composed_Waves.h"
#include "level/Master_Instance.h"
#include "enemies/Enemies_Controller.h"
#include "enemies/PathFollower.h"

namespace {

namespace fs = std::filesystem;
using editor_test::WaveEditor;

// Adds to the editor fixture the panel that saves and loads sets, and a way to put files in the
// sets folder without going through Save, so tests can load content the editor itself would refuse
// to write.
class WaveSets : public WaveEditor {
protected:
    // The base must run first, since the panel is looked up in the scene it prepares. The pointer
    // belongs to that scene: a test that loads a scene again has to fetch it anew. A failed
    // assertion here keeps the test body from running.
    void SetUp() override {
        WaveEditor::SetUp();
        panel = scene.find("Editor")->getComponent<Quorlin::Wave_Set_Panel>();
        ASSERT_NE(panel, nullptr);
    }
    // Only works out the path and creates nothing, so tests can still check that the folder is
    // missing or empty.
    fs::path setsDir() { return fs::path(scene.engine().persistentDataPath()) / "waves"; }
    // The folder is made first because a stream does not create one. Binary mode keeps the text
    // byte for byte, and the temporary stream closes at the end of the statement, so a Load right
    // after it reads the whole file.
    void writeSet(const std::string& name, const std::string& text) {
        fs::create_directories(setsDir());
        std::ofstream(setsDir() / (name + ".json"), std::ios::binary) << text;
    }
    Quorlin::Wave_Set_Panel* panel = nullptr;
};

TEST_F(WaveSets, OnlyPlainFileNamesAreSavedAndLoaded) {
    // With a wave in the list, an empty list cannot be the reason for a refusal.
    add("2");
    // One character over the limit; the name of 40 at the end of the test is the longest that
    // passes.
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
    // A folder that was never made and one that is empty both mean nothing was written.
    EXPECT_FALSE(fs::exists(setsDir()) && !fs::is_empty(setsDir()));
    // From the sets folder, "../escape" would land one level up, which is why that place is looked
    // at too.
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
    // A different wave and another map are put in place before loading, so the checks below fail
    // if Load adds to the list instead of replacing it, or leaves the map as it was.
    add("1");
    scene.step();
    panel->NextMap();
    panel->Load();
    scene.step();
    EXPECT_EQ(message(), "Loaded \"two waves\" (2 waves) for Level 1.");
    EXPECT_EQ(scene.find("wavesPrefab")->transform.childCount(), 2u);
    ASSERT_NE(wave(1), nullptr);
    EXPECT_EQ(wave(0)->enemyList, std::vector<std::string>(3, "enemy3"));
    EXPECT_EQ(wave(1)->enemyList.size(), 999u);
    // Index 998 is the last of 999 entries, so the long list came back to its end.
    EXPECT_EQ(wave(1)->pathList[998], "r2");
    EXPECT_EQ(panel->map, 0);  // the set's map is chosen again
}

TEST_F(WaveSets, AFaultySetIsRefusedByNameAndNothingIsLoaded) {
    // A sound set, used below with 300 kB of spaces after it: that is still valid JSON, so only
    // its size can get it refused.
    const std::string good = R"({"format": 1, "map": "Example_Scene", "waves": [
        {"delay": 5, "enemyList": ["enemy1"], "speedList": [1.0], "lifeList": [3], "pathList": ["r1"]}]})";
    struct Case {
        const char* what;
        std::string text;
        const char* named;  // what the message must name
    } cases[] = {
        {"kind", R"({"format": 1, "map": "Example_Scene", "waves": [{"delay": 5, "enemyList": ["dragon"],
           "speedList": [1.0], "lifeList": [3], "pathList": ["r1"]}]})", "waves[0].enemyList[0]: unknown enemy kind \"dragon\""},
        {"no enemy", R"({"format": 1, "map": "Example_Scene", "waves": [{"delay": 5, "enemyList": ["StopTime"],
           "speedList": [1.0], "lifeList": [3], "pathList": ["r1"]}]})", "waves[0].enemyList[0]: unknown enemy kind \"StopTime\""},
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
    // Two enemies on r2 match none of the sets above, so anything loaded from a faulty file would
    // show in the list.
    add("2", "enemy1", "r2");
    scene.step();
    field("SetName").text = "bad";
    // A refusal leaves the list alone, so the same single wave serves as the witness for every
    // case, and each case overwrites the same file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeSet("bad", c.text);
        gw::Log::clear();
        panel->Load();
        scene.step();
        EXPECT_NE(message().find(c.named), std::string::npos) << message();
        // The kind of 102400 letters would overrun this by far. The cut must still leave the
        // file's name in the message, as the next check demands.
        EXPECT_LE(message().size(), 200u) << "cut to fit the panel";
        // The file is named within the per-user folder, never by its whole path.
        EXPECT_NE(message().find("(waves/bad.json)"), std::string::npos) << message();
        EXPECT_EQ(message().find(scene.engine().persistentDataPath()), std::string::npos) << message();
        EXPECT_TRUE(gw::Log::contains(c.named));
        // The list is as it was: the one wave added before.
        ASSERT_EQ(scene.find("wavesPrefab")->transform.childCount(), 1u);
        EXPECT_EQ(wave(0)->pathList, std::vector<std::string>(2, "r2"));
    }
    // A set that does not exist is no faulty set: it gets a message of its own, without a file
    // path.
    field("SetName").text = "nothing here";
    panel->Load();
    EXPECT_EQ(message(), "There is no wave set \"nothing here\".");
}

TEST_F(WaveSets, ASetSavedByAnEarlierVersionStillLoads) {
    // As the editor wrote sets before it offered lists: every enemy at speed 0.4 and life 20.
    writeSet("old", R"({
 "format": 1,
 "map": "Example_Scene2",
 "waves": [
  {
   "delay": 20,
   "enemyList": ["enemy1", "enemy1"],
   "lifeList": [20, 20],
   "pathList": ["r3", "r3"],
   "speedList": [0.4000000059604645, 0.4000000059604645]
  },
  {"delay": 20, "enemyList": [], "lifeList": [], "pathList": [], "speedList": []}
 ]
}
)");
    field("SetName").text = "old";
    panel->Load();
    scene.step();
    EXPECT_EQ(message(), "Loaded \"old\" (2 waves) for Level 2.");
    ASSERT_NE(wave(1), nullptr);
    // The file's 0.4000000059604645 is the float 0.4 written out as a double, so it must come back
    // as exactly 0.4f. Speed and life are taken as the file has them.
    EXPECT_EQ(wave(0)->speedList, std::vector<float>(2, 0.4f));
    EXPECT_EQ(wave(0)->lifeList, std::vector<int>(2, 20));
    EXPECT_EQ(wave(0)->pathList, std::vector<std::string>(2, "r3"));
    EXPECT_TRUE(wave(1)->enemyList.empty());
    EXPECT_EQ(panel->chosenMap(), "Example_Scene2");
}

// Whatever the editor lets the player compose, it saves only what it loads back: every kind on
// every road of every map, with counts at their bounds, round-trips exactly.
TEST_F(WaveSets, EveryCombinationTheEditorOffersSavesAndLoadsBack) {
    // Numbers the file names, so a Load can never succeed by reading the set of an earlier
    // combination.
    int sets = 0;
    for (size_t m = 0; m < panel->maps.size(); ++m) {
        // The index is set directly, but a full round of NextMap follows, so the roads offered
        // come about the way they do for a player pressing the button.
        panel->map = int(m);
        for (size_t i = 0; i < panel->maps.size(); ++i) panel->NextMap();  // once round, back to map m
        ASSERT_EQ(panel->chosenMap(), panel->maps[m]);
        for (const Quorlin::editor_choices::Kind& kind : controller->kinds())
            for (const std::string& road : controller->roads()) {
                SCOPED_TRACE(panel->maps[m] + " " + kind.id + " " + road);
                controller->Clear();
                scene.step();
                // The largest count, an empty wave and a single enemy together, so one file covers
                // both bounds.
                for (const char* count : {"999", "0", "1"}) add(count, kind.id, road);
                ASSERT_EQ(scene.find("wavesPrefab")->transform.childCount(), 3u) << message();
                // Taken from the list before saving; the same call after loading gives the set to
                // compare it with, field by field.
                const Quorlin::wave_set::Set before = panel->composed();
                field("SetName").text = "set " + std::to_string(sets++);
                panel->Save();
                ASSERT_EQ(message(), "Saved \"" + field("SetName").text + "\" (3 waves).");
                controller->Clear();
                scene.step();
                panel->NextMap();  // loading chooses the set's map again
                panel->Load();
                scene.step();
                ASSERT_EQ(message().rfind("Loaded", 0), 0u) << message();
                const Quorlin::wave_set::Set after = panel->composed();
                EXPECT_EQ(after.map, before.map);
                ASSERT_EQ(after.waves.size(), 3u);
                for (size_t w = 0; w < 3; ++w) {
                    EXPECT_EQ(after.waves[w].enemyList, before.waves[w].enemyList);
                    EXPECT_EQ(after.waves[w].speedList, before.waves[w].speedList);
                    EXPECT_EQ(after.waves[w].lifeList, before.waves[w].lifeList);
                    EXPECT_EQ(after.waves[w].pathList, before.waves[w].pathList);
                    EXPECT_EQ(after.waves[w].delay, before.waves[w].delay);
                }
            }
    }
    // Six maps, four kinds and two roads make at least 48 sets. Without this the test would pass
    // if the loops had nothing to run over.
    EXPECT_GE(sets, 6 * 4 * 2);
}

// And what it loads plays: on every map, a set of one enemy of every kind on every road, saved,
// loaded and played; each wave the level launches walks in as composed.
TEST_F(WaveSets, EveryKindOnEveryRoadOfEveryMapPlaysBack) {
    // Kept apart because the panel is replaced each time the editor is loaded again.
    const size_t maps = panel->maps.size();
    for (size_t m = 0; m < maps; ++m) {
        // Play leaves the editor for the level, so each round starts by loading the editor again
        // and fetching both components from the new scene.
        ASSERT_EQ(scene.load("WaveEditor"), "");
        scene.step();
        controller = scene.find("Editor")->getComponent<Quorlin::WavesEditorController>();
        panel = scene.find("Editor")->getComponent<Quorlin::Wave_Set_Panel>();
        for (size_t i = 0; i < m; ++i) panel->NextMap();
        const std::string map = panel->chosenMap();
        SCOPED_TRACE(map);
        std::vector<std::pair<std::string, std::string>> composed;  // (kind, road) of each wave
        for (const Quorlin::editor_choices::Kind& kind : controller->kinds())
            for (const std::string& road : controller->roads()) {
                add("1", kind.id, road);
                // Filled in the order the waves are added, so entry w describes wave w of the
                // level later on.
                composed.push_back({kind.id, road});
            }
        field("SetName").text = "every " + map;
        panel->Save();
        // The list is emptied and read back from the file, so what gets played is the loaded set
        // and not the one just composed.
        controller->Clear();
        scene.step();
        panel->Load();
        scene.step();
        ASSERT_EQ(scene.find("wavesPrefab")->transform.childCount(), composed.size()) << message();
        // Limits the check for errors at the end of the round to what Play and the level log.
        gw::Log::clear();
        panel->Play();
        scene.step(2);
        ASSERT_EQ(scene.engine().sceneName(), map);
        gw::ObjectRef holder = scene.find("ComposedWaves");
        ASSERT_TRUE(holder);
        ASSERT_TRUE(holder->getComponent<Quorlin::Composed_Waves>()->composed);
        auto* master = scene.find("Instance_Point")->getComponent<Quorlin::Master_Instance>();
        // The holder takes place 0 and wave w place w + 1, which is why createWave is given w + 1
        // below.
        std::vector<gw::ObjectRef> list{holder};
        for (gw::GameObject* w : holder->transform.children()) list.push_back(w->ref());
        ASSERT_EQ(list.size(), composed.size() + 1);
        std::set<std::string> seen;  // by name: each enemy is named with a running number
        for (size_t w = 0; w < composed.size(); ++w) {
            SCOPED_TRACE(composed[w].first + " on " + composed[w].second);
            // Launching each wave by hand avoids waiting out the delays between them.
            master->createWave(list, int(w) + 1);
            scene.advance(1.2f);
            std::vector<gw::GameObject*> fresh;
            // Enemies of earlier waves may still be walking, and other objects can carry this tag
            // too. Only an object with an enemy controller has its name recorded, and only a name
            // not met before counts as fresh.
            for (const gw::ObjectRef& o : scene.engine().findGameObjectsWithTag("Respawn"))
                if (o->getComponent<Quorlin::Enemies_Controller>() && seen.insert(o->name()).second)
                    fresh.push_back(o.get());
            ASSERT_EQ(fresh.size(), 1u);
            EXPECT_EQ(fresh[0]->getComponent<Quorlin::Enemies_Controller>()->type, composed[w].first);
            const auto& road = fresh[0]->getComponent<Quorlin::PathFollower>()->path;
            ASSERT_FALSE(road.empty());
            // A road called r2 runs from the point r20 to the point r2End.
            EXPECT_EQ(road.front()->name(), composed[w].second + "0");
            EXPECT_EQ(road.back()->name(), composed[w].second + "End");
        }
        for (const gw::LogLine& line : gw::Log::lines()) EXPECT_NE(line.level, gw::LogLevel::Error) << line.text;
    }
}

TEST_F(WaveSets, WhatCouldNotBeLoadedBackIsNotSaved) {
    // A road of the map the wave was composed for, then a map without it.
    panel->NextMap();  // Level 2: three roads
    // The wave keeps its road when the map changes, so after the next step the list holds a road
    // the chosen map lacks.
    add("3", "enemy1", "r3");
    panel->NextMap();  // Level 3: two
    field("SetName").text = "lost road";
    panel->Save();
    EXPECT_EQ(message(), "Not saved: Wave 0 walks Road 3, which Level 3 has not: choose its map again or remove the wave.");
    // Play makes the same check as Save, and its message comes without the "Not saved: " in front.
    panel->Play();
    EXPECT_EQ(message().rfind("Wave 0 walks Road 3", 0), 0u) << message();

    // More than a set file may hold: refused whole, nothing written.
    controller->Clear();
    scene.step();
    // Each wave is within the limit for one wave; only the sum, 8 x 999 = 7992 enemies, is too
    // much for a file.
    for (int i = 0; i < 8; ++i) add("999", "enemy4", "r1");
    field("SetName").text = "huge";
    panel->Save();
    EXPECT_EQ(message().rfind("Not saved: The set is too large to keep", 0), 0u) << message();
    EXPECT_FALSE(fs::exists(setsDir() / "huge.json"));
    EXPECT_FALSE(fs::exists(setsDir() / "lost road.json"));

    // No more waves than a set may hold can be added.
    controller->Clear();
    scene.step();
    // Empty waves keep the file small, so the number of waves is the only limit this reaches. The
    // add after the loop is the 101st.
    for (int i = 0; i < Quorlin::WavesEditorController::kMaxWaves; ++i) add("0");
    add("1");
    EXPECT_EQ(message(), "A set holds at most 100 waves; no wave added.");
    EXPECT_EQ(scene.find("wavesPrefab")->transform.childCount(), size_t(Quorlin::WavesEditorController::kMaxWaves));
    // The limit itself is allowed: a list of exactly 100 waves still saves.
    field("SetName").text = "full";
    panel->Save();
    EXPECT_EQ(message(), "Saved \"full\" (100 waves).");
}

TEST_F(WaveSets, APipeOrADeviceAtASetsNameIsRefusedWithoutWaiting) {
    fs::create_directories(setsDir());
    // Opening a pipe for reading waits until someone opens it for writing, and here nobody does,
    // so a plain open would hang the test.
    ASSERT_EQ(::mkfifo((setsDir() / "pipe.json").c_str(), 0600), 0);
    // The link's name looks like that of any set, yet it leads to a device whose bytes never end.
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
    // r2End sits inside another object, so the search has to go down into children to find the
    // second road.
    const gw::Json base = {{"objects", {{{"name", "r1End"}}, {{"name", "Holder"}, {"children", {{{"name", "r2End"}}}}}}}};
    // Has no objects of its own; its roads can only come from the scene it extends.
    const gw::Json phone = {{"extends", "Base"}, {"overrides", gw::Json::object()}};
    const auto read = [&](const std::string& name) -> std::optional<gw::Json> {
        if (name == "Base") return base;
        return std::nullopt;
    };
    EXPECT_EQ(Quorlin::wave_set::roadsOfScene(phone, read), (std::vector<std::string>{"r1", "r2"}));
    EXPECT_EQ(Quorlin::wave_set::roadsOfScene(base), (std::vector<std::string>{"r1", "r2"}));
    // Extends itself, and the reader hands back the same scene every time. The search must end
    // with no roads instead of following the chain for ever.
    const gw::Json loop = {{"extends", "Loop"}};
    EXPECT_TRUE(Quorlin::wave_set::roadsOfScene(loop, [&](const std::string&) { return std::optional<gw::Json>(loop); })
                    .empty());
}

TEST_F(WaveSets, ABadCountIsShownOnScreen) {
    // The smallest count with four digits, one more than the highest accepted.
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
        // A missing row is reported as a failure of its own; a bare false would let the checks for
        // hidden rows pass when the row was never made.
        ADD_FAILURE() << "no row " << row;
        return false;
    };
    ASSERT_EQ(rows().size(), 30u);
    auto row = [&](const std::string& name) {
        for (gw::ObjectRef r : rows())
            if (r->name() == name) return r;
        return gw::ObjectRef();
    };
    // Pressed while it is in view, so that the details hold a known index before the list is
    // scrolled.
    press(row("3"));
    scene.step();
    EXPECT_EQ(field("Index").text, "3");
    EXPECT_TRUE(shown("0"));
    EXPECT_TRUE(shown("12"));   // y = 2.5 - 6.0 = -3.5: inside
    EXPECT_FALSE(shown("14"));  // y = -4.5: below the panel
    EXPECT_FALSE(shown("29"));
    // Eight steps of 0.5. Row 20 then stands at -7.5, which is 3.5 below the middle of the view,
    // just where row 12 was before.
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
