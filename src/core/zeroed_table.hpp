#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>

// A table of counts that starts as zeros, taken from memory the system
// hands out cleared: its pages are first touched by the threads that fill
// the table, each its own entries, rather than all cleared on one thread
// beforehand (the copies of a panel's alleles, its loci's genotype
// classes: megabytes of fresh memory). For entries whose zero bytes are
// zeros: whole numbers and arrays of them.
template <typename T>
class ZeroedTable {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    ZeroedTable() = default;
    explicit ZeroedTable(std::size_t count) : entries_(static_cast<T*>(std::calloc(count, sizeof(T)))), count_(count)
    {
        if (count > 0 && entries_ == nullptr)
            throw std::bad_alloc();
    }

    T& operator[](std::size_t k) { return entries_.get()[k]; }
    const T& operator[](std::size_t k) const { return entries_.get()[k]; }
    std::size_t size() const { return count_; }

private:
    struct Release {
        void operator()(T* entries) const { std::free(entries); }
    };
    std::unique_ptr<T, Release> entries_;
    std::size_t count_ = 0;
};
