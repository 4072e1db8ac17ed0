#pragma once

#include <thread>

// The memory the allocator keeps after a run's tables are freed, given back
// to the system on a thread of its own while the run does something else
// (its outputs are closed: a wait for the disk). The allocator keeps freed
// memory for later requests, in its main heap and in an arena for each
// thread that allocated, and the process's end would give it all back on
// one thread (a panel of 100,000 markers on 8 threads: some 80 MB, 10 ms).
// Waits for the giving back as it goes. Only runs of several threads give
// it back aside; a one-thread run stays on one thread.
class FreedMemoryReturn {
public:
    explicit FreedMemoryReturn(int threads);
    FreedMemoryReturn(const FreedMemoryReturn&) = delete;
    FreedMemoryReturn& operator=(const FreedMemoryReturn&) = delete;
    ~FreedMemoryReturn();

private:
    std::thread returning_;
};
