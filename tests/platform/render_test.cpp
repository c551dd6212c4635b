// Off-screen drawing checked by pixels: depth order, colour and alpha, mirroring,
// letterbox bands, canvases, text, missing art and the texture caches.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/camera.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "support/temp_folder.h"
#include "support/test_scene.h"

namespace {

using gw::Color;
using gw::ObjectRef;
using gw::Vec3;

// Builds small scenes, draws them off screen and compares single pixels and renderer counters with
// values worked out by hand. Apart from the test without a camera, the Drawing tests call open()
// first, then spawn sprites or text, step the scene so that a frame is drawn, and read it back
// through at() or readPixel(). The engine owns the renderer and the scene owns the components, so
// the fixture's pointers and the references returned by sprite() are borrowed. Two later tests
// leave the fixture: one starts the runner as a separate process, the other steps two scenes side
// by side and wants equal pixels.
constexpr Color kBackground{0.2f, 0.4f, 0.6f, 1.0f};
constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kYellow{1, 1, 0, 1}, kBlack{0, 0, 0, 1};

::testing::AssertionResult near(Color got, Color want, float tol = 0.03f) {
    // Alpha is not compared, only the three colour channels. The default tolerance of 0.03 is
    // about 7 of 255 levels, enough for rounding in blending but far less than the distance
    // between the test colours.
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol)
        return ::testing::AssertionSuccess();
    // Returning an AssertionResult instead of a bool lets EXPECT_TRUE print both colours when the
    // check fails.
    return ::testing::AssertionFailure() << "pixel (" << got.r << ", " << got.g << ", " << got.b << ") wanted ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

/// Width and height from a PNG file's header (signature, then the IHDR chunk); -1 when unreadable.
std::pair<int, int> pngSize(const std::string& file) {
    // Binary mode matters because the signature holds line-end bytes that a text mode could
    // translate.
    std::ifstream in(file, std::ios::binary);
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width and height with 4 each. A missing or shorter file fails the read and gives {-1,
    // -1}, which matches no real size.
    unsigned char head[24] = {};
    if (!in.read(reinterpret_cast<char*>(head), sizeof head) ||
        std::string(reinterpret_cast<char*>(head + 1), 3) != "PNG")
        return {-1, -1};
    // PNG numbers are stored with the highest byte first, so the bytes 0, 0, 1, 64 give 256 + 64 =
    // 320. The unsigned char array keeps bytes above 127 from turning negative before the shift.
    auto word = [&](int at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
    return {word(16), word(20)};
}

/// A scene seen by an off-screen renderer; at 384x216 one world unit is 20 pixels.
class Drawing : public ::testing::Test {
protected:
    support::TestScene scene;
    // Borrowed from the engine, and null until open() has succeeded.
    gw::Renderer* renderer = nullptr;
    gw::Camera* camera = nullptr;

    // Gives the scene its camera and renderer, and must run before sprite pixels are read with
    // at(). It returns void because ASSERT_TRUE can only be used in such a function, so the
    // results are handed over through the fields.
    void open(int w = 384, int h = 216, std::string screenshot = {}, uint64_t frame = 0) {
        ObjectRef cam = scene.spawn("Main Camera");
        camera = &scene.add<gw::Camera>(cam);
        camera->backgroundColor = kBackground;
        gw::RenderOptions opt;
        opt.mode = gw::RenderOptions::Mode::Offscreen;
        opt.width = w;
        opt.height = h;
        opt.screenshotPath = std::move(screenshot);
        opt.screenshotFrame = frame;
        std::string error;
        auto r = gw::Renderer::create(scene.engine(), opt, error);
        ASSERT_TRUE(r) << error;
        // The pointer has to be taken before the move in the next line, which leaves r empty. The
        // renderer itself stays at the same address under its new owner.
        renderer = r.get();
        scene.engine().addSystem(std::move(r));
    }
    // The path serves as both object name and picture. White is the neutral tint, since the colour
    // multiplies the art, and the returned reference lets a test set flips, order or transform
    // before the step.
    gw::SpriteRenderer& sprite(const char* path, Vec3 pos, Color color = {1, 1, 1, 1}) {
        auto& s = scene.add<gw::SpriteRenderer>(scene.spawn(path, pos));
        s.sprite = path;
        s.color = color;
        return s;
    }
    // Reads the pixel under a world point in the last drawn frame. World y points up while pixel
    // rows count down from the top: at 384x216 the point (-4, 3) is 192 - 80 = 112 across and 108
    // - 60 = 48 down. The fraction is cut off, so probes should stay clear of sprite edges.
    Color at(float wx, float wy) {
        const gw::Vec2 p = camera->worldToScreen({wx, wy, 0}, scene.engine().screen);
        return renderer->readPixel(int(p.x), int(p.y));
    }
};

// A smaller z is nearer to the viewer. The cases establish a ranking: z decides first,
// sortingOrder only between equal z, and creation order only when both are equal.
TEST_F(Drawing, DepthOrderThenSortingOrderThenCreation) {
    open();
    struct Case {
        const char* name;
        float zFirst, zSecond;
        int orderFirst, orderSecond;
        Color top;
    } cases[] = {
        {"nearer drawn over further", 0.0f, 1.0f, 0, 0, kRed},
        {"further drawn under nearer", 1.0f, 0.0f, 0, 0, kBlue},
        {"equal z: higher sortingOrder on top", 0.5f, 0.5f, 2, 1, kRed},
        {"equal z and order: later on top", 0.5f, 0.5f, 0, 0, kBlue},
        {"depth wins over sortingOrder", 2.0f, 0.0f, 9, 0, kBlue},
    };
    // All pairs share one frame, 3 units apart, so that no pair touches its neighbour: the five
    // stand at -7, -4, -1, 2 and 5.
    float x = -7.0f;
    for (const Case& c : cases) {
        sprite("test/red.svg", {x, 0, c.zFirst}).sortingOrder = c.orderFirst;
        // The shift of 0.3 makes the one-unit sprites overlap without coinciding. For the pair at
        // x the red one covers x - 0.5 to x + 0.5 and the blue one x - 0.2 to x + 0.8.
        sprite("test/blue.svg", {x + 0.3f, 0, c.zSecond}).sortingOrder = c.orderSecond;
        x += 3.0f;
    }
    scene.step();
    x = -7.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // x + 0.15 is the middle of the overlap, so the colour there tells which of the two was
        // drawn last.
        EXPECT_TRUE(near(at(x + 0.15f, 0), c.top));
        x += 3.0f;
    }
}

TEST_F(Drawing, ColourTintsAndAlphaBlendsOverTheBackground) {
    open();
    // White art under a green tint must come out pure green, because each channel is multiplied by
    // the tint.
    sprite("test/white.svg", {-4, 0}, {0, 1, 0, 1});
    sprite("test/red.svg", {0, 0}, {1, 1, 1, 0.5f});
    sprite("test/red.svg", {4, 0}, {1, 1, 1, 0});
    scene.step();
    EXPECT_TRUE(near(at(-4, 0), kGreen));
    // Worked per channel: 0.5 * 1 + 0.5 * 0.2 = 0.6 for red, 0.5 * 0.4 = 0.2 for green and 0.5 *
    // 0.6 = 0.3 for blue.
    EXPECT_TRUE(near(at(0, 0), {0.6f, 0.2f, 0.3f, 1}));  // half red, half background
    EXPECT_TRUE(near(at(4, 0), kBackground));
}

// Under an opaque upright sprite over the whole viewport nothing shows, and alpha 0 shows
// nothing: neither is drawn, and the picture is what drawing them would have made.
TEST_F(Drawing, WhatCannotChangeAPixelIsNotDrawn) {
    // At 20 pixels a unit, scale 20 makes the cover 400 pixels wide, more than the 384 of the
    // viewport. Scale 19 gives 380 and leaves two columns free on either side, so pixel 1 still
    // shows red. The turned cover at scale 30 does hide the whole viewport, yet the red sprite is
    // expected to be drawn: only an upright cover counts.
    struct Case {
        const char* name;
        float scale, turn, alpha;
        uint64_t drawn;  // of the three
        Color edge;      // screen pixel (1, 108), on the red sprite at the left edge
    } cases[] = {
        {"opaque cover hides what is under it", 20.0f, 0.0f, 1.0f, 1, {0.5f, 0.5f, 0.5f, 1}},
        {"a turned cover does not", 30.0f, 10.0f, 1.0f, 2, {0.5f, 0.5f, 0.5f, 1}},
        {"nor one two pixels short of the edges", 19.0f, 0.0f, 1.0f, 2, kRed},
        {"nor a translucent one", 20.0f, 0.0f, 0.5f, 2, {0.75f, 0.25f, 0.25f, 1}},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Centred at -9.5, this sprite reaches from -10 to -9, which straddles the left edge of
        // the view at -9.6. It lies furthest back, so the cover in front decides whether it can be
        // seen.
        sprite("test/red.svg", {-9.5f, 0, 2});
        gw::SpriteRenderer& cover = sprite("test/white.svg", {0, 0, 1}, {0.5f, 0.5f, 0.5f, c.alpha});
        cover.transform().setLocalScale({c.scale, c.scale, 1});
        cover.transform().setLocalRotation(c.turn);
        // The nearest sprite of the three, and large enough to blacken the whole picture if its
        // zero alpha were ignored. None of the expected counts includes it.
        gw::SpriteRenderer& faded = sprite("test/white.svg", {0, 0, 0}, {0, 0, 0, 0});
        faded.transform().setLocalScale({30, 30, 1});
        scene.step();
        // The count belongs to the last frame alone. If it added up over frames, the second case
        // would see 1 + 2 = 3 instead of 2.
        EXPECT_EQ(renderer->stats().drawn, c.drawn);
        EXPECT_TRUE(near(renderer->readPixel(1, 108), c.edge));
        // Expected colour of the grey cover over one background channel. With alpha 0.5 the red
        // channel is 0.5 * 0.5 + 0.2 * 0.5 = 0.35, and with alpha 1 the background drops out and
        // 0.5 remains.
        const auto mix = [&](float under) { return 0.5f * c.alpha + under * (1 - c.alpha); };
        EXPECT_TRUE(near(at(0, 0), {mix(kBackground.r), mix(kBackground.g), mix(kBackground.b), 1}));
        // Removes this case's sprites so that they cannot hide or be counted in the next one. The
        // camera object has no SpriteRenderer and therefore stays.
        for (const gw::ObjectRef& o : scene.engine().allObjects())
            if (o->getComponent<gw::SpriteRenderer>()) scene.destroy(o);
        scene.step();
    }
}

TEST_F(Drawing, MirroringAndRotationMoveTheQuarters) {
    // quarters.svg: green top-left, yellow top-right, blue bottom-left, red bottom-right.
    open();
    // topLeft and bottomRight are the colours expected on screen after the change. For the quarter
    // turn anticlockwise, the yellow top-right quarter moves to the top left and the blue
    // bottom-left quarter to the bottom right.
    struct Case {
        const char* name;
        Vec3 scale;
        float rotation;
        bool flipX, flipY;
        Color topLeft, bottomRight;
    } cases[] = {
        {"as drawn", {1, 1, 1}, 0, false, false, kGreen, kRed},
        {"negative x scale mirrors", {-1, 1, 1}, 0, false, false, kYellow, kBlue},
        {"flipX mirrors", {1, 1, 1}, 0, true, false, kYellow, kBlue},
        {"flipX undoes a negative scale", {-1, 1, 1}, 0, true, false, kGreen, kRed},
        {"flipY turns upside down", {1, 1, 1}, 0, false, true, kBlue, kYellow},
        {"a quarter turn anticlockwise", {1, 1, 1}, 90, false, false, kYellow, kBlue},
        {"half a turn", {1, 1, 1}, 180, false, false, kRed, kGreen},
    };
    float x = -8.0f;
    for (const Case& c : cases) {
        auto& s = sprite("test/quarters.svg", {x, 0});
        s.flipX = c.flipX;
        s.flipY = c.flipY;
        s.transform().setLocalScale(c.scale);
        s.transform().setLocalRotation(c.rotation);
        x += 2.5f;
    }
    scene.step();
    x = -8.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A quarter unit from the centre on both axes is the middle of a quarter, 5 pixels away
        // from the nearest colour border.
        EXPECT_TRUE(near(at(x - 0.25f, 0.25f), c.topLeft));
        EXPECT_TRUE(near(at(x + 0.25f, -0.25f), c.bottomRight));
        x += 2.5f;
    }
}

TEST_F(Drawing, ParentScaleAndPositionCarryToChildren) {
    open();
    ObjectRef parent = scene.spawn("parent", {3, 2, 0});
    parent->transform.setLocalScale({2, 2, 1});
    ObjectRef child = scene.spawn("child", {}, parent);
    // The local offset of 1 is doubled by the parent's scale, so the child lands at 3 + 2 * 1 = 5.
    child->transform.setLocalPosition({1, 0, 0});
    scene.add<gw::SpriteRenderer>(child).sprite = "test/red.svg";
    scene.step();
    // Child at world (5, 2), two units wide.
    EXPECT_TRUE(near(at(5.9f, 2.9f), kRed));
    // The child covers x from 4 to 6. The probes at 5.9, 6.1 and 3.9 sit 0.1 units, or 2 pixels,
    // from an edge, so a small error in position or scale shows.
    EXPECT_TRUE(near(at(6.1f, 2), kBackground));
    EXPECT_TRUE(near(at(3.9f, 2), kBackground));
}

TEST_F(Drawing, ViewportLeavesBlackBandsThatNothingDrawsInto) {
    open(320, 240);  // 4:3, letterboxed to 16:9 as the game's camera does
    // The viewport is given in fractions of the picture: 0.125 * 240 = 30 rows stay free above and
    // below, and 0.75 * 240 = 180 rows remain, which with 320 columns is 16:9.
    camera->viewport = {0.0f, 0.125f, 1.0f, 0.75f};
    auto& big = sprite("test/white.svg", {0, 0});
    // Forty units are more than the whole picture including the bands, so any drawing that escapes
    // the viewport would turn a band white.
    big.transform().setLocalScale({40, 40, 1});
    // Both sprites have the same z, so the lower order keeps the white one behind the red one.
    big.sortingOrder = -1;
    sprite("test/red.svg", {0, 0});
    scene.step();
    EXPECT_TRUE(near(renderer->readPixel(160, 5), kBlack));
    // Rows 29 and 31 lie on either side of the border at row 30, which pins the band's height to
    // within a row or so.
    EXPECT_TRUE(near(renderer->readPixel(160, 29), kBlack));
    EXPECT_TRUE(near(renderer->readPixel(160, 31), {1, 1, 1, 1}));
    EXPECT_TRUE(near(renderer->readPixel(160, 120), kRed));
    EXPECT_TRUE(near(renderer->readPixel(160, 235), kBlack));
    // The engine's screen size stays that of the full picture and does not shrink to the viewport.
    EXPECT_EQ(scene.engine().screen.width, 320);
    EXPECT_EQ(scene.engine().screen.height, 240);
}

TEST_F(Drawing, CanvasContentsDrawOverTheWorldAndHideWithTheCanvas) {
    open();
    ObjectRef panel = scene.spawn("panel", {0, 0, 5});  // far back, still over the world
    auto& canvas = scene.add<gw::Canvas>(panel);
    ObjectRef item = scene.spawn("item", {0, 0, 5}, panel);
    scene.add<gw::SpriteRenderer>(item).sprite = "test/blue.svg";
    // At z -5 this sprite is nearer than the canvas item at z 5 and would cover it if depth alone
    // decided.
    sprite("test/red.svg", {0.3f, 0, -5});
    scene.step();
    EXPECT_TRUE(near(at(0.15f, 0), kBlue));
    canvas.setEnabled(false);
    scene.step();
    EXPECT_TRUE(near(at(0.15f, 0), kRed));
    // Only the blue item covers x = -0.4, as the red sprite starts at -0.2. Background here shows
    // that the item is gone, not merely drawn behind the red one.
    EXPECT_TRUE(near(at(-0.4f, 0), kBackground));
}

TEST_F(Drawing, InactiveAndDisabledAreNotDrawn) {
    open();
    // Three ways of being off, one per position: the component disabled, its object inactive, and
    // an active child under an inactive parent.
    sprite("test/red.svg", {-3, 0}).setEnabled(false);
    sprite("test/red.svg", {0, 0}).gameObject().setActive(false);
    ObjectRef parent = scene.spawn("off");
    ObjectRef child = scene.spawn("child", {3, 0, 0}, parent);
    scene.add<gw::SpriteRenderer>(child).sprite = "test/red.svg";
    parent->setActive(false);
    scene.step();
    for (float x : {-3.0f, 0.0f, 3.0f}) EXPECT_TRUE(near(at(x, 0), kBackground)) << x;
}

/// Columns of the picture that hold bright pixels between rows y0 and y1.
std::pair<int, int> brightColumns(const gw::Renderer& r, int y0, int y1) {
    // Both stay -1 when no column qualifies, which the caller tests before using them. Row y1
    // itself is not searched.
    int first = -1, last = -1;
    for (int x = 0; x < r.width(); ++x)
        for (int y = y0; y < y1; ++y) {
            const Color c = r.readPixel(x, y);
            // All three channels must exceed 0.8. The background's brightest channel is 0.6, so it
            // never counts, and neither do the dim edge pixels of letters.
            if (c.r > 0.8f && c.g > 0.8f && c.b > 0.8f) {
                if (first < 0) first = x;
                last = x;
                // One bright pixel is enough for a column, so the rest of it need not be read.
                break;
            }
        }
    return {first, last};
}

TEST_F(Drawing, TextIsDrawnAlignedToItsObject) {
    open();
    struct Case {
        const char* alignment;
        float y;
    } cases[] = {{"left", 3.0f}, {"center", 0.0f}, {"right", -3.0f}};
    // All three texts hang on objects at x = 0, so the differences between them come from the
    // alignment alone. They are 3 units apart in y to keep each in its own rows.
    for (const Case& c : cases) {
        auto& t = scene.add<gw::Text>(scene.spawn(c.alignment, {0, c.y, 0}));
        t.text = "WWWW";
        t.fontSize = 1.0f;
        t.alignment = c.alignment;
    }
    scene.step();
    const int mid = 192;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        // Turns world y into a pixel row: y = 3 gives 108 - 60 = 48, and the search then covers
        // rows 40 to 55.
        const int row = int(108 - c.y * 20);
        auto [first, last] = brightColumns(*renderer, row - 8, row + 8);
        ASSERT_GE(first, 0) << "no text pixels";
        EXPECT_GT(last - first, 40);  // four wide letters at 20 px line height
        const std::string a = c.alignment;
        if (a == "left") {
            // Left-aligned text starts at its object, right-aligned text ends there, and centred
            // text has its middle there. The few pixels of slack allow for the blank margin and
            // soft edges of the letters.
            EXPECT_GE(first, mid - 2);
        } else if (a == "right") {
            EXPECT_LE(last, mid + 2);
        } else {
            EXPECT_LT(std::abs((first + last) / 2 - mid), 4);
        }
    }
}

TEST_F(Drawing, MissingSpriteIsLoggedOnceAndSkipped) {
    open();
    gw::Log::clear();
    // Two sprites naming the same missing file over three frames give six occasions to complain,
    // of which one may reach the log.
    sprite("test/no_such_sprite.svg", {0, 0});
    sprite("test/no_such_sprite.svg", {2, 0});
    sprite("test/red.svg", {-2, 0});
    scene.step(3);
    int lines = 0;
    for (const auto& l : gw::Log::lines()) lines += l.text.find("test/no_such_sprite.svg") != std::string::npos;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(near(at(0, 0), kBackground));
    // The red sprite shows that a missing picture does not stop the others in the frame from being
    // drawn.
    EXPECT_TRUE(near(at(-2, 0), kRed));
}

TEST_F(Drawing, SteadySceneRasterisesNothingNewAndScalingRasterisesOnce) {
    open();
    auto& s = sprite("test/red.svg", {0, 0});
    auto& t = scene.add<gw::Text>(scene.spawn("label", {0, 3, 0}));
    t.text = "42";
    scene.step();
    // A copy of the counters, kept for the comparisons below. The raster counts run on from frame
    // to frame, so an unchanged number means no new work.
    const auto first = renderer->stats();
    EXPECT_EQ(first.spriteRasters, 1u);
    EXPECT_EQ(first.textRenders, 1u);
    t.color = {1, 0, 0, 0.5f};  // colour changes are tints, not new textures
    scene.step(10);
    EXPECT_EQ(renderer->stats().spriteRasters, first.spriteRasters);
    EXPECT_EQ(renderer->stats().textRenders, first.textRenders);

    // The sprite grows from 20 to 60 pixels and needs a sharper picture. Five frames at the new
    // size may add only one raster.
    s.transform().setLocalScale({3, 3, 1});
    scene.step(5);
    EXPECT_EQ(renderer->stats().spriteRasters, first.spriteRasters + 1);
    t.text = "43";
    scene.step();
    EXPECT_EQ(renderer->stats().textRenders, first.textRenders + 1);
}

TEST_F(Drawing, NoCameraDrawsBlack) {
    // Sets the renderer up by hand because open() would add the camera that this test has to do
    // without.
    gw::RenderOptions opt;
    opt.mode = gw::RenderOptions::Mode::Offscreen;
    opt.width = 64;
    opt.height = 32;
    std::string error;
    auto r = gw::Renderer::create(scene.engine(), opt, error);
    ASSERT_TRUE(r) << error;
    // The reference is taken before r is moved into the engine and stays good as long as the
    // engine keeps the system.
    gw::Renderer& ren = *r;
    scene.engine().addSystem(std::move(r));
    scene.add<gw::SpriteRenderer>(scene.spawn("s")).sprite = "test/red.svg";
    scene.step();
    EXPECT_TRUE(near(ren.readPixel(32, 16), kBlack));
}

TEST_F(Drawing, ScreenshotIsAPngOfTheDrawingSize) {
    const std::string atFrame = ::testing::TempDir() + "gw_shot_frame.png";
    const std::string atExit = ::testing::TempDir() + "gw_shot_exit.png";
    // A file left by an earlier run would make the check after the first step fail.
    std::remove(atFrame.c_str());
    // Asks for a picture at frame 2: it must be absent after one step and present after three.
    open(200, 120, atFrame, 2);
    sprite("test/red.svg", {0, 0});
    scene.step();
    EXPECT_FALSE(std::filesystem::exists(atFrame));
    scene.step(2);
    std::string error;
    ASSERT_TRUE(renderer->saveScreenshot(atExit, error)) << error;
    for (const std::string& file : {atFrame, atExit}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(pngSize(file), std::make_pair(200, 120));
        std::remove(file.c_str());
    }
}

TEST(Runner, ScreenshotFlagWritesAPngOfTheOffscreenSize) {
    const std::string file = ::testing::TempDir() + "gw_runner_shot.png";
    // Without this an old picture of the right size could pass for a new one.
    std::remove(file.c_str());
    support::TempFolder pref;  // the sprite cache goes there, not into the player's folder
    const std::string cmd = "GATEWARDEN_PREF_DIR=" + pref.str() + " " + std::string(GW_RUNNER) + " --scene test/drawing --offscreen 320x180 --frames 2 --dt 0.02" +
                            " --screenshot " + file + " > /dev/null 2>&1";
    // The runner's own output is discarded, so the command is printed on failure to let it be
    // repeated by hand.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    EXPECT_EQ(pngSize(file), std::make_pair(320, 180));
    std::remove(file.c_str());
}

// The software renderer's kept scaled and resampled sprites against SDL drawing everything
// itself: every pixel of every frame the same. The sprites move by fractions of a pixel, so that
// their whole-pixel sizes and places change; between them they take every path: upright and
// scaled, mirrored (triangles), turned, flipped, tinted, translucent, over the picture's edge,
// cut by a letterboxed viewport, and a full-picture cover a fraction of a pixel short.
TEST(SoftwareShortcuts, DrawTheSamePixelsAsSdl) {
    // One of two equal scenes, each with its own engine and renderer. The sprite pointers are
    // borrowed from the scene and let the frame loop move both sets alike.
    struct Side {
        support::TestScene scene;
        gw::Renderer* renderer = nullptr;
        std::vector<gw::SpriteRenderer*> sprites;
    };
    Side sides[2];
    const int w = 320, h = 180;
    for (int k = 0; k < 2; ++k) {
        Side& side = sides[k];
        auto& cam = side.scene.add<gw::Camera>(side.scene.spawn("Main Camera"));
        cam.backgroundColor = kBackground;
        gw::RenderOptions opt;
        opt.mode = gw::RenderOptions::Mode::Offscreen;
        opt.width = w;
        opt.height = h;
        opt.spriteStore = false;
        // The only setting in which the sides differ: side 0 takes the shortcuts, and side 1 is
        // the reference without them.
        opt.softwareShortcuts = k == 0;
        std::string error;
        auto r = gw::Renderer::create(side.scene.engine(), opt, error);
        ASSERT_TRUE(r) << error;
        side.renderer = r.get();
        side.scene.engine().addSystem(std::move(r));
        struct Art {
            const char* path;
            Vec3 pos;
            float scaleX, scaleY, turn;
            Color color;
            bool flipX;
        } arts[] = {
            {"map/example_scene3.svg", {0.004f, 0, 5}, 0.9995f, 0.9995f, 0, {1, 1, 1, 1}, false},
            {"enemies/enemy1_walk3.svg", {-3, -1, 1}, 1.13f, 1.13f, 0, {1, 1, 1, 1}, false},
            {"enemies/enemy1_walk3.svg", {-1, -1, 1}, -1.13f, 1.13f, 0, {1, 1, 1, 1}, false},
            {"enemies/enemy2_walk3.svg", {1, -1, 1}, -0.87f, 0.87f, 0, {0.8f, 0.5f, 0.3f, 1}, false},
            {"enemies/enemy3_walk3.svg", {3, -1, 1}, 0.9f, 0.9f, 0, {1, 1, 1, 0.6f}, false},
            {"enemies/enemy3_walk3.svg", {5, 1, 1}, -0.9f, 0.9f, 0, {0.5f, 1, 1, 0.7f}, false},
            {"map/tree.svg", {-7.9f, 0, 0}, 1.2f, 1.2f, 0, {1, 1, 1, 1}, false},
            {"map/tree.svg", {7.8f, -4.9f, 0}, -1.2f, 1.2f, 0, {1, 1, 1, 1}, false},
            {"map/bush.svg", {0, 2, 0}, 1.4f, 1.4f, 30, {1, 1, 1, 1}, false},
            {"map/rock.svg", {-5, 3, 0}, 1.3f, 1.3f, 0, {1, 1, 1, 1}, true},
            {"enemies/lifebar.svg", {2, 3, 0}, 0.61f, 1.0f, 0, {1, 1, 1, 1}, false},
            {"map/bush.svg", {-11.0f, 0.5f, 0}, 2.0f, 2.0f, 0, {1, 1, 1, 1}, false},  // across the letterbox
        };
        for (const Art& a : arts) {
            auto& s = side.scene.add<gw::SpriteRenderer>(side.scene.spawn(a.path, a.pos));
            s.sprite = a.path;
            s.color = a.color;
            s.flipX = a.flipX;
            s.transform().setLocalScale({a.scaleX, a.scaleY, 1});
            s.transform().setLocalRotation(a.turn);
            side.sprites.push_back(&s);
        }
    }
    // Compares exactly, not with near(), so a difference of a single colour level counts.
    // Differing pixels are summed and reported once, as an expectation for each of the 57,600
    // pixels would flood the output.
    const auto compare = [&](const char* what) {
        SCOPED_TRACE(what);
        int differ = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const Color a = sides[0].renderer->readPixel(x, y), b = sides[1].renderer->readPixel(x, y);
                differ += a.r != b.r || a.g != b.g || a.b != b.b;
            }
        EXPECT_EQ(differ, 0);
    };
    uint64_t shortcuts = 0;
    for (int frame = 0; frame < 12; ++frame) {
        for (Side& side : sides) {
            // Starts at 1 so that the full-picture cover, the first entry, stays in place while
            // the others move.
            for (size_t i = 1; i < side.sprites.size(); ++i) {
                gw::Transform& t = side.sprites[i]->transform();
                const Vec3 p = t.localPosition();
                // Gives neighbouring entries different speeds of 1, 2 or 3 steps. With 320 pixels
                // across 19.2 units a step is about 0.23 pixels sideways, so the sprites cross
                // pixel borders in different frames.
                const float step = float(1 + i % 3);
                t.setLocalPosition({p.x + 0.0137f * step, p.y - 0.0091f * step, p.z});
            }
            side.scene.step();
        }
        compare("whole picture");
        shortcuts += sides[0].renderer->stats().shortcuts;
        // Shows that the reference really drew without shortcuts. Otherwise the comparison could
        // set the shortcuts against themselves.
        EXPECT_EQ(sides[1].renderer->stats().shortcuts, 0u);
        // Set after the comparison, so frames 0 to 5 use the full picture and 6 to 11 the smaller
        // viewport, which leaves 16 columns and 18 rows free on each side.
        if (frame == 5)  // letterboxed: the clip now cuts sprites inside the picture
            for (Side& side : sides) side.scene.engine().mainCamera()->viewport = {0.05f, 0.1f, 0.9f, 0.8f};
    }
    // Guards against a hollow success: if no shortcut were ever taken, both sides would match
    // trivially. More than 72 over 12 frames means above six a frame on average.
    EXPECT_GT(shortcuts, 12u * 6u);  // most sprites, every frame
}

TEST(RendererCreate, RefusesAnImpossibleSize) {
    support::TestScene scene;
    gw::RenderOptions opt;
    opt.mode = gw::RenderOptions::Mode::Offscreen;
    // Zero width must be refused with a null result and a message, not with a crash or an empty
    // picture.
    opt.width = 0;
    std::string error;
    EXPECT_EQ(gw::Renderer::create(scene.engine(), opt, error), nullptr);
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
}

}  // namespace
