#include "core/freed_memory.hpp"

#include <system_error>

#include "core/parallel.hpp"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

FreedMemoryReturn::FreedMemoryReturn(int threads)
{
#if defined(__GLIBC__)
    if (usable_threads(threads) == 1)
        return;
    try {
        returning_ = std::thread([] { malloc_trim(0); });
    } catch (const std::system_error&) {
        // No thread to be had: the process's end gives the memory back.
    }
#else
    (void)threads;
#endif
}

FreedMemoryReturn::~FreedMemoryReturn()
{
    if (returning_.joinable())
        returning_.join();
}
