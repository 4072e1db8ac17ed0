#pragma once

#include <memory>
#include <vector>

// Large blocks given back to the system on a thread of its own while the
// run goes on: giving back the pages of tens of MB takes milliseconds,
// which the thread done with them need not wait for (a wide panel's last
// blocks of reading, as its analysis starts). The givings back still under
// way are waited for as the program ends; where no thread can be started,
// the blocks go at once.
void release_later(std::vector<std::unique_ptr<unsigned char[]>> blocks);
