#include "core/offset_containers.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "core/failure.hpp"
#include "core/parallel.hpp"

namespace detail {

void* request_block(std::int64_t count, std::size_t element_size)
{
    if (count <= 0)
        return nullptr;
    if (static_cast<std::uint64_t>(count) > std::numeric_limits<std::size_t>::max() / element_size)
        return nullptr;
    const std::size_t bytes = static_cast<std::size_t>(count) * element_size;
    void* block = std::malloc(bytes);
#if defined(MADV_HUGEPAGE)
    // A block the size of a large genotype matrix is written through right
    // after it is made; asking for 2 MiB pages turns tens of thousands of
    // page faults into a few hundred. Only the speed depends on it.
    constexpr std::size_t huge_block = std::size_t{4} << 20;
    constexpr std::uintptr_t page = 4096;
    if (block != nullptr && bytes >= huge_block) {
        const auto first = (reinterpret_cast<std::uintptr_t>(block) + page - 1) & ~(page - 1);
        const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(page - 1);
        if (end > first)
            ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
#endif
    return block;
}

void give_back_block(void* block) { std::free(block); }

}  // namespace detail

namespace {

template <typename T>
OffsetMatrix<T> make_matrix(int nrl, int nrh, int ncl, int nch, const char* row_message,
                            const char* block_message)
{
    const std::int64_t nrow = std::int64_t{nrh} - nrl + 1;
    const std::int64_t ncol = std::int64_t{nch} - ncl + 1;

    // Fewer than no rows (rows 1..-1 of an empty file) is the first refusal;
    // the rows need no table of their own (OffsetMatrix finds each start).
    if (nrow + 1 <= 0)
        fail_allocation(row_message);
    // A negative column count with rows present asks for a block of zero
    // elements or less, refused like any other; so is a block whose element
    // count does not even fit 64 bits.
    std::int64_t elements = 0;
    if (nrow > 0 && (ncol < 0 || ncol > (std::numeric_limits<std::int64_t>::max() - 1) / nrow))
        elements = 0;
    else
        elements = nrow * ncol + 1;
    auto* block = static_cast<T*>(detail::request_block(elements, sizeof(T)));
    if (block == nullptr)
        fail_allocation(block_message);
    // The element block's spare element is block[0]; row nrl starts at
    // block[1].
    return OffsetMatrix<T>(block, nrl, nrh, ncl, nch);
}

template <typename T>
OffsetVector<T> make_vector(int nl, int nh, const char* message)
{
    auto* block = static_cast<T*>(detail::request_block(std::int64_t{nh} - nl + 2, sizeof(T)));
    if (block == nullptr)
        fail_allocation(message);
    return OffsetVector<T>(block, nl, nh);
}

}  // namespace

CharMatrix cmatrix(int nrl, int nrh, int ncl, int nch)
{
    return make_matrix<char>(nrl, nrh, ncl, nch, "allocation failure 1 in cmatrix()",
                             "allocation failure 2 in cmatrix()");
}

FloatMatrix fmatrix(int nrl, int nrh, int ncl, int nch)
{
    return make_matrix<float>(nrl, nrh, ncl, nch, "allocation failure 1 in fmatrix()",
                              "allocation failure 2 in fmatrix()");
}

void make_pages(CharMatrix& matrix, int threads)
{
    constexpr std::uintptr_t stretch = std::uintptr_t{2} << 20;
    constexpr std::uintptr_t page = 4096;
    if (threads <= 1 || matrix.block() == nullptr ||
        static_cast<std::uint64_t>(matrix.block_size()) < 2 * std::uint64_t{stretch})
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(matrix.block());
    const auto end = start + static_cast<std::uintptr_t>(matrix.block_size());
    const std::uintptr_t first_stretch = start & ~(stretch - 1);
    const auto stretches = static_cast<std::int64_t>((end - first_stretch + stretch - 1) / stretch);
    for_each_chunk(threads, stretches, 1, [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t k = from; k < to; ++k) {
            const std::uintptr_t low = std::max(start, first_stretch + static_cast<std::uintptr_t>(k) * stretch);
            const std::uintptr_t high = std::min(end, first_stretch + static_cast<std::uintptr_t>(k + 1) * stretch);
            // One byte of every page, within the block.
            for (std::uintptr_t at = low; at < high; at = (at + page) & ~(page - 1))
                *reinterpret_cast<volatile char*>(at) = 0;
        }
    });
}

CharVector cvector(int nl, int nh) { return make_vector<char>(nl, nh, "allocation failure in cvector()"); }
IntVector ivector(int nl, int nh)
{
    return make_vector<std::int32_t>(nl, nh, "allocation failure in ivector()");
}
FloatVector fvector(int nl, int nh) { return make_vector<float>(nl, nh, "allocation failure in fvector()"); }
