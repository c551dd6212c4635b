#pragma once
// The trigger world's broad phase for one layer and kind: many small movers (walkers, shots)
// in a hashed grid of cells, where moving one is a few array writes, and the few big ones
// (tower ranges, large zones) in a Box2D dynamic tree. Both keep each proxy's enlarged box as
// given; a query reports every proxy whose box overlaps the query box, in no set order.
#include <box2d/b2_collision.h>
#include <box2d/b2_dynamic_tree.h>

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace gw::detail {

class BroadPhase {
public:
    /// A proxy whose box is at most this wide and high goes into the grid.
    static constexpr float kCell = 2.0f;
    /// Grid proxies lie within this distance of the origin (cell numbers stay small).
    static constexpr float kGridReach = 1.0e6f;

    /// Adds a proxy for `user` with the enlarged box `fat`; returns its id.
    int32_t create(const b2AABB& fat, uint32_t user);
    void destroy(int32_t id);
    /// Gives the proxy a new enlarged box; returns its id, which may change.
    int32_t move(int32_t id, const b2AABB& fat);
    /// The enlarged box as the broad phase keeps it (the tree adds its own margin).
    const b2AABB& fat(int32_t id) const {
        return isSmall(id) ? small_[size_t(id >> 1)].fat : tree_.GetFatAABB(id >> 1);
    }
    int count() const { return count_; }
    /// Grid cells kept (those holding proxies, and a bounded number of emptied ones).
    size_t cellCount() const { return cells_.size(); }
    /// Calls f(user) for every proxy whose box overlaps `box`.
    template <class F> void query(const b2AABB& box, F&& f) const;
    void clear();

private:
    struct Small {
        b2AABB fat;
        uint32_t user = 0;
        uint32_t cell = 0;  // index in cells_
        uint32_t pos = 0;   // position in that cell's list
    };
    struct Cell {
        int32_t x = 0, y = 0;
        std::vector<uint32_t> items;  // indexes in small_
    };
    struct TreeQuery {
        const b2DynamicTree* tree;
        const void* f;
        void (*call)(const void*, uint32_t);
        bool QueryCallback(int32 proxy) {
            call(f, uint32_t(reinterpret_cast<uintptr_t>(tree->GetUserData(proxy))));
            return true;
        }
    };
    static bool isSmall(int32_t id) { return id & 1; }
    static bool fitsGrid(const b2AABB& fat);
    static int32_t cellCoord(float v) { return int32_t(std::floor(v / kCell)); }
    static uint64_t key(int32_t x, int32_t y) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(y); }
    uint32_t cellAt(int32_t x, int32_t y);
    void place(uint32_t index);
    void unplace(uint32_t index);
    /// Drops the emptied cells once they outnumber the others, so that the grid follows where
    /// proxies are now, not everywhere they ever were.
    void dropEmptyCells();

    b2DynamicTree tree_;
    std::vector<Small> small_;
    std::vector<uint32_t> freeSmall_;
    std::vector<Cell> cells_;
    std::unordered_map<uint64_t, uint32_t> cellIndex_;
    size_t emptyCells_ = 0;
    int count_ = 0;
    int treeCount_ = 0;
};

template <class F> void BroadPhase::query(const b2AABB& box, F&& f) const {
    if (treeCount_ > 0) {
        TreeQuery q{&tree_, &f, [](const void* fp, uint32_t user) { (*static_cast<const F*>(fp))(user); }};
        tree_.Query(&q, box);
    }
    if (small_.size() == freeSmall_.size()) return;
    // A small proxy sits in the cell of its box's centre, so its box reaches at most half a
    // cell beyond that cell.
    const float h = 0.5f * kCell;
    const float x0 = box.lowerBound.x - h, x1 = box.upperBound.x + h;
    const float y0 = box.lowerBound.y - h, y1 = box.upperBound.y + h;
    const auto visit = [&](const Cell& c) {
        for (uint32_t k : c.items)
            if (b2TestOverlap(small_[k].fat, box)) f(small_[k].user);
    };
    const double span = (double(x1) - double(x0)) / kCell + 1.0, height = (double(y1) - double(y0)) / kCell + 1.0;
    const bool near = std::fabs(x0) < kGridReach && std::fabs(x1) < kGridReach && std::fabs(y0) < kGridReach &&
                      std::fabs(y1) < kGridReach;
    if (!near || !(span * height <= double(cells_.size()))) {
        // A query wider than the grid itself: walk the cells there are.
        for (const Cell& c : cells_) {
            const float cx = float(c.x) * kCell, cy = float(c.y) * kCell;
            if (cx + kCell >= x0 && cx <= x1 && cy + kCell >= y0 && cy <= y1) visit(c);
        }
        return;
    }
    const int32_t cx0 = cellCoord(x0), cx1 = cellCoord(x1), cy0 = cellCoord(y0), cy1 = cellCoord(y1);
    for (int32_t x = cx0; x <= cx1; ++x)
        for (int32_t y = cy0; y <= cy1; ++y) {
            auto it = cellIndex_.find(key(x, y));
            if (it != cellIndex_.end()) visit(cells_[it->second]);
        }
}

}  // namespace gw::detail
