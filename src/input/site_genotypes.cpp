#include "input/site_genotypes.hpp"

#include <algorithm>
#include <cstring>

#include "core/symbols.hpp"

namespace {

constexpr std::size_t least_block = std::size_t{1} << 22;
constexpr int sites_per_tile = 64;

// The four symbols of each narrow code.
struct NarrowSymbols {
    char of[256][4];
    constexpr NarrowSymbols() : of()
    {
        constexpr char symbol[4] = {'A', 'B', 'C', static_cast<char>(unscored_copy)};
        for (int code = 0; code < 256; ++code)
            for (int copy = 0; copy < 4; ++copy)
                of[code][copy] = symbol[(code >> (2 * copy)) & 3];
    }
};
constexpr NarrowSymbols narrow_symbols;

}  // namespace

SiteGenotypes::SiteGenotypes(int individual_count)
    : individual_count_(individual_count),
      block_bytes_(std::max(least_block, std::size_t{4} * static_cast<std::size_t>(individual_count)))
{
}

std::uint8_t SiteGenotypes::narrow_code(const char copies[4])
{
    unsigned code = 0;
    for (int copy = 0; copy < 4; ++copy) {
        const auto c = static_cast<unsigned char>(copies[copy]);
        const unsigned value = c == unscored_copy ? 3u : static_cast<unsigned>(c - 'A');
        code |= value << (2 * copy);
    }
    return static_cast<std::uint8_t>(code);
}

unsigned char* SiteGenotypes::room(std::size_t bytes)
{
    if (blocks_.empty() || block_bytes_ - used_in_block_ < bytes) {
        if (!blocks_.empty())
            block_of_site_end_.push_back(sites_.size());
        blocks_.emplace_back(new unsigned char[block_bytes_]);
        used_in_block_ = 0;
    }
    unsigned char* place = blocks_.back().get() + used_in_block_;
    used_in_block_ += bytes;
    return place;
}

std::uint8_t* SiteGenotypes::add_narrow_site()
{
    unsigned char* bytes = room(static_cast<std::size_t>(individual_count_));
    sites_.push_back(Site{bytes, false});
    return bytes;
}

char* SiteGenotypes::add_wide_site()
{
    unsigned char* bytes = room(std::size_t{4} * static_cast<std::size_t>(individual_count_));
    sites_.push_back(Site{bytes, true});
    return reinterpret_cast<char*>(bytes);
}

CharMatrix SiteGenotypes::take_matrix()
{
    const auto site_total = static_cast<int>(sites_.size());
    CharMatrix matrix = cmatrix(1, individual_count_, 1, 4 * site_total);
    block_of_site_end_.push_back(sites_.size());
    std::size_t next_block = 0;
    // Tiles of sites, each written individual by individual: the bytes of
    // a tile's sites stay in the cache while every row takes its part.
    for (int first = 0; first < site_total; first += sites_per_tile) {
        const int end = std::min(site_total, first + sites_per_tile);
        for (int i = 0; i < individual_count_; ++i) {
            char* row = matrix[i + 1].data() + std::size_t{4} * static_cast<std::size_t>(first);
            for (int s = first; s < end; ++s, row += 4) {
                const Site& site = sites_[static_cast<std::size_t>(s)];
                if (site.wide)
                    std::memcpy(row, site.bytes + std::size_t{4} * static_cast<std::size_t>(i), 4);
                else
                    std::memcpy(row, narrow_symbols.of[site.bytes[i]], 4);
            }
        }
        while (next_block < blocks_.size() && block_of_site_end_[next_block] <= static_cast<std::size_t>(end))
            blocks_[next_block++].reset();
    }
    blocks_.clear();
    sites_.clear();
    block_of_site_end_.clear();
    return matrix;
}
