#pragma once

#include <cstdint>
#include <vector>

// Walker's alias method: after a set-up linear in the number of outcomes,
// each draw from a discrete distribution takes one random word, one look-up
// and one comparison. The top 32 bits of the word choose a column, the low
// 32 bits decide between the column's own outcome and its alias; each
// outcome's probability is kept to 2^-32 per column.
class AliasTable {
public:
    AliasTable() = default;
    // Weights need not sum to one; those of zero are never drawn. At least
    // one weight must be positive.
    explicit AliasTable(const std::vector<double>& weights);

    std::uint32_t draw(std::uint64_t word) const
    {
        const auto column = static_cast<std::uint32_t>(((word >> 32) * size_) >> 32);
        const Column& c = columns_[column];
        // Chosen without a branch: which way it goes is a coin toss that
        // no predictor can learn.
        const std::uint32_t keep_mask = 0u - static_cast<std::uint32_t>((word & 0xFFFFFFFFu) < c.keep);
        return c.alias ^ ((c.alias ^ column) & keep_mask);
    }

    std::uint32_t size() const { return size_; }

private:
    struct Column {
        std::uint64_t keep = 0;  // the column's own outcome when the low word is below this (0 .. 2^32)
        std::uint32_t alias = 0;
    };
    std::vector<Column> columns_;
    std::uint64_t size_ = 0;
};
