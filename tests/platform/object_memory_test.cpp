// Where objects and components live: the block pool, the in-place component list and the
// open-addressed name and tag index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/detail/block_pool.h"
#include "support/test_scene.h"

namespace {

using gw::detail::BlockPool;

void fill(void* p, size_t n, uint8_t v) { std::memset(p, v, n); }
// True when each of the `n` bytes is still `v`. Together with fill it shows whether something else
// wrote into a block.
bool holds(const void* p, size_t n, uint8_t v) {
    const auto* b = static_cast<const uint8_t*>(p);
    return std::all_of(b, b + n, [v](uint8_t x) { return x == v; });
}

// The sizes 65, 72 and 80 share one class, so a request for any of them can take a block freed as
// another. Since `a` is released before `b`, `b` must come back first.
TEST(BlockPool, FreedBlocksAreReusedLastInFirstOutWithinTheirClassOnly) {
    BlockPool pool;
    void* a = pool.allocate(72);
    void* b = pool.allocate(72);
    pool.release(a, 72);
    pool.release(b, 72);
    // Asked for while both freed blocks are waiting, so a pool that searched other classes would
    // hand one of them out here.
    void* other = pool.allocate(96);  // another class: neither freed block
    EXPECT_NE(other, a);
    EXPECT_NE(other, b);
    EXPECT_EQ(pool.allocate(80), b);  // 80 rounds to the same class as 72
    EXPECT_EQ(pool.allocate(65), a);
    EXPECT_NE(pool.allocate(72), a);  // the free list is empty again
}

// Steps through sizes from 1 to past kLargest, so both pooled blocks and those too large for the
// pool are covered. The count falls as the size grows, from 20000 blocks of one byte down to no
// fewer than 4.
TEST(BlockPool, EveryClassGivesAlignedBlocksThatDoNotOverlap) {
    BlockPool pool;
    for (size_t size = 1; size <= BlockPool::kLargest + 600; size += 7) {
        // Enough blocks of each size to run past a slab or two.
        const size_t count = std::max<size_t>(4, 20000 / size);
        std::vector<void*> blocks;
        for (size_t i = 0; i < count; ++i) {
            void* p = pool.allocate(size);
            ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % BlockPool::kGrain, 0u) << "size " << size;
            // The pattern wraps after 256 blocks, but neighbours still differ, so a block that
            // runs into the next one is noticed.
            fill(p, size, uint8_t(i));
            blocks.push_back(p);
        }
        // Checked only after every block is filled, since a later fill is what would damage an
        // earlier block. The release then gets the size used for the allocation, as the pool is
        // told the size again instead of looking it up.
        for (size_t i = 0; i < count; ++i)
            ASSERT_TRUE(holds(blocks[i], size, uint8_t(i))) << "size " << size << ", block " << i << " was overwritten";
        for (void* p : blocks) pool.release(p, size);
    }
}

TEST(BlockPool, BlocksOfWholeCacheLinesStartOnOneAndTheRoomSkippedIsKept) {
    BlockPool pool;
    auto* first = static_cast<char*>(pool.allocate(80));
    ASSERT_EQ(reinterpret_cast<uintptr_t>(first) % 64, 0u);  // a slab's first block
    // Objects and components of every size interleaved, as a scene makes them.
    for (int round = 0; round < 200; ++round)
        for (size_t size : {size_t(192), size_t(80), size_t(96), size_t(64), size_t(128), size_t(48)}) {
            // The sizes 80, 96 and 48 are not whole lines and add up to 224, which is 32 past a
            // multiple of 64. They keep moving the place where the next block would fall, so the
            // sizes 192, 64 and 128 cannot land on a line by luck.
            void* p = pool.allocate(size);
            if (size % 64 == 0) {
                ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u) << "size " << size << ", round " << round;
            }
        }
    // A new pool has no leftover room from the loop above, so the exact addresses can be worked
    // out. The first 80 bytes end 16 into the second line, the 64-byte block moves on to offset
    // 128, and the 48 bytes from 80 to 127 are what is left over.
    BlockPool fresh;
    auto* a = static_cast<char*>(fresh.allocate(80));
    auto* line = static_cast<char*>(fresh.allocate(64));
    EXPECT_EQ(line, a + 128);                  // past the rest of a's second line
    EXPECT_EQ(fresh.allocate(48), a + 80);     // which a block of its size gets
    EXPECT_EQ(fresh.allocate(64), line + 64);  // and the next line is the next one carved
}

// A block size of 0 means that no class fits the request. The small block is allocated first so
// that a slab already exists, and its pattern shows that large requests do not write into it.
TEST(BlockPool, LargeRequestsGoToTheGlobalAllocatorAndLeaveBlocksAlone) {
    EXPECT_EQ(BlockPool::blockSize(BlockPool::kLargest), BlockPool::kLargest);
    EXPECT_EQ(BlockPool::blockSize(BlockPool::kLargest + 1), 0u);
    BlockPool pool;
    void* small = pool.allocate(BlockPool::kLargest);
    fill(small, BlockPool::kLargest, 0x5a);
    const size_t before = pool.slabBytes();
    for (size_t size : {BlockPool::kLargest + 1, size_t(64 * 1024), size_t(1) << 20}) {
        void* big = pool.allocate(size);
        fill(big, size, 0xa5);
        pool.release(big, size);
    }
    EXPECT_EQ(pool.slabBytes(), before) << "no slab was carved for a large request";
    EXPECT_TRUE(holds(small, BlockPool::kLargest, 0x5a));
    pool.release(small, BlockPool::kLargest);
}

struct Plain final : gw::Component {
    int value = 0;
};
// The 16 floats alone fill 64 bytes, so with its base part the component takes more than one cache
// line, and it must start on one.
struct alignas(64) Wide final : gw::Component {
    float lanes[16] = {};
};
// Counts constructions minus destructions. A component that was never destroyed leaves the count
// above zero, and one destroyed twice takes it below.
struct Counted final : gw::Component {
    Counted() { ++live; }
    ~Counted() override { --live; }
    static inline int live = 0;
};
// Each K makes a type of its own, which lets one object carry several components that lookups by
// type can tell apart.
template <int K> struct Marker final : gw::Component {};

TEST(ObjectMemory, ARemovedObjectsPlaceGoesToTheNextOneOfItsKind) {
    if (!gw::detail::kPooledObjects) GTEST_SKIP() << "objects are plain heap blocks under AddressSanitizer";
    support::TestScene scene;
    gw::ObjectRef first = scene.spawn("first");
    const void* object = first.get();
    const void* component = &first->addComponent<Plain>();
    scene.destroy(first);
    // The memory comes back when the step carries out the destroy, so the second object must be
    // spawned after it. `first` is still in scope here, which shows that a reference does not keep
    // the place occupied.
    scene.step();
    gw::ObjectRef second = scene.spawn("second");
    EXPECT_EQ(second.get(), object);
    EXPECT_EQ(&second->addComponent<Plain>(), component);
}

TEST(ObjectMemory, OverAlignedComponentsKeepTheirAlignment) {
    support::TestScene scene;
    gw::ObjectRef obj = scene.spawn("wide");
    for (int i = 0; i < 8; ++i) {
        obj->addComponent<Plain>();  // shifts where a pooled block would fall
        const Wide& w = obj->addComponent<Wide>();
        EXPECT_EQ(reinterpret_cast<uintptr_t>(&w) % 64, 0u);
    }
}

// Runs only where the reuse test above is skipped. The threadsafe style starts the test program
// afresh for the child process instead of only forking it. The write goes through a volatile
// pointer so that the compiler cannot drop it as having no effect.
TEST(ObjectMemory, UseAfterFreeIsStillCaughtUnderAddressSanitizer) {
    if (gw::detail::kPooledObjects) GTEST_SKIP() << "only an AddressSanitizer build sees freed objects";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            support::TestScene scene;
            gw::ObjectRef obj = scene.spawn("gone");
            Plain* p = &obj->addComponent<Plain>();
            scene.destroy(obj);
            scene.step();
            volatile int* v = &p->value;
            *v = 1;
        },
        "heap-use-after-free");
}

// Adds seven components, with three of one type spread between four different ones, so both the
// order and the lookups by type are tested. The pointers are taken as each component is added and
// compared at the end, so a component that moved while the list grew would fail.
TEST(ObjectMemory, ComponentsBeyondThoseHeldInPlaceKeepTheirOrderAndAreFreedOnce) {
    support::TestScene scene;
    gw::ObjectRef obj = scene.spawn("many");
    std::vector<const gw::Component*> added;
    added.push_back(&obj->addComponent<Marker<0>>());
    added.push_back(&obj->addComponent<Counted>());
    added.push_back(&obj->addComponent<Marker<1>>());
    added.push_back(&obj->addComponent<Counted>());
    added.push_back(&obj->addComponent<Marker<2>>());
    added.push_back(&obj->addComponent<Counted>());
    added.push_back(&obj->addComponent<Marker<3>>());
    ASSERT_EQ(obj->components().size(), added.size());
    for (size_t i = 0; i < added.size(); ++i) EXPECT_EQ(obj->components()[i].get(), added[i]) << i;
    EXPECT_EQ(obj->getComponent<Marker<3>>(), added.back());
    EXPECT_EQ(obj->getComponents<Counted>().size(), 3u);
    EXPECT_EQ(Counted::live, 3);
    scene.destroy(obj);
    scene.step();
    EXPECT_EQ(Counted::live, 0);
}

// Random joins, leaves and renames against a plain model: every name and tag finds exactly the
// objects that carry it, however entries of the table were moved to fill the holes of leavers.
TEST(ObjectMemory, NameAndTagLookupsFollowEveryJoinLeaveAndRename) {
    support::TestScene scene;
    gw::Engine& engine = scene.engine();
    // A fixed seed repeats the same sequence on every run, so the round named in a failure can be
    // reached again.
    std::mt19937 rng(21);
    std::map<std::string, std::vector<gw::ObjectRef>> byName;
    std::map<std::string, int> tagCount;
    std::vector<gw::ObjectRef> live;
    const auto pickName = [&] {
        // Mostly unique names, some shared by many, as a level's enemies and towers are.
        const int k = int(rng() % 10);
        // Values 0 to 6 give a name with a random number, about seven in ten, and 7 to 9 give one
        // of three shared names.
        return k < 7 ? "Unique" + std::to_string(rng()) : "Shared" + std::to_string(k);
    };
    const auto pickTag = [&] { return "Tag" + std::to_string(rng() % 5); };
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 60; ++i) {
            gw::ObjectRef o = scene.spawn(pickName());
            o->setTag(pickTag());
            live.push_back(o);
        }
        std::shuffle(live.begin(), live.end(), rng);
        // Collects names that were given up by a destroy or a rename. They are copied before the
        // change, because afterwards the object no longer tells its old name.
        std::vector<std::string> gone;
        for (int i = 0; i < 35 && !live.empty(); ++i) {
            gone.push_back(live.back()->name());
            engine.destroy(live.back());
            live.pop_back();
        }
        for (int i = 0; i < 10 && i < int(live.size()); ++i) {
            gone.push_back(live[size_t(i)]->name());
            live[size_t(i)]->setName(pickName());
            live[size_t(i)]->setTag(pickTag());
        }
        // Destroyed objects leave during the step, so the model is rebuilt and compared only after
        // it. Each round adds 60 objects and removes 35, so the table keeps growing, by 25 a round
        // up to 1000.
        scene.step();
        byName.clear();
        tagCount.clear();
        for (const gw::ObjectRef& o : live) {
            byName[o->name()].push_back(o);
            ++tagCount[o->tag()];
        }
        for (const auto& [name, objs] : byName) {
            const gw::ObjectRef found = engine.find(name);
            ASSERT_TRUE(found) << "round " << round << ": " << name;
            // For a shared name any of its carriers is a right answer, so the test asks only that
            // the found object is among them.
            EXPECT_NE(std::find(objs.begin(), objs.end(), found), objs.end()) << name;
        }
        for (const std::string& name : gone) {
            // A name that was given up may still belong to another object, as the shared ones
            // often do. Only names with no carrier left must find nothing.
            if (byName.count(name)) continue;
            EXPECT_FALSE(engine.find(name)) << "round " << round << ": " << name << " left";
        }
        for (int t = 0; t < 5; ++t) {
            const std::string tag = "Tag" + std::to_string(t);
            // A tag that no object carries has no entry in the model; the lookup then adds one
            // with 0, which is the count expected of the engine.
            EXPECT_EQ(engine.countWithTag(tag), size_t(tagCount[tag])) << "round " << round << ": " << tag;
        }
    }
    EXPECT_FALSE(engine.find("Unique-not-there"));
    EXPECT_EQ(engine.findGameObjectsWithTag("Tag0").size(), size_t(tagCount["Tag0"]));
}

}  // namespace
