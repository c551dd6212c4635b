// Off-screen drawing cost: 5,000 sprites of mixed size, rotation and alpha at 1280x720.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "platform/camera.h"
#include "platform/render.h"
#include "platform/sprite.h"
#include "support/test_scene.h"

namespace {

void drawSprites(benchmark::State& state, bool rotated, float sizeScale) {
    support::TestScene scene;
    scene.add<gw::Camera>(scene.spawn("Main Camera"));
    gw::RenderOptions opt;
    opt.mode = gw::RenderOptions::Mode::Offscreen;
    opt.width = 1280;
    opt.height = 720;
    std::string error;
    auto renderer = gw::Renderer::create(scene.engine(), opt, error);
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    scene.engine().addSystem(std::move(renderer));

    const char* art[] = {"test/red.svg", "test/blue.svg", "test/white.svg", "test/quarters.svg"};
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-9.6f, 9.6f), y(-5.4f, 5.4f), size(0.15f, 1.2f), angle(0.0f, 360.0f),
        alpha(0.3f, 1.0f);
    for (int i = 0; i < 5000; ++i) {
        gw::ObjectRef go = scene.spawn("s", {x(rng), y(rng), y(rng)});
        const float s = size(rng) * sizeScale;
        go->transform.setLocalScale({s, s, 1});
        if (rotated) go->transform.setLocalRotation(angle(rng));
        auto& sr = scene.add<gw::SpriteRenderer>(go);
        sr.sprite = art[i % 4];
        sr.color = {1, 1, 1, alpha(rng)};
    }
    scene.step(3);                      // rasterise every size once, outside the timing
    for (auto _ : state) scene.step();  // one frame per iteration
}

void BM_Sprites5000Mixed(benchmark::State& state) { drawSprites(state, true, 1.0f); }
void BM_Sprites5000Upright(benchmark::State& state) { drawSprites(state, false, 1.0f); }
// Sprites of a few pixels: what is left is the frame's own work (gathering, sorting,
// transforms, handing quads to SDL), which a GPU window pays as well.
void BM_Sprites5000Tiny(benchmark::State& state) { drawSprites(state, true, 0.05f); }
BENCHMARK(BM_Sprites5000Mixed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites5000Upright)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sprites5000Tiny)->Unit(benchmark::kMillisecond);

}  // namespace
