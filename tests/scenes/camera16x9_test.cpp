// Letterboxing the camera to 16:9, once, whatever the screen.
#include "scenes/Camera16x9.h"

#include <gtest/gtest.h>

#include "platform/camera.h"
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
        scene.engine().screen = {800, 800};  // set once: a later change is not followed
        scene.step();
        EXPECT_NEAR(camera.viewport.w, c.viewport.w, 1e-5f);
    }
}

}  // namespace
