#pragma once

#include <atomic>
#include <cstdint>

// How far a run has come, for a progress line on a terminal. The analyses
// only move the counters (from any thread); the run layer reads them from
// a thread of its own and decides whether and how to show them. Nothing in
// the results depends on it.
class ProgressMeter {
public:
    // A new phase ("reading", "expected genotypes", ...) of total steps.
    void start_phase(const char* name, std::int64_t total)
    {
        done_.store(0, std::memory_order_relaxed);
        total_.store(total, std::memory_order_relaxed);
        phase_.store(name, std::memory_order_release);
    }
    void advance(std::int64_t steps = 1) { done_.fetch_add(steps, std::memory_order_relaxed); }

    const char* phase() const { return phase_.load(std::memory_order_acquire); }
    std::int64_t done() const { return done_.load(std::memory_order_relaxed); }
    std::int64_t total() const { return total_.load(std::memory_order_relaxed); }

private:
    std::atomic<const char*> phase_{nullptr};
    std::atomic<std::int64_t> done_{0};
    std::atomic<std::int64_t> total_{0};
};
