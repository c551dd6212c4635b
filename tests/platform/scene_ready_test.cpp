// A coming scene's pictures made ahead without touching the current scene, and a loading
// picture instead of black while a start waits for its pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/sprite.h"
#include "support/test_scene.h"

namespace {

using gw::Color;

::testing::AssertionResult near(Color got, Color want, float tol = 0.03f) {
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << got.r << ", " << got.g << ", " << got.b << ") wanted ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

class SceneReady : public ::testing::Test {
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
};

TEST_F(SceneReady, PreparingChangesNothingInTheScene) {
    open(320, 180);
    ASSERT_EQ(scene.load("test/drawing"), "");
    scene.step();
    const size_t objects = scene.engine().objectCount();
    scene.engine().prepareScene("Example_Scene");
    scene.engine().prepareScene("no_such_scene");  // reported by its load, not here
    scene.step();
    EXPECT_EQ(scene.engine().objectCount(), objects);
    EXPECT_EQ(scene.engine().sceneName(), "test/drawing");
    EXPECT_FALSE(scene.find("Instance_Point")) << "nothing of the coming scene is findable";
    EXPECT_GT(renderer->stats().prepared, 5u);
}

TEST_F(SceneReady, ALongStartShowsTheLoadingPictureNotBlack) {
    // One core and a 4K picture: the level's first frame takes far longer than a few frames.
    open(3840, 2160, 1);
    ASSERT_EQ(scene.load("Example_Scene"), "");
    scene.step();
    const uint64_t shown = renderer->stats().loadingPictures;
    EXPECT_GE(shown, 1u);
    EXPECT_GT(renderer->stats().drawn, 20u) << "the frame itself is still drawn whole";
    scene.step(2);
    EXPECT_EQ(renderer->stats().loadingPictures, shown) << "a steady scene shows no loading picture";
}

TEST_F(SceneReady, LoadingPictureIsTheGateWithItsBar) {
    open(640, 360);
    renderer->showLoadingPicture(0.5f);
    const std::string file = ::testing::TempDir() + "gw_loading.png";
    std::string error;
    ASSERT_TRUE(renderer->saveScreenshot(file, error)) << error;
    std::remove(file.c_str());
    const Color black{0, 0, 0, 1};
    EXPECT_TRUE(near(renderer->readPixel(5, 5), black));
    EXPECT_TRUE(near(renderer->readPixel(634, 354), black));
    EXPECT_FALSE(near(renderer->readPixel(320, 165), black)) << "the gate in the middle";
    // The bar under the picture: 90 px of picture, 72 px of bar, its left half amber.
    bool amberLeft = false, sandRight = false;
    for (int y = 200; y < 260; ++y) {
        amberLeft |= near(renderer->readPixel(300, y), {0xe0 / 255.0f, 0xa0 / 255.0f, 0x40 / 255.0f, 1});
        sandRight |= near(renderer->readPixel(340, y), {0x6b / 255.0f, 0x55 / 255.0f, 0x3c / 255.0f, 1});
    }
    EXPECT_TRUE(amberLeft);
    EXPECT_TRUE(sandRight);
}

}  // namespace
