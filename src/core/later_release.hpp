#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// A block of memory the program is done with, and its size in bytes.
struct HeldBlock {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t size = 0;
};

// Large blocks given back to the system on a thread of its own while the
// run goes on: giving back the pages of tens of MB takes milliseconds,
// which the thread done with them need not wait for (a wide panel's last
// blocks of reading, as its analysis starts). The givings back still under
// way are waited for as the program ends; where no thread can be started,
// the blocks go at once.
void release_later(std::vector<HeldBlock> blocks);

// Gives a block's whole pages back to the system a few at a time, then the
// block. A block of tens of MB given back at once holds the process's
// memory map for milliseconds, and every other thread that grows its heap
// meanwhile waits (a wide panel's tally, finishing beside the giving back
// of the reading's blocks, 10-13 ms instead of 6): in pieces of 2 MiB, each
// wait is short. The block's contents are gone.
void give_back(HeldBlock block);
