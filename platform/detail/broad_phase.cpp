/*
 * Sends each proxy to the grid or to the tree by the size and position of its box, and records the
 * choice in the lowest bit of its id, which destroy, move and fat read back. A grid proxy's slot
 * in small_ names its cell and its position there, while the cell lists the slot, so place and
 * unplace must keep both sides in step. Callers must keep the id that move returns, since changing
 * stores destroys and recreates the proxy.
 */
#include "platform/detail/broad_phase.h"

#include <vector>

namespace gw::detail {

bool BroadPhase::fitsGrid(const b2AABB& fat) {
    const b2Vec2 size = fat.upperBound - fat.lowerBound;
    return size.x <= kCell && size.y <= kCell && std::fabs(fat.lowerBound.x) < kGridReach &&
           std::fabs(fat.upperBound.x) < kGridReach && std::fabs(fat.lowerBound.y) < kGridReach &&
           std::fabs(fat.upperBound.y) < kGridReach;
}

// The caller must put a proxy into the returned cell, because an emptied cell is taken off the
// emptyCells_ count here already.
uint32_t BroadPhase::cellAt(int32_t x, int32_t y) {
    auto [it, added] = cellIndex_.try_emplace(key(x, y), uint32_t(cells_.size()));
    if (added) cells_.push_back(Cell{x, y, {}});
    else if (cells_[it->second].items.empty()) --emptyCells_;  // an emptied cell in use again
    return it->second;
}

void BroadPhase::place(uint32_t index) {
    Small& s = small_[index];
    const b2Vec2 c = s.fat.GetCenter();
    s.cell = cellAt(cellCoord(c.x), cellCoord(c.y));
    auto& items = cells_[s.cell].items;
    s.pos = uint32_t(items.size());
    items.push_back(index);
}

void BroadPhase::unplace(uint32_t index) {
    const Small& s = small_[index];
    auto& items = cells_[s.cell].items;
    const uint32_t last = items.back();
    // The last entry fills the gap, so nothing shifts; if it is the one being removed, both writes
    // change nothing.
    items[s.pos] = last;
    small_[last].pos = s.pos;
    items.pop_back();
    // With 33 emptied cells, a grid of 60 cells is compacted (66 > 60) but one of 70 is not.
    if (items.empty() && ++emptyCells_ > 32 && emptyCells_ * 2 > cells_.size()) dropEmptyCells();
}

void BroadPhase::dropEmptyCells() {
    std::erase_if(cells_, [](const Cell& c) { return c.items.empty(); });
    cellIndex_.clear();
    for (uint32_t k = 0; k < cells_.size(); ++k) {
        cellIndex_.emplace(key(cells_[k].x, cells_[k].y), k);
        for (uint32_t i : cells_[k].items) small_[i].cell = k;
    }
    emptyCells_ = 0;
}

int32_t BroadPhase::create(const b2AABB& fat, uint32_t user) {
    ++count_;
    if (!fitsGrid(fat)) {
        ++treeCount_;
        return tree_.CreateProxy(fat, reinterpret_cast<void*>(uintptr_t(user))) << 1;
    }
    uint32_t index;
    if (!freeSmall_.empty()) {
        index = freeSmall_.back();
        freeSmall_.pop_back();
    } else {
        index = uint32_t(small_.size());
        small_.emplace_back();
    }
    small_[index].fat = fat;
    small_[index].user = user;
    place(index);
    // Slot 5 gets id 11, while tree proxy 5 gets id 10.
    return int32_t(index << 1) | 1;
}

void BroadPhase::destroy(int32_t id) {
    --count_;
    if (!isSmall(id)) {
        --treeCount_;
        tree_.DestroyProxy(id >> 1);
        return;
    }
    const auto index = uint32_t(id >> 1);
    unplace(index);
    freeSmall_.push_back(index);
}

int32_t BroadPhase::move(int32_t id, const b2AABB& fat) {
    if (isSmall(id) && fitsGrid(fat)) {
        const auto index = uint32_t(id >> 1);
        Small& s = small_[index];
        const b2Vec2 c = fat.GetCenter();
        const Cell& now = cells_[s.cell];
        s.fat = fat;
        if (now.x != cellCoord(c.x) || now.y != cellCoord(c.y)) {
            unplace(index);
            place(index);
        }
        return id;
    }
    // Read before destroy, which gives up the slot or the tree proxy.
    const uint32_t user = isSmall(id) ? small_[size_t(id >> 1)].user
                                      : uint32_t(reinterpret_cast<uintptr_t>(tree_.GetUserData(id >> 1)));
    destroy(id);
    return create(fat, user);
}

void BroadPhase::clear() {
    tree_.~b2DynamicTree();
    new (&tree_) b2DynamicTree();
    small_.clear();
    freeSmall_.clear();
    cells_.clear();
    cellIndex_.clear();
    emptyCells_ = 0;
    count_ = treeCount_ = 0;
}

}  // namespace gw::detail
