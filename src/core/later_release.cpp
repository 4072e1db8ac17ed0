#include "core/later_release.hpp"

#include <mutex>
#include <thread>
#include <utility>

namespace {

// The thread giving blocks back, joined as the program ends.
class Releaser {
public:
    ~Releaser()
    {
        const std::lock_guard<std::mutex> hold(lock_);
        if (thread_.joinable())
            thread_.join();
    }

    void add(std::vector<std::unique_ptr<unsigned char[]>> blocks)
    {
        const std::lock_guard<std::mutex> hold(lock_);
        // The blocks given before are long gone by the time more come (a
        // walk's blocks come as it ends): their thread is joined first.
        if (thread_.joinable())
            thread_.join();
        try {
            thread_ = std::thread([kept = std::move(blocks)]() mutable { kept.clear(); });
        } catch (...) {
            // No thread to be had: the blocks, left in the function never
            // started, go here.
        }
    }

private:
    std::mutex lock_;
    std::thread thread_;
};

Releaser& releaser()
{
    static Releaser kept;
    return kept;
}

}  // namespace

void release_later(std::vector<std::unique_ptr<unsigned char[]>> blocks)
{
    if (!blocks.empty())
        releaser().add(std::move(blocks));
}
