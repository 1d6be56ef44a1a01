// Colliders' boxes filed by grid cell, so that a box cast looks only where its sweep passes.
#pragma once

#include <box2d/b2_collision.h>

#include <algorithm>
#include <cstdint>
#include <vector>

class b2Fixture;

namespace engine::physics {

// Box2D's own tree answers a cast's box query too, but with a crowd in motion its nodes overlap
// more and more, and a query walks through hundreds of them to hand over a handful of colliders.
// The grid is filed afresh from Box2D's boxes whenever they may have moved, in time linear in
// the colliders, and keeps its room from one filing to the next, so filing the same crowd again
// allocates nothing. Everything is in Box2D's metres.
class CastGrid {
public:
    static constexpr float kCell = 1.0f;
    // A query over more cells than this is left to Box2D's tree.
    static constexpr std::int64_t kMaxQueryCells = 1024;

    // A box over more than `maxCellsPerBox` cells is kept on a list that every query takes whole.
    explicit CastGrid(int maxCellsPerBox) : maxCells_(maxCellsPerBox) {}

    // Room for `fixtures` boxes, made ahead (while objects are being made anyway), so that
    // filing up to that many never allocates.
    void reserve(std::size_t fixtures);
    void clear();
    void add(b2Fixture* fixture, const b2AABB& box);
    // Files everything added since `clear`.
    void finish();

    // Appends to `out`, once each, every fixture whose box touches a cell that `area` touches,
    // where `keep` accepts both the cell's box and the fixture's. False, with nothing appended,
    // when `area` covers too many cells.
    template <class Keep>
    bool collect(const b2AABB& area, Keep&& keep, std::vector<b2Fixture*>& out);

private:
    struct Item {
        b2Fixture* fixture;
        b2AABB box;
        std::int32_t x0, y0, x1, y1;  // the cells its box covers
    };
    // An item's box is copied into each of its entries: a query reads its cells' entries one
    // after another and reaches into the items only for those it takes.
    struct Entry {
        b2AABB box;
        std::int32_t x, y;
        std::uint32_t item;
    };

    static std::int32_t cellOf(float metres) {
        // Far beyond any level; keeps the cell arithmetic in range for any coordinate Box2D
        // holds. Rounding toward zero, then down, without a call to floor.
        constexpr float kFar = 1.0e8f;
        const float cell = metres / kCell;
        if (!(cell > -kFar)) return static_cast<std::int32_t>(-kFar);
        if (!(cell < kFar)) return static_cast<std::int32_t>(kFar);
        const auto whole = static_cast<std::int32_t>(cell);
        return static_cast<float>(whole) > cell ? whole - 1 : whole;
    }
    // The buckets tile the plane as a grid that wraps around, so neighbouring cells sit in
    // neighbouring buckets and their entries side by side in memory.
    std::uint32_t bucketOf(std::int32_t x, std::int32_t y) const {
        return (static_cast<std::uint32_t>(x) & columnMask_) |
               ((static_cast<std::uint32_t>(y) & rowMask_) << columnBits_);
    }

    int maxCells_;
    std::vector<Item> items_;
    std::vector<Item> large_;
    std::vector<Entry> entries_;            // grouped by bucket
    std::vector<std::uint32_t> bucketEnd_;  // one past each bucket's last entry
    std::vector<std::uint32_t> marks_;      // per item: the query that last took it
    std::uint32_t query_ = 0;
    std::uint32_t columnMask_ = 0;
    std::uint32_t rowMask_ = 0;
    int columnBits_ = 0;
    std::size_t room_ = 0;
};

template <class Keep>
bool CastGrid::collect(const b2AABB& area, Keep&& keep, std::vector<b2Fixture*>& out) {
    const std::int32_t x0 = cellOf(area.lowerBound.x), x1 = cellOf(area.upperBound.x);
    const std::int32_t y0 = cellOf(area.lowerBound.y), y1 = cellOf(area.upperBound.y);
    const std::int64_t cells = (std::int64_t{x1} - x0 + 1) * (std::int64_t{y1} - y0 + 1);
    if (cells > kMaxQueryCells) return false;
    // A query of a few cells takes them all: ruling one out costs about as much as its entries.
    const bool everyCell = cells <= 4;
    if (!items_.empty()) {
        if (++query_ == 0) {
            std::fill(marks_.begin(), marks_.end(), 0u);
            query_ = 1;
        }
        for (std::int32_t y = y0; y <= y1; ++y)
            for (std::int32_t x = x0; x <= x1; ++x) {
                if (!everyCell) {
                    b2AABB cell;
                    cell.lowerBound.Set(static_cast<float>(x) * kCell,
                                        static_cast<float>(y) * kCell);
                    cell.upperBound.Set(static_cast<float>(x + 1) * kCell,
                                        static_cast<float>(y + 1) * kCell);
                    if (!keep(cell)) continue;
                }
                const std::uint32_t b = bucketOf(x, y);
                for (std::uint32_t i = b == 0 ? 0 : bucketEnd_[b - 1]; i < bucketEnd_[b]; ++i) {
                    const Entry& e = entries_[i];
                    if (e.x != x || e.y != y || !b2TestOverlap(e.box, area) || !keep(e.box) ||
                        marks_[e.item] == query_)
                        continue;
                    marks_[e.item] = query_;
                    out.push_back(items_[e.item].fixture);
                }
            }
    }
    for (const Item& item : large_)
        if (b2TestOverlap(item.box, area) && keep(item.box)) out.push_back(item.fixture);
    return true;
}

}  // namespace engine::physics
