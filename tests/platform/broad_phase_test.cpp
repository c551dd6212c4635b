// The trigger world's broad phase on its own: grid cells, slot bookkeeping, and the grid
// following the proxies as they move on.
#include "platform/detail/broad_phase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using gw::detail::BroadPhase;

b2AABB box(float x0, float y0, float x1, float y1) {
    b2AABB b;
    b.lowerBound.Set(x0, y0);
    b.upperBound.Set(x1, y1);
    return b;
}

std::vector<uint32_t> found(const BroadPhase& bp, const b2AABB& q) {
    std::vector<uint32_t> out;
    bp.query(q, [&](uint32_t user) { out.push_back(user); });
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// A proxy sits in the cell of its centre but its box reaches up to half a cell beyond it.
TEST(BroadPhase, AProxyIsFoundWhereItsBoxReachesPastItsCell) {
    BroadPhase bp;
    // 1.9 wide, centre just inside cell 0 (x 0..2): the box ends 0.94 into cell 1.
    bp.create(box(1.04f, 1.0f, 2.94f, 1.2f), 7);
    EXPECT_EQ(found(bp, box(2.9f, 1.1f, 2.9f, 1.1f)), std::vector<uint32_t>{7});  // 0.9 past the edge
    EXPECT_EQ(found(bp, box(2.9f, -1.1f, 2.9f, -1.1f)), std::vector<uint32_t>{});
    // The same to the left and downwards, across negative cell numbers.
    bp.create(box(-2.94f, -2.94f, -1.04f, -1.04f), 8);
    EXPECT_EQ(found(bp, box(-2.9f, -2.9f, -2.9f, -2.9f)), std::vector<uint32_t>{8});
}

// Removal swaps the last entry of a cell into the freed place: the moved one must still be
// removable from there, and the others stay findable.
TEST(BroadPhase, RemovalsInOneCellKeepTheOthersFindable) {
    BroadPhase bp;
    const b2AABB cell0 = box(0.5f, 0.5f, 0.7f, 0.7f);
    const int32_t first = bp.create(cell0, 1);
    const int32_t second = bp.create(cell0, 2);
    const int32_t third = bp.create(cell0, 3);
    bp.destroy(first);  // the third takes its place in the cell's list
    EXPECT_EQ(found(bp, cell0), (std::vector<uint32_t>{2, 3}));
    bp.move(third, box(4.5f, 0.5f, 4.7f, 0.7f));  // out of the cell from that place
    EXPECT_EQ(found(bp, cell0), std::vector<uint32_t>{2});
    EXPECT_EQ(found(bp, box(4.6f, 0.6f, 4.6f, 0.6f)), std::vector<uint32_t>{3});
    bp.destroy(second);
    EXPECT_EQ(found(bp, cell0), std::vector<uint32_t>{});
    EXPECT_EQ(bp.count(), 1);
}

// A walker crossing a thousand cells leaves no trail of empty cells behind, and a query over
// the whole grid still finds every proxy.
TEST(BroadPhase, CellsLeftBehindAreFreed) {
    BroadPhase bp;
    const int32_t still = bp.create(box(-0.1f, -0.1f, 0.1f, 0.1f), 1);
    int32_t walker = bp.create(box(0.9f, 0.9f, 1.1f, 1.1f), 2);
    for (int k = 1; k <= 1000; ++k) walker = bp.move(walker, box(0.9f + 2.0f * float(k), 0.9f, 1.1f + 2.0f * float(k), 1.1f));
    EXPECT_LE(bp.cellCount(), 64u);
    EXPECT_EQ(found(bp, box(-1e5f, -1e5f, 1e5f, 1e5f)), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(found(bp, box(2000.9f, 1.0f, 2000.9f, 1.0f)), std::vector<uint32_t>{2});
    bp.destroy(still);
    EXPECT_EQ(found(bp, box(-1e5f, -1e5f, 1e5f, 1e5f)), std::vector<uint32_t>{2});
}
