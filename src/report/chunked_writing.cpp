#include "report/chunked_writing.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "core/parallel.hpp"
#include "report/report_file.hpp"

namespace {

// The chunks formatted ahead of the writing, at most, for each thread.
constexpr std::int64_t chunks_in_flight_per_thread = 8;

// A chunk's text on a cache line of its own. A text's length is written at
// every number it takes, so two texts sharing a line, formatted on two
// threads, would hand that line back and forth at every number: it made
// the formatting on 8 threads cost eight times the processor time of one.
struct alignas(64) ChunkText {
    ReportText text;
};

}  // namespace

void write_in_chunks(ReportFile& report, int threads, std::int64_t count, std::int64_t chunk_size,
                     const std::function<void(ReportText& text, std::int64_t first, std::int64_t end)>& format)
{
    chunk_size = std::max<std::int64_t>(chunk_size, 1);
    threads = usable_threads(threads);
    if (threads == 1) {
        ReportText text;
        for (std::int64_t first = 0; first < count; first += chunk_size) {
            text.clear();
            format(text, first, std::min(count, first + chunk_size));
            report.write_prepared(text.bytes());
        }
        return;
    }
    // The chunks are taken in order, one at a time. A thread that has
    // formatted one writes it, and every one after it formatted by then,
    // if all before it are written and no other thread is writing: the
    // writing (one thread's work, in order) thus goes on beside the
    // formatting, with no wave for all threads to wait at. At most
    // `in_flight` chunks are formatted ahead of the writing, each in a slot
    // of its own, so the text waiting in memory stays bounded.
    const std::int64_t chunks = (count + chunk_size - 1) / chunk_size;
    const std::int64_t in_flight = std::min(chunks, chunks_in_flight_per_thread * threads);
    std::vector<ChunkText> texts(static_cast<std::size_t>(in_flight));
    std::vector<char> ready(static_cast<std::size_t>(in_flight), 0);
    std::mutex lock;
    std::condition_variable room;
    std::int64_t written = 0;
    bool writing = false;
    std::atomic<std::size_t> longest_text{0};
    // A chunk that failed (its formatting or a write) is never written: the
    // threads waiting for room stop, and the failure goes to the caller.
    bool failed = false;
    const auto fail = [&] {
        const std::lock_guard<std::mutex> hold(lock);
        failed = true;
        room.notify_all();
    };
    for_each_chunk(threads, chunks, 1, [&](std::int64_t first, std::int64_t end) {
        for (std::int64_t k = first; k < end; ++k) {
            const auto slot = static_cast<std::size_t>(k % in_flight);
            {
                std::unique_lock<std::mutex> hold(lock);
                room.wait(hold, [&] { return failed || k < written + in_flight; });
                if (failed)
                    return;
            }
            try {
                ReportText& text = texts[slot].text;
                text.clear();
                // A slot's first chunk is given the room of the longest
                // chunk so far, and a little more: the chunks of a section
                // are much alike.
                const std::size_t longest = longest_text.load(std::memory_order_relaxed);
                text.reserve(longest + longest / 8);
                format(text, k * chunk_size, std::min(count, (k + 1) * chunk_size));
                if (text.size() > longest)
                    longest_text.store(std::max(text.size(), longest_text.load(std::memory_order_relaxed)),
                                       std::memory_order_relaxed);
            } catch (...) {
                fail();
                throw;
            }
            std::unique_lock<std::mutex> hold(lock);
            ready[slot] = 1;
            if (writing)
                continue;  // the thread writing takes it in turn
            writing = true;
            while (!failed && written < chunks && ready[static_cast<std::size_t>(written % in_flight)] != 0) {
                const auto next = static_cast<std::size_t>(written % in_flight);
                hold.unlock();
                try {
                    report.write_prepared(texts[next].text.bytes());
                } catch (...) {
                    fail();
                    throw;
                }
                hold.lock();
                ready[next] = 0;
                ++written;
                room.notify_all();
            }
            writing = false;
        }
    });
}
