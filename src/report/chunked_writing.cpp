#include "report/chunked_writing.hpp"

#include <algorithm>
#include <vector>

#include "core/parallel.hpp"
#include "report/report_file.hpp"

namespace {

constexpr std::int64_t chunks_per_thread_in_a_wave = 4;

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
    // The waves' texts in two sets: while one wave is formatted into one
    // set, the wave before it is written from the other by whichever thread
    // takes that job first, so the writing (one thread's work, in order)
    // no longer leaves the others waiting.
    const std::int64_t wave_chunks = chunks_per_thread_in_a_wave * threads;
    const std::int64_t wave_items = wave_chunks * chunk_size;
    const std::int64_t waves = (count + wave_items - 1) / wave_items;
    std::vector<ChunkText> texts[2] = {std::vector<ChunkText>(static_cast<std::size_t>(wave_chunks)),
                                       std::vector<ChunkText>(static_cast<std::size_t>(wave_chunks))};
    const auto chunks_of = [&](std::int64_t wave) {
        return (std::min(count, (wave + 1) * wave_items) - wave * wave_items + chunk_size - 1) / chunk_size;
    };
    const auto write_wave = [&](std::int64_t wave) {
        const std::vector<ChunkText>& set = texts[wave % 2];
        for (std::int64_t k = 0; k < chunks_of(wave); ++k)
            report.write_prepared(set[static_cast<std::size_t>(k)].text.bytes());
    };
    for (std::int64_t wave = 0; wave < waves; ++wave) {
        // Job 0 writes the wave before (where there is one); then the
        // chunks of this one.
        const std::int64_t writing = wave > 0 ? 1 : 0;
        std::vector<ChunkText>& set = texts[wave % 2];
        for_each_chunk(threads, writing + chunks_of(wave), 1, [&](std::int64_t first, std::int64_t end) {
            for (std::int64_t job = first; job < end; ++job) {
                if (job < writing) {
                    write_wave(wave - 1);
                    continue;
                }
                const std::int64_t k = job - writing;
                ReportText& text = set[static_cast<std::size_t>(k)].text;
                text.clear();
                const std::int64_t from = wave * wave_items + k * chunk_size;
                format(text, from, std::min(count, from + chunk_size));
            }
        });
    }
    if (waves > 0)
        write_wave(waves - 1);
}
