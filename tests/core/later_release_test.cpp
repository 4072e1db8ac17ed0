#include "core/later_release.hpp"

#include <algorithm>
#include <cstddef>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<unsigned char[]> filled(std::size_t size, unsigned char byte)
{
    auto block = std::make_unique<unsigned char[]>(size);
    std::fill(block.get(), block.get() + size, byte);
    return block;
}

bool all_of(const unsigned char* bytes, std::size_t size, unsigned char byte)
{
    return std::all_of(bytes, bytes + size, [byte](unsigned char b) { return b == byte; });
}

}  // namespace

// Blocks of odd sizes between neighbours in the allocator's heap, given
// back page by page: only the pages wholly inside each go, so the
// neighbours keep every byte, and the allocator's own words beside the
// block (freed and made again after) are whole.
TEST(GiveBack, KeepsTheBytesAndWordsBesideTheBlock)
{
    for (const std::size_t size : {std::size_t{100}, std::size_t{4096}, std::size_t{3 * 4096 + 1000}, std::size_t{40000}}) {
        SCOPED_TRACE(size);
        const std::size_t beside = 20000;
        const auto before = filled(beside, 0xAB);
        HeldBlock block{filled(size, 0x5C), size};
        const auto after = filled(beside, 0xCD);
        give_back(std::move(block));
        EXPECT_EQ(block.bytes, nullptr);
        EXPECT_TRUE(all_of(before.get(), beside, 0xAB));
        EXPECT_TRUE(all_of(after.get(), beside, 0xCD));
        // The allocator hands out and takes back memory there as before.
        for (int k = 0; k < 8; ++k)
            EXPECT_TRUE(all_of(filled(size, 0x11).get(), size, 0x11));
    }
}

// Blocks given back on a thread of their own go, whatever their number
// and size (AddressSanitizer's leak check fails the suite otherwise).
TEST(ReleaseLater, GivesEveryBlockBack)
{
    for (int round = 0; round < 3; ++round) {
        std::vector<HeldBlock> blocks;
        for (const std::size_t size : {std::size_t{10}, std::size_t{1} << 16, std::size_t{5} << 20})
            blocks.push_back(HeldBlock{filled(size, 0x7F), size});
        release_later(std::move(blocks));
    }
    release_later({});
}
