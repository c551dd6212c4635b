// The start plate "pressSpace": a press on it starts the waves exactly as Space does, on every
// platform, and a press beside it does not.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "tests/support/level.h"

namespace {

enum class Start { Space, PressPlate, PressBeside };

/// Frames from the trigger until the wave counter first moves, or -1 within 30 s.
int framesUntilFirstWave(const char* sceneName, gw::Platform platform, Start how, bool& jumpSeen) {
    support::TestScene scene(GW_TEST_DATA_DIR, 1, platform);
    EXPECT_EQ(scene.load(sceneName), "");
    scene.step(3);
    const std::string before = support::label(scene, "Waves");
    gw::InputEvent down, up;
    if (how == Start::Space) {
        down.kind = gw::InputEvent::Kind::KeyDown;
        up.kind = gw::InputEvent::Kind::KeyUp;
        down.name = up.name = "Space";
    } else {
        down.kind = gw::InputEvent::Kind::PointerDown;
        up.kind = gw::InputEvent::Kind::PointerUp;
        down.pos = up.pos = how == Start::PressPlate ? gw::Vec2{2.5f, -4.45f} : gw::Vec2{2.5f, -3.2f};
    }
    scene.input().inject(down);
    scene.step();
    jumpSeen = scene.input().getButtonDown("Jump");
    scene.step(2);
    scene.input().inject(up);
    for (int frame = 1; frame < 1500; ++frame) {
        if (support::label(scene, "Waves") != before) {
            EXPECT_FALSE(scene.find("pressSpace"));
            EXPECT_FALSE(scene.input().getButton("Jump"));  // the plate let go of the button
            return frame;
        }
        scene.step();
    }
    EXPECT_TRUE(scene.find("pressSpace"));
    return -1;
}

TEST(StartPlate, APressOnThePlateStartsTheWavesAsSpaceDoesOnEveryPlatform) {
    const struct {
        const char* scene;
        gw::Platform platform;
    } cases[] = {{"Example_Scene", gw::Platform::Desktop}, {"Phone_Example_Scene", gw::Platform::Android}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        bool jumpBySpace = false, jumpByPress = false, jumpBeside = true;
        const int bySpace = framesUntilFirstWave(c.scene, c.platform, Start::Space, jumpBySpace);
        const int byPress = framesUntilFirstWave(c.scene, c.platform, Start::PressPlate, jumpByPress);
        EXPECT_GT(bySpace, 0);
        EXPECT_EQ(byPress, bySpace);
        EXPECT_TRUE(jumpBySpace);
        EXPECT_TRUE(jumpByPress);  // the virtual button itself went down in the press frame
        EXPECT_EQ(framesUntilFirstWave(c.scene, c.platform, Start::PressBeside, jumpBeside), -1);
        EXPECT_FALSE(jumpBeside);
    }
}

}  // namespace
