// Cost of animating a crowd: 2,000 walking enemies, each with a sprite renderer and an animator
// cycling walk frames, stepped one frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/animator.h"
#include "platform/sprite.h"
#include "tests/support/test_scene.h"

namespace {

constexpr int kCrowd = 2000;

struct Crowd {
    support::TestScene scene;
    std::vector<gw::Animator*> animators;

    /// Every animator but one in eight gets `param` set, the rest stay in their first state.
    Crowd(const char* controller, const char* param, bool withBody = false) {
        for (int i = 0; i < kCrowd; ++i) {
            gw::ObjectRef obj = scene.spawn("enemy", {float(i % 100) * 0.1f, float(i / 100) * 0.1f, 0.0f});
            scene.add<gw::SpriteRenderer>(obj);
            if (withBody) scene.add<gw::SpriteRenderer>(scene.spawn("body", {}, obj));
            auto& a = scene.add<gw::Animator>(obj);
            a.controller = controller;
            animators.push_back(&a);
        }
        scene.step();
        for (size_t i = 0; i < animators.size(); ++i) animators[i]->SetBool(param, i % 8 != 0);
        scene.step();
    }
};

// The animators alone, as their Update runs them.
void BM_Animators2000Step(benchmark::State& state) {
    Crowd crowd("test/enemy", "walk");
    for (auto _ : state) {
        for (gw::Animator* a : crowd.animators) a->step(0.02f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCrowd);
}
BENCHMARK(BM_Animators2000Step)->Unit(benchmark::kMicrosecond);

// A whole engine frame of the same crowd (the animators reached through the engine's Update).
void BM_Frame2000Animated(benchmark::State& state) {
    Crowd crowd("test/enemy", "walk");
    for (auto _ : state) crowd.scene.step();
    state.SetItemsProcessed(int64_t(state.iterations()) * kCrowd);
}
BENCHMARK(BM_Frame2000Animated)->Unit(benchmark::kMicrosecond);

// Curves instead of frames: colour, scale and rotation on the object, or a child's position.
void BM_Animators2000Curves(benchmark::State& state) {
    Crowd crowd("test/curves", "fade", true);
    for (auto _ : state) {
        for (gw::Animator* a : crowd.animators) a->step(0.02f);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kCrowd);
}
BENCHMARK(BM_Animators2000Curves)->Unit(benchmark::kMicrosecond);

}  // namespace
