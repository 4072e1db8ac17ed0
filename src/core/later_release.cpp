#include "core/later_release.hpp"

#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The threads giving blocks back, joined as the program ends.
class Releasers {
public:
    ~Releasers()
    {
        const std::lock_guard<std::mutex> hold(lock_);
        for (std::thread& thread : threads_)
            thread.join();
    }

    void add(std::vector<std::unique_ptr<unsigned char[]>> blocks)
    {
        const std::lock_guard<std::mutex> hold(lock_);
        try {
            threads_.emplace_back([kept = std::move(blocks)]() mutable { kept.clear(); });
        } catch (...) {
            // No thread (or no room to keep one): the blocks, left in the
            // function never started, go here.
        }
    }

private:
    std::mutex lock_;
    std::vector<std::thread> threads_;
};

Releasers& releasers()
{
    static Releasers kept;
    return kept;
}

}  // namespace

void release_later(std::vector<std::unique_ptr<unsigned char[]>> blocks)
{
    if (!blocks.empty())
        releasers().add(std::move(blocks));
}
