// The open cells of the built-in player's path search: the least estimate first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace game::autoplay {

// std::bit_cast, which the browser build's standard library lacks; the compilers have it.
template <class To, class From>
constexpr To bitCast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    return __builtin_bit_cast(To, from);
}

// The search's open cells, by their estimate and then their index, as a four-way heap of keys
// that compare as whole numbers: an estimate is never negative, and the bits of such floats order
// as the floats do; a cell is held as its row and column, which order as its index does in a
// grid no wider than 2^kColumnBits. The key order is total, so the cells come out in the very order
// any heap of (estimate, index) pairs gives them.
class OpenCells {
public:
    static constexpr int kColumnBits = 11;  // room for NavGrid::kMaxCells columns

    struct Cell {
        float estimate;
        int x, y;
    };

    explicit OpenCells(std::vector<std::uint64_t>& keys) : keys_(keys) { keys_.clear(); }
    bool empty() const { return keys_.empty(); }
    void push(float estimate, int x, int y) {
        const std::uint64_t key = (std::uint64_t{bitCast<std::uint32_t>(estimate)} << 32) |
                                  (static_cast<std::uint32_t>(y) << kColumnBits) |
                                  static_cast<std::uint32_t>(x);
        std::size_t i = keys_.size();
        keys_.push_back(key);
        while (i > 0) {
            const std::size_t parent = (i - 1) / 4;
            if (keys_[parent] <= key) break;
            keys_[i] = keys_[parent];
            i = parent;
        }
        keys_[i] = key;
    }
    Cell pop() {
        const std::uint64_t top = keys_.front();
        const std::uint64_t last = keys_.back();
        keys_.pop_back();
        const std::size_t n = keys_.size();
        std::size_t i = 0;
        for (;;) {
            const std::size_t first = 4 * i + 1;
            if (first >= n) break;
            std::size_t least = first;
            if (first + 3 < n) {
                // All four children: picked without branches, which the heap's data defeats.
                const std::uint64_t* k = keys_.data() + first;
                const std::size_t a = k[1] < k[0] ? 1 : 0, b = k[3] < k[2] ? 3 : 2;
                least = first + (k[b] < k[a] ? b : a);
            } else {
                for (std::size_t c = first + 1; c < n; ++c)
                    if (keys_[c] < keys_[least]) least = c;
            }
            if (last <= keys_[least]) break;
            keys_[i] = keys_[least];
            i = least;
        }
        if (n > 0) keys_[i] = last;
        const auto low = static_cast<std::uint32_t>(top);
        return {bitCast<float>(static_cast<std::uint32_t>(top >> 32)),
                static_cast<int>(low & ((1u << kColumnBits) - 1)),
                static_cast<int>(low >> kColumnBits)};
    }

private:
    std::vector<std::uint64_t>& keys_;
};

}  // namespace game::autoplay
