// Letterboxing the camera to 16:9 whatever the screen, again when the screen changes.
#include "scenes/Camera16x9.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/render.h"
#include "tests/support/test_scene.h"

namespace {

TEST(Camera16x9, ViewportKeepsSixteenByNine) {
    const struct {
        int w, h;
        gw::Rect viewport;
    } cases[] = {
        {1024, 768, {0, 0.125f, 1, 0.75f}},           // 4:3, bands above and below
        {2100, 900, {0.1190476f, 0, 0.7619048f, 1}},  // 21:9, bands left and right
        {1920, 1080, {0, 0, 1, 1}},                   // exactly 16:9
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        support::TestScene scene;
        scene.engine().screen = {c.w, c.h};
        gw::ObjectRef cam = scene.spawn("Main Camera");
        auto& camera = scene.add<gw::Camera>(cam);
        scene.add<Quorlin::Camera16x9>(cam);
        scene.step();
        EXPECT_NEAR(camera.viewport.x, c.viewport.x, 1e-5f);
        EXPECT_NEAR(camera.viewport.y, c.viewport.y, 1e-5f);
        EXPECT_NEAR(camera.viewport.w, c.viewport.w, 1e-5f);
        EXPECT_NEAR(camera.viewport.h, c.viewport.h, 1e-5f);
        scene.engine().setScreen({800, 800});  // a later change is followed with the same rule
        EXPECT_EQ(camera.viewport, (gw::Rect{0, 0.21875f, 1, 0.5625f}));
        scene.engine().setScreen({c.w, c.h});
        EXPECT_NEAR(camera.viewport.x, c.viewport.x, 1e-5f);
        EXPECT_NEAR(camera.viewport.w, c.viewport.w, 1e-5f);
    }
}

}  // namespace

namespace {

bool black(gw::Color c) { return c.r < 0.02f && c.g < 0.02f && c.b < 0.02f; }

/// Example_Scene drawn off-screen: the picture is resized as a player resizes the window.
class ResizedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        gw::RenderOptions opt;
        opt.mode = gw::RenderOptions::Mode::Offscreen;
        std::string error;
        auto r = gw::Renderer::create(scene.engine(), opt, error);
        ASSERT_TRUE(r) << error;
        renderer = r.get();
        scene.engine().addSystem(std::move(r));
        ASSERT_EQ(scene.load("Example_Scene"), "");
        scene.step(2);
        camera = scene.engine().mainCamera();
        ASSERT_TRUE(camera);
    }
    /// The pixel where a world point is drawn.
    gw::Vec2 pixelOf(gw::Vec2 world) {
        return camera->worldToScreen({world.x, world.y, 0}, scene.engine().screen);
    }
    /// True when every pixel of the rows (or columns) from `from` to `to` is black.
    bool blackBand(int x0, int y0, int x1, int y1) const {
        for (int y = y0; y <= y1; y += 4)
            for (int x = x0; x <= x1; x += 4)
                if (!black(renderer->readPixel(x, y))) return false;
        return true;
    }
    /// The map reaches the picture's four edges (no band is left).
    bool pictureFills(int x0, int y0, int x1, int y1) const {
        for (auto [x, y] : {std::pair{x0, (y0 + y1) / 2}, {x1, (y0 + y1) / 2}, {(x0 + x1) / 2, y0}, {(x0 + x1) / 2, y1}})
            if (black(renderer->readPixel(x, y))) return false;
        return true;
    }
    /// Presses the pointer at a screen pixel, as a mouse or finger does, and releases it.
    void pressAt(gw::Vec2 px) {
        gw::InputEvent e;
        e.world = false;
        e.pos = px;
        for (auto kind : {gw::InputEvent::Kind::PointerMove, gw::InputEvent::Kind::PointerDown,
                          gw::InputEvent::Kind::PointerUp}) {
            e.kind = kind;
            scene.input().inject(e);
            scene.step(2);
        }
    }
    support::TestScene scene;
    gw::Renderer* renderer = nullptr;
    gw::Camera* camera = nullptr;
};

TEST_F(ResizedWindow, FourByThreeAndBackKeepsTheWholePictureAndThePointerOnTheSites) {
    const gw::Vec2 site{-6.6f, 0.6f}, siteArea{-6.6f, 0.7f};
    ASSERT_TRUE(renderer->resize(960, 720));
    scene.step();
    EXPECT_EQ(camera->viewport, (gw::Rect{0, 0.125f, 1, 0.75f}));
    EXPECT_TRUE(blackBand(0, 0, 959, 85));       // bands above and below
    EXPECT_TRUE(blackBand(0, 635, 959, 719));
    EXPECT_TRUE(pictureFills(0, 92, 959, 627));  // the picture spans the whole width: no crop
    const gw::Vec2 px = pixelOf(siteArea);
    EXPECT_NEAR(px.x, 960.0f * (0.5f - 6.6f / 19.2f), 1.0f);
    pressAt(px);
    gw::ObjectRef menu = scene.find("Interface");
    ASSERT_TRUE(menu);
    EXPECT_NEAR(menu->transform.position().x, site.x, 1e-4f);  // opened over the pressed site
    scene.engine().destroy(menu);
    scene.step();

    ASSERT_TRUE(renderer->resize(1280, 720));
    scene.step();
    EXPECT_EQ(camera->viewport, (gw::Rect{0, 0, 1, 1}));
    EXPECT_TRUE(pictureFills(1, 1, 1278, 718));  // no band left on any side
    pressAt(pixelOf(siteArea));
    ASSERT_TRUE(scene.find("Interface"));
    EXPECT_NEAR(scene.find("Interface")->transform.position().x, site.x, 1e-4f);
}

TEST_F(ResizedWindow, TwentyOneByNineGetsBandsLeftAndRight) {
    ASSERT_TRUE(renderer->resize(1680, 720));
    scene.step();
    EXPECT_NEAR(camera->viewport.x, 0.1190476f, 1e-5f);
    EXPECT_TRUE(blackBand(0, 0, 190, 719));
    EXPECT_TRUE(blackBand(1490, 0, 1679, 719));
    EXPECT_TRUE(pictureFills(202, 0, 1477, 719));
    EXPECT_FALSE(renderer->resize(0, 720));  // refused, the picture stays
    EXPECT_EQ(renderer->width(), 1680);
}

}  // namespace

namespace {

// The window's own events: a resize reported by SDL holds for the pointer of that very frame, so a
// finger on a site right after the window changed still lands on that site.
TEST(WindowEvents, AResizeEventRemapsTheFingerInTheSameFrame) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    support::TestScene scene;
    ASSERT_EQ(scene.load("Example_Scene"), "");
    scene.step(2);
    scene.input().setPollEvents(true);
    SDL_Event w{};
    w.type = SDL_WINDOWEVENT;
    w.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    w.window.data1 = 960;
    w.window.data2 = 720;
    SDL_PushEvent(&w);
    // The site at (-6.6, 0.6), its click area at (-6.6, 0.7): in a 960x720 window the 16:9 picture
    // is 960x540 from y 90, 50 pixels a unit, so the point is pixel (150, 325).
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.touchId = 1;
    f.tfinger.fingerId = 3;
    f.tfinger.x = 150.0f / 960.0f;
    f.tfinger.y = 325.0f / 720.0f;
    SDL_PushEvent(&f);
    scene.step();
    EXPECT_EQ(scene.engine().screen, (gw::Screen{960, 720}));
    EXPECT_EQ(scene.engine().mainCamera()->viewport, (gw::Rect{0, 0.125f, 1, 0.75f}));
    f.type = SDL_FINGERUP;
    SDL_PushEvent(&f);
    scene.step(2);
    scene.input().setPollEvents(false);
    gw::ObjectRef menu = scene.find("Interface");
    ASSERT_TRUE(menu);
    EXPECT_NEAR(menu->transform.position().x, -6.6f, 1e-4f);
}

}  // namespace
