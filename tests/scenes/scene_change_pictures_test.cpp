// Scene changes behind a fade: the coming scene's sprites are made while the screen fades, so
// that its first frame does not wait for them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/camera.h"
#include "platform/render.h"
#include "scenes/Go_Main.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_scene.h"

namespace {

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class FadePictures : public ::testing::Test {
protected:
    support::TestScene scene;
    gw::Renderer* renderer = nullptr;

    void open(int w, int h, int threads = 0) {
        gw::RenderOptions opt;
        opt.mode = gw::RenderOptions::Mode::Offscreen;
        opt.width = w;
        opt.height = h;
        opt.rasterThreads = threads;
        std::string error;
        auto r = gw::Renderer::create(scene.engine(), opt, error);
        ASSERT_TRUE(r) << error;
        renderer = r.get();
        scene.engine().addSystem(std::move(r));
    }
    /// Frames paced like a window's (about 60 a second), so that the work in the background has
    /// the time it has in play, until `scene` is loaded; the figures of the frame before it.
    gw::Renderer::Stats playInto(const char* next) {
        scene.dt = 1.0f / 60.0f;
        gw::Renderer::Stats before = renderer->stats();
        for (int i = 0; i < 400 && scene.engine().sceneName() != next; ++i) {
            before = renderer->stats();
            scene.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return before;
    }
};

struct ScreenCase {
    int w, h;
    int threads = 0;  // rasterising threads: 0 one per core, 1 none besides the frame's own
};
class FadePicturesOnScreens : public FadePictures, public ::testing::WithParamInterface<ScreenCase> {};

// On a 16:9 screen, on one that the level's camera letterboxes in its own set-up, and with no
// rasterising thread (as in the browser): then the frames' spare time makes them.
TEST_P(FadePicturesOnScreens, TheLevelsSpritesAreMadeDuringTheMenusFade) {
    open(GetParam().w, GetParam().h, GetParam().threads);
    ASSERT_EQ(scene.load("MainMenu"), "");
    scene.step(3);
    const gw::Renderer::Stats menu = renderer->stats();
    ASSERT_EQ(menu.prepared, 0u);
    gw::ObjectRef start = scene.find("Start");
    ASSERT_TRUE(start);
    bool pressed = false;
    for (const auto& c : start->components()) pressed |= scene.engine().invoke(*c, "Exit");
    ASSERT_TRUE(pressed);

    const gw::Renderer::Stats fade = playInto("Example_Scene");
    ASSERT_EQ(scene.engine().sceneName(), "Example_Scene");
    const gw::Renderer::Stats level = renderer->stats();
    EXPECT_GT(level.prepared, 10u);
    EXPECT_GE(fade.spriteRasters, menu.spriteRasters + level.prepared) << "all made during the fade";
    // The level's own set-up makes its pooled flames, whose size no data tells: at most that one.
    EXPECT_LE(level.spritesWaitedFor, fade.spritesWaitedFor + 1) << "the level's first frame waited";
    EXPECT_GT(level.drawn, 20u);
    EXPECT_EQ(level.loadingPictures, fade.loadingPictures);
}

INSTANTIATE_TEST_SUITE_P(Screens, FadePicturesOnScreens, ::testing::Values(ScreenCase{1280, 720}, ScreenCase{1000, 800}, ScreenCase{1280, 720, 1}),
                         [](const auto& info) {
                             return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) +
                                    (info.param.threads == 1 ? "_one_thread" : "");
                         });

TEST_F(FadePictures, BackToTheMenuFindsItsSpritesReady) {
    open(960, 540);
    scene.add<gw::Camera>(scene.spawn("Main Camera", {0, 0, -10}));
    scene.add<Quorlin::Go_Main>(scene.spawn("Back")).CrossfadeDelayed();
    const gw::Renderer::Stats fade = playInto("MainMenu");
    ASSERT_EQ(scene.engine().sceneName(), "MainMenu");
    const gw::Renderer::Stats menu = renderer->stats();
    EXPECT_GT(menu.prepared, 5u);
    EXPECT_EQ(menu.spritesWaitedFor, fade.spritesWaitedFor) << "the menu's first frame waited";
    EXPECT_GT(menu.drawn, 5u);
}

// Making the level's pictures ahead builds it once more, unborn, during the fade: nothing of that
// may reach the game. A drawn run ends in the same dump as a headless one.
TEST(FadePicturesRunner, ADrawnRunGivesTheHeadlessDump) {
    support::TempFolder pref;
    const std::string base = "GATEWARDEN_PREF_DIR=" + pref.str() + " \"" + GW_RUNNER +
                             "\" --scene MainMenu --dt 0.02 --seed 1 --frames 300 --input " + GW_TEST_DATA_DIR +
                             "/../tests/scripts/main_menu_start.jsonl --dump ";
    const std::string headless = (pref.path() / "headless.json").string();
    const std::string drawn = (pref.path() / "drawn.json").string();
    ASSERT_EQ(std::system((base + headless + " --headless > /dev/null 2>&1").c_str()), 0);
    ASSERT_EQ(std::system((base + drawn + " --offscreen 320x180 > /dev/null 2>&1").c_str()), 0);
    const std::string a = readFile(headless), b = readFile(drawn);
    EXPECT_NE(a.find("\"scene\": \"Example_Scene\""), std::string::npos) << "the run reaches the level";
    EXPECT_TRUE(a == b) << "the drawn run's dump differs";
}

}  // namespace
