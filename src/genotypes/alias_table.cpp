#include "genotypes/alias_table.hpp"

#include <cmath>

AliasTable::AliasTable(const std::vector<double>& weights)
    : columns_(weights.size()), size_(weights.size())
{
    double total = 0.0;
    for (const double w : weights)
        total += w;
    // Each column holds 1/K of the probability: first its own outcome's
    // share, scaled to the column, then the rest given to an outcome with
    // too much (Vose's arrangement, which keeps the rounding error small).
    std::vector<double> scaled(weights.size());
    std::vector<std::uint32_t> small, large;
    for (std::size_t k = 0; k < weights.size(); ++k) {
        scaled[k] = weights[k] * static_cast<double>(size_) / total;
        (scaled[k] < 1.0 ? small : large).push_back(static_cast<std::uint32_t>(k));
    }
    auto keep_of = [](double share) {
        return static_cast<std::uint64_t>(std::llround(std::fmin(std::fmax(share, 0.0), 1.0) * 0x1.0p32));
    };
    while (!small.empty() && !large.empty()) {
        const std::uint32_t low = small.back();
        small.pop_back();
        const std::uint32_t high = large.back();
        columns_[low] = Column{keep_of(scaled[low]), high};
        scaled[high] = (scaled[high] + scaled[low]) - 1.0;
        if (scaled[high] < 1.0) {
            large.pop_back();
            small.push_back(high);
        }
    }
    // What is left holds a whole column up to rounding.
    for (const std::uint32_t k : large)
        columns_[k] = Column{std::uint64_t{1} << 32, k};
    for (const std::uint32_t k : small)
        columns_[k] = Column{std::uint64_t{1} << 32, k};
}
