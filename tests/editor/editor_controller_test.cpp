/*
 * Puts the wave editor's controller through its scene and checks how waves are added, stacked,
 * refilled and scrolled. A wave is made from the count field, the chosen kind and the chosen road,
 * and holds four parallel lists with one entry per enemy. It lands half a unit below the wave
 * before it, and the object wavesY marks the height the next one will take, so reading it shows
 * whether an add used up a place. The last test takes the scene's anchor objects away and expects
 * a log line instead of a crash.
 */
#include <cmath>

#include "editor_test_support.h"
#include "platform/camera.h"

namespace {

using editor_test::WaveEditor;

TEST_F(WaveEditor, AddButtonAppendsWavesStackedDownwardsUnderTheHolder) {
    field("CountField").text = "5";
    // Through the controls, as the player chooses: the kind and road buttons step to the next.
    scene.click({-5.75f, 1.6f});  // Raider -> Sorcerer
    scene.click({-5.75f, 0.9f});  // Road 1 -> Road 2
    EXPECT_EQ(caption("KindButton"), "Sorcerer");
    EXPECT_EQ(caption("RoadButton"), "Road 2");
    const gw::Vec3 button = scene.find("AddButton")->transform.position();
    scene.click({button.x, button.y});
    // These two waves name kind and road outright, so all three must come out alike whichever way
    // the choice was made.
    add("5", "enemy2", "r2");
    add("5", "enemy2", "r2");

    gw::ObjectRef holder = scene.find("wavesPrefab");
    ASSERT_EQ(holder->transform.childCount(), 3u);
    // Speed and life are compared with the template's own numbers, so the test holds when the game
    // data is retuned.
    const editor_test::TemplateNumbers sorcerer = editor_test::templateNumbers("enemy2");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Quorlin::waves* w = wave(i);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->gameObject().transform.parent(), holder.get());
        EXPECT_EQ(w->index, i);
        EXPECT_NEAR(w->transform().position().y, 3.1f - 0.5f * float(i), 1e-5f);
        EXPECT_EQ(w->delay, 20);
        EXPECT_EQ(w->enemyList, std::vector<std::string>(5, "enemy2"));
        EXPECT_EQ(w->pathList, std::vector<std::string>(5, "r2"));
        EXPECT_EQ(w->speedList, std::vector<float>(5, sorcerer.speed));
        EXPECT_EQ(w->lifeList, std::vector<int>(5, sorcerer.life));
    }
    EXPECT_EQ(scene.find("wave0")->findChild("Label")->getComponent<gw::Text>()->text, "0:  5 x Sorcerer, Road 2");
    // Three waves stand at 3.1, 2.6 and 2.1, so the place for a fourth is 1.6.
    EXPECT_NEAR(scene.find("wavesY")->transform.position().y, 3.1f - 1.5f, 1e-5f);
}

TEST_F(WaveEditor, EnemyCountIsAWholeNumberOrNothingIsAdded) {
    struct Case {
        const char* text;
        // A negative count such as "-3" is accepted and gives an empty wave; only text that is no
        // number, or is out of range, is refused.
        int added;  // -1: refused
    } cases[] = {{"0", 0}, {"-3", 0},   {" 7 ", 7}, {"+2", 2},   {"999", 999},
                 {"", -1}, {"abc", -1}, {"3x", -1}, {"1000", -1}, {"99999999999", -1}};
    // Index the next accepted wave must get. It moves on only when a wave was added: after the
    // five accepted counts it is 5, and each refused count must leave wave 5 absent.
    int next = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Without this, the line logged for one refused count would satisfy the check for the
        // next.
        gw::Log::clear();
        add(c.text);
        if (c.added < 0) {
            EXPECT_EQ(wave(next), nullptr);
            EXPECT_TRUE(gw::Log::contains("enemy count"));
            continue;
        }
        Quorlin::waves* w = wave(next++);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->enemyList.size(), size_t(c.added));
        EXPECT_EQ(w->speedList.size(), size_t(c.added));
        EXPECT_EQ(w->lifeList.size(), size_t(c.added));
        EXPECT_EQ(w->pathList.size(), size_t(c.added));
    }
    // Refused counts used neither a number nor a place in the list.
    EXPECT_EQ(scene.find("wavesPrefab")->transform.childCount(), size_t(next));
    EXPECT_NEAR(scene.find("wavesY")->transform.position().y, 3.1f - 0.5f * float(next), 1e-5f);
}

TEST_F(WaveEditor, AddEnemiesDefaultReplacesWhatTheEntryHeld) {
    add("3");
    Quorlin::waves* w = wave(0);
    ASSERT_NE(w, nullptr);
    // Going from three enemies to one tells replacing from appending, which would leave four.
    field("CountField").text = "1";
    ASSERT_TRUE(controller->chooseKind("enemy3"));
    EXPECT_TRUE(controller->AddEnemiesDefault(w->object()));
    EXPECT_EQ(w->enemyList, std::vector<std::string>{"enemy3"});
    EXPECT_EQ(w->speedList.size(), 1u);
    EXPECT_FALSE(controller->AddEnemiesDefault(scene.find("wavesY")));  // no wave on it: logged, no crash
}

TEST_F(WaveEditor, ScrollButtonsMoveTheCameraByHalfAUnit) {
    gw::Camera* cam = scene.engine().mainCamera();
    ASSERT_NE(cam, nullptr);
    const gw::Vec3 start = cam->transform().position();
    const gw::Vec3 down = scene.find("DownButton")->transform.position();
    scene.click({down.x, down.y});
    EXPECT_NEAR(cam->transform().position().y, start.y - 0.5f, 1e-5f);
    // The panel rides with the camera, so the button is pressed where it is now.
    const gw::Vec3 up = scene.find("UpButton")->transform.position();
    scene.click({up.x, up.y});
    // The first press moved the camera up by 0.5 and the button with it, so the second press aims
    // that much higher. From start - 0.5 the two presses end at start + 0.5.
    scene.click({up.x, up.y + 0.5f});
    EXPECT_NEAR(cam->transform().position().y, start.y + 0.5f, 1e-5f);
    // The list's headings belong to its panel: they stay above the list, they do not scroll away.
    for (const char* heading : {"WavesHeading", "EnemiesHeading"})
        EXPECT_NEAR(scene.find(heading)->transform.position().y - cam->transform().position().y, 3.7f, 1e-5f) << heading;
    EXPECT_EQ(cam->transform().position().x, start.x);
    EXPECT_EQ(cam->transform().position().z, start.z);
}

}  // namespace

namespace {

using editor_test::WaveEditor;

TEST_F(WaveEditor, MissingAnchorsAreLoggedAndNothingBreaks) {
    scene.destroy(scene.find("wavesPrefab"));
    scene.step();
    add("2");
    ASSERT_NE(wave(0), nullptr);
    EXPECT_TRUE(gw::Log::contains("wavesPrefab"));
    // A missing holder costs the wave only its parent: it is still made, as a root object.
    EXPECT_EQ(wave(0)->gameObject().transform.parent(), nullptr);

    scene.destroy(scene.find("enemyY"));
    scene.destroy(scene.find("wavesY"));
    scene.step();
    gw::Log::clear();
    add("2");
    // Without wavesY there is no height to place a wave at, so nothing is added at all, unlike the
    // case of the missing holder.
    EXPECT_EQ(wave(1), nullptr);
    EXPECT_TRUE(gw::Log::contains("wavesY"));
    press(wave(0)->object());
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(gw::Log::contains("enemyY"));
}

}  // namespace
