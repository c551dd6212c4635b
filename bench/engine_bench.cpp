// Scene runtime costs: creating and removing from a template, lookups, one frame of many objects.
// Each runs at several sizes so that growth with the object count shows.
#include <benchmark/benchmark.h>

#include "support/probes.h"
#include "support/test_scene.h"

namespace {

// The least a component can do in a frame and still touch the engine: one Update that reads the
// clock and writes the transform. At the default speed the object moves one unit along x per
// second.
class Mover final : public gw::Component {
public:
    float speed = 1.0f;

protected:
    void Update() override { transform().translate({speed * time().deltaTime(), 0, 0}); }
};

// An iteration covers n creations, n removals and two frames, one with the objects present and one
// after their removal. The rate is per object, so it should stay level across the sizes if the
// cost grows linearly.
void BM_CreateAndDestroyFromTemplate(benchmark::State& state) {
    const int n = int(state.range(0));
    support::TestScene scene;
    for (auto _ : state) {
        std::vector<gw::ObjectRef> made;
        made.reserve(size_t(n));
        for (int i = 0; i < n; ++i) made.push_back(scene.instantiate("test/probe_thing", {float(i % 100), 0, 0}));
        scene.step();
        for (auto& r : made) scene.destroy(r);
        scene.step();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CreateAndDestroyFromTemplate)->Arg(2500)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_FindByName(benchmark::State& state) {
    const int n = int(state.range(0));
    support::TestScene scene;
    for (int i = 0; i < n; ++i) scene.spawn("object" + std::to_string(i));
    int i = 0;
    // Early, middle, last and absent: for n = 5000 these are object17, object2500, object4999 and
    // a name nobody has.
    const std::string names[] = {"object17", "object" + std::to_string(n / 2), "object" + std::to_string(n - 1),
                                 "missing"};
    // The mask 3 cycles through the names and relies on there being exactly four. The figure is
    // thus an average of three hits and one miss.
    for (auto _ : state) benchmark::DoNotOptimize(scene.find(names[i++ & 3]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindByName)->Arg(5000)->Arg(20000);

void BM_FrameOfObjectsWithOneUpdate(benchmark::State& state) {
    const int n = int(state.range(0));
    support::TestScene scene;
    for (int i = 0; i < n; ++i) scene.spawn("m")->addComponent<Mover>();
    // The first frame after spawning is kept out of the timing.
    scene.step();
    for (auto _ : state) scene.step();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_FrameOfObjectsWithOneUpdate)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
