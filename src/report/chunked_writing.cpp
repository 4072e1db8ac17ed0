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
    const std::int64_t wave_chunks = chunks_per_thread_in_a_wave * threads;
    std::vector<ChunkText> texts(static_cast<std::size_t>(wave_chunks));
    for (std::int64_t wave = 0; wave < count; wave += wave_chunks * chunk_size) {
        const std::int64_t wave_end = std::min(count, wave + wave_chunks * chunk_size);
        for_each_chunk(threads, wave_end - wave, chunk_size, [&](std::int64_t first, std::int64_t end) {
            ReportText& text = texts[static_cast<std::size_t>(first / chunk_size)].text;
            text.clear();
            format(text, wave + first, wave + end);
        });
        for (std::int64_t k = 0; k * chunk_size < wave_end - wave; ++k)
            report.write_prepared(texts[static_cast<std::size_t>(k)].text.bytes());
    }
}
