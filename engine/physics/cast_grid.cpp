#include "engine/physics/cast_grid.h"

#include <bit>

namespace engine::physics {

void CastGrid::clear() {
    items_.clear();
    large_.clear();
}

void CastGrid::add(b2Fixture* fixture, const b2AABB& box) {
    Item item{fixture,
              box,
              cellOf(box.lowerBound.x),
              cellOf(box.lowerBound.y),
              cellOf(box.upperBound.x),
              cellOf(box.upperBound.y)};
    const std::int64_t cells =
        (std::int64_t{item.x1} - item.x0 + 1) * (std::int64_t{item.y1} - item.y0 + 1);
    if (cells > maxCells_)
        large_.push_back(item);
    else
        items_.push_back(item);
}

void CastGrid::reserve(std::size_t fixtures) {
    if (fixtures <= room_) return;
    room_ = fixtures;
    items_.reserve(fixtures);
    large_.reserve(fixtures);
    marks_.reserve(fixtures);
    // A box no larger than a cell lies in at most four.
    entries_.reserve(fixtures * static_cast<std::size_t>(std::min(maxCells_, 4)));
}

void CastGrid::finish() {
    reserve(items_.size() + large_.size());
    // The bucket count follows the room rather than the items, so that it stays put while
    // bodies come and go within it.
    const std::uint32_t buckets = std::bit_ceil(std::max<std::uint32_t>(
        64u, static_cast<std::uint32_t>(std::min<std::size_t>(room_ * 2, 1u << 30))));
    columnBits_ = (std::countr_zero(buckets) + 1) / 2;
    columnMask_ = (1u << columnBits_) - 1;
    rowMask_ = (buckets >> columnBits_) - 1;
    bucketEnd_.assign(buckets, 0u);
    marks_.assign(items_.size(), 0u);
    query_ = 0;

    // Counted per bucket, then placed: entries of one bucket lie together.
    std::size_t total = 0;
    for (const Item& it : items_)
        for (std::int32_t y = it.y0; y <= it.y1; ++y)
            for (std::int32_t x = it.x0; x <= it.x1; ++x) {
                ++bucketEnd_[bucketOf(x, y)];
                ++total;
            }
    std::uint32_t end = 0;
    for (std::uint32_t& b : bucketEnd_) {
        end += b;
        b = end;
    }
    // Larger boxes, a building in many cells, take more; the room doubles when they need it.
    if (total > entries_.capacity()) entries_.reserve(2 * total);
    entries_.resize(total);
    for (std::uint32_t i = static_cast<std::uint32_t>(items_.size()); i-- > 0;) {
        const Item& it = items_[i];
        for (std::int32_t y = it.y1; y >= it.y0; --y)
            for (std::int32_t x = it.x1; x >= it.x0; --x)
                entries_[--bucketEnd_[bucketOf(x, y)]] = Entry{it.box, x, y, i};
    }
    // Placing counted each bucket's end down to its start; its end is the next one's start.
    for (std::uint32_t b = 0; b + 1 < buckets; ++b)
        bucketEnd_[b] = bucketEnd_[b + 1];
    bucketEnd_[buckets - 1] = static_cast<std::uint32_t>(total);
}

}  // namespace engine::physics
