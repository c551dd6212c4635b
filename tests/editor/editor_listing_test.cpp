/*
 * Follows the way from the wave list down to one enemy's details. Pressing a wave replaces the
 * rows shown with one per enemy and fills the wave's fields; pressing a row fills the enemy's
 * fields from that same index in the wave's parallel lists. Rows are named by index alone, so "0"
 * means a row of whichever wave is listed at the moment.
 */
#include "editor_test_support.h"
#include "editor/editor_text.h"

namespace {

using editor_test::WaveEditor;

TEST_F(WaveEditor, PressingAWaveListsItsRowsAndListingAnotherReplacesThem) {
    add("4");
    add("2", "enemy2");
    scene.step();
    // Differs from the 20 an added wave starts with, so the delay field tells which wave was read.
    wave(1)->delay = 7;

    press(wave(0)->object());
    auto listed = rows();
    ASSERT_EQ(listed.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(listed[size_t(i)]->name(), std::to_string(i));
        EXPECT_NEAR(listed[size_t(i)]->transform.position().y, 2.5f - 0.5f * float(i), 1e-5f);
    }
    EXPECT_EQ(field("waveDelay").text, "20");
    EXPECT_EQ(field("WaveIndex").text, "0");

    press(wave(1)->object());
    listed = rows();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]->name(), "0");
    // The new rows start again at the top; had the old four still counted, this one would stand at
    // 0.5.
    EXPECT_NEAR(listed[0]->transform.position().y, 2.5f, 1e-5f);
    EXPECT_EQ(field("waveDelay").text, "7");
    EXPECT_EQ(field("WaveIndex").text, "1");

    // A wave without enemies must still clear the two rows listed before it.
    add("0");
    scene.step();
    press(wave(2)->object());
    EXPECT_TRUE(rows().empty());
}

TEST_F(WaveEditor, PressingARowShowsThatEnemyOfItsWave) {
    add("2");
    add("3", "enemy2", "r2");
    scene.step();
    // Distinct entries, so a wrong index or a wrong wave shows a wrong value.
    Quorlin::waves* w = wave(1);
    w->enemyList = {"a", "b", "enemy3"};
    w->speedList = {0.1f, 0.2f, 0.75f};
    w->lifeList = {1, 2, 35};
    w->pathList = {"p0", "p1", "r7"};

    press(w->object());
    gw::ObjectRef row2 = scene.find("2");
    ASSERT_TRUE(row2);
    press(row2);
    EXPECT_EQ(field("WaveIndex").text, "1");
    EXPECT_EQ(field("Index").text, "2");
    EXPECT_EQ(field("Name").text, "Brute");  // as its card calls it
    EXPECT_EQ(field("Speed").text, "0.75");
    EXPECT_EQ(field("Life").text, "35");
    EXPECT_EQ(field("Path_").text, "Road 7");
    press(scene.find("0"));
    EXPECT_EQ(field("Name").text, "a");  // a kind without a card: its own name

    // An added wave holds its kind's own numbers, the speed in its short decimal form.
    press(wave(0)->object());
    press(scene.find("1"));
    const editor_test::TemplateNumbers raider = editor_test::templateNumbers("enemy1");
    EXPECT_EQ(field("Speed").text, Quorlin::editor_text::formatFloat(raider.speed));
    // Reading the short text back must give exactly the same float, so shortening loses nothing.
    EXPECT_EQ(std::stof(field("Speed").text), raider.speed);
    EXPECT_EQ(field("Life").text, std::to_string(raider.life));
}

TEST_F(WaveEditor, ARowWithoutAMatchingEnemyIsLoggedAndChangesNothing) {
    add("3");
    scene.step();
    press(wave(0)->object());
    // Row 2 is already on screen and enemyList still has three names, so checking that list alone
    // would let the read run past the end of speedList.
    wave(0)->speedList.resize(1);  // lists no longer parallel
    field("Name").text = "unchanged";
    press(scene.find("2"));
    EXPECT_EQ(field("Name").text, "unchanged");
    EXPECT_TRUE(gw::Log::contains("has no enemy"));
}

TEST_F(WaveEditor, PressEffectShrinksAndRestoresTheEntry) {
    add("1");
    scene.step();
    gw::ObjectRef entry = wave(0)->object();
    const gw::Vec3 p = entry->transform.position();
    scene.click({p.x, p.y});
    // The shrinking shows right after the click and must be undone within the next 0.15 s.
    EXPECT_LT(entry->transform.localScale().x, 1.0f);
    scene.advance(0.15f);
    EXPECT_NEAR(entry->transform.localScale().x, 1.0f, 1e-5f);
}

}  // namespace
