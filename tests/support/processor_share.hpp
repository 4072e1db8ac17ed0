#pragma once

#include <sched.h>

// While it lives, the calling thread (and the processes it starts, which
// take its mask) may run on only the first `processors` of the processors
// it could run on before: a job given a share of a machine by a scheduler.
class ProcessorShare {
public:
    explicit ProcessorShare(int processors)
    {
        CPU_ZERO(&before_);
        if (sched_getaffinity(0, sizeof before_, &before_) != 0)
            return;
        cpu_set_t share;
        CPU_ZERO(&share);
        int taken = 0;
        for (int cpu = 0; cpu < CPU_SETSIZE && taken < processors; ++cpu)
            if (CPU_ISSET(cpu, &before_)) {
                CPU_SET(cpu, &share);
                ++taken;
            }
        taken_ = taken == processors && sched_setaffinity(0, sizeof share, &share) == 0;
    }
    ~ProcessorShare()
    {
        if (taken_)
            sched_setaffinity(0, sizeof before_, &before_);
    }
    ProcessorShare(const ProcessorShare&) = delete;
    ProcessorShare& operator=(const ProcessorShare&) = delete;

    bool taken() const { return taken_; }

private:
    cpu_set_t before_;
    bool taken_ = false;
};
