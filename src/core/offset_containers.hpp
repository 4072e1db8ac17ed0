#pragma once

#include <cstddef>
#include <cstdint>

// Vectors and matrices indexed over a range the caller chooses (the run's
// tables count individuals, loci, alleles and classes from 1; some scratch
// tables count from 0).
//
// Layout, kept so that a table's memory reads like the data it holds:
// - a vector over nl..nh owns one block of nh - nl + 2 elements; the first
//   element is a spare that stands at index nl - 1 and is never touched;
// - a matrix over rows nrl..nrh and columns ncl..nch owns one element
//   block of nrow * ncol + 1 elements (the first one spare) holding the rows
//   back to back, so m[i][nch] is followed in memory by m[i + 1][ncl]; a
//   row's start is computed from its number (no table of row starts).
//
// Indexing subtracts the lower bound from the index instead of offsetting
// the block's address, so no pointer ever points outside its allocation.
// Nothing is cleared on creation and no index is checked: reading an element
// before writing it, or indexing outside the range, is the caller's error.
//
// A container gives its block back when it goes out of scope, however the
// run ends.

namespace detail {
// Requests count elements of element_size bytes; a count of zero or less is
// refused like an exhausted heap. Returns nullptr on refusal.
void* request_block(std::int64_t count, std::size_t element_size);
void give_back_block(void* block);
}  // namespace detail

template <typename T>
class OffsetVector {
public:
    OffsetVector() = default;
    OffsetVector(T* block, int nl, int nh) : block_(block), nl_(nl), nh_(nh) {}
    OffsetVector(const OffsetVector&) = delete;
    OffsetVector& operator=(const OffsetVector&) = delete;
    OffsetVector(OffsetVector&& other) noexcept { *this = static_cast<OffsetVector&&>(other); }
    ~OffsetVector() { detail::give_back_block(block_); }
    OffsetVector& operator=(OffsetVector&& other) noexcept
    {
        if (this == &other)
            return *this;
        detail::give_back_block(block_);
        block_ = other.block_;
        nl_ = other.nl_;
        nh_ = other.nh_;
        other.block_ = nullptr;
        return *this;
    }

    T& operator[](int i) { return block_[offset(i)]; }
    const T& operator[](int i) const { return block_[offset(i)]; }

    // The whole block, spare element first (for layout checks).
    T* block() const { return block_; }
    std::int64_t block_size() const { return std::int64_t{nh_} - nl_ + 2; }

private:
    std::size_t offset(int i) const
    {
        return static_cast<std::size_t>(std::int64_t{i} - nl_ + 1);
    }

    T* block_ = nullptr;
    int nl_ = 0;
    int nh_ = -1;
};

template <typename T>
class OffsetMatrix {
public:
    // One row: indexing it with a column number gives the element.
    class Row {
    public:
        explicit Row(T* first, int ncl) : first_(first), ncl_(ncl) {}
        T& operator[](int j) const
        {
            return first_[static_cast<std::size_t>(std::int64_t{j} - ncl_)];
        }
        T* data() const { return first_; }

    private:
        T* first_;
        int ncl_;
    };

    OffsetMatrix() = default;
    // Over block, whose element 0 is a spare one and whose rows follow it
    // back to back.
    OffsetMatrix(T* block, int nrl, int nrh, int ncl, int nch)
        : block_(block), nrl_(nrl), nrh_(nrh), ncl_(ncl), nch_(nch)
    {
    }
    OffsetMatrix(const OffsetMatrix&) = delete;
    OffsetMatrix& operator=(const OffsetMatrix&) = delete;
    OffsetMatrix(OffsetMatrix&& other) noexcept { *this = static_cast<OffsetMatrix&&>(other); }
    ~OffsetMatrix() { give_back(); }
    OffsetMatrix& operator=(OffsetMatrix&& other) noexcept
    {
        if (this == &other)
            return *this;
        give_back();
        block_ = other.block_;
        nrl_ = other.nrl_;
        nrh_ = other.nrh_;
        ncl_ = other.ncl_;
        nch_ = other.nch_;
        other.block_ = nullptr;
        return *this;
    }

    // Row i starts (i - nrl) rows after the spare element: found by a
    // multiplication rather than a table of row starts, which for a
    // genotype matrix of a million individuals and a few loci would take
    // as much memory as the genotypes.
    Row operator[](int i) const
    {
        return Row(block_ + 1 + (std::int64_t{i} - nrl_) * (std::int64_t{nch_} - ncl_ + 1), ncl_);
    }

    int row_low() const { return nrl_; }
    int row_high() const { return nrh_; }
    int column_low() const { return ncl_; }
    int column_high() const { return nch_; }
    T* block() const { return block_; }
    std::int64_t block_size() const
    {
        return (std::int64_t{nrh_} - nrl_ + 1) * (std::int64_t{nch_} - ncl_ + 1) + 1;
    }

private:
    void give_back() { detail::give_back_block(block_); }

    T* block_ = nullptr;
    int nrl_ = 0;
    int nrh_ = -1;
    int ncl_ = 0;
    int nch_ = -1;
};

using CharMatrix = OffsetMatrix<char>;
using FloatMatrix = OffsetMatrix<float>;
using CharVector = OffsetVector<char>;
using IntVector = OffsetVector<std::int32_t>;
using FloatVector = OffsetVector<float>;

CharMatrix cmatrix(int nrl, int nrh, int ncl, int nch);
FloatMatrix fmatrix(int nrl, int nrh, int ncl, int nch);

// Has the pages of a large character matrix made (written once) on up to
// `threads` threads, a 2 MiB stretch at a time, before it is filled. Fresh
// pages are cleared by the kernel when first written; a matrix filled row
// by row on several threads would have its threads wait for each other's
// huge pages, each a few rows long. Its contents stay to be written: the
// bytes it holds afterwards are not defined. Only the speed depends on it.
void make_pages(CharMatrix& matrix, int threads);
CharVector cvector(int nl, int nh);
IntVector ivector(int nl, int nh);
FloatVector fvector(int nl, int nh);
