// The report's long sections are formatted in chunks on several threads and
// written a wave behind the formatting. Whatever the threads, the file must
// hold the chunks' bytes in item order, whole, and a failure in formatting
// must end the writing with that failure.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "report/chunked_writing.hpp"
#include "report/report_text.hpp"
#include "written_report.hpp"

namespace {

// Item k's line: its number and a run of letters whose length varies from
// item to item, so that a chunk or a wave out of place or cut short shows.
void format_items(ReportText& text, std::int64_t first, std::int64_t end)
{
    for (std::int64_t k = first; k < end; ++k) {
        text.cell(std::to_string(k));
        text.cell(" ");
        text.cell(std::string(static_cast<std::size_t>(k % 37), static_cast<char>('a' + k % 26)));
        text.end_line();
    }
}

std::string one_after_another(std::int64_t count)
{
    ReportText text;
    format_items(text, 0, count);
    return text.bytes();
}

}  // namespace

TEST(ChunkedWriting, ChunksReachTheFileInItemOrderOnAnyThreads)
{
    // A wave is 4 chunks a thread: counts from none to several waves and a
    // part, with a chunk size that leaves the last chunk short.
    constexpr std::int64_t chunk = 7;
    for (const int threads : {1, 2, 3, 8}) {
        const std::int64_t wave = 4 * threads * chunk;
        for (const std::int64_t count : {std::int64_t{0}, std::int64_t{1}, chunk, wave - 1, wave, wave + 1,
                                         3 * wave + 5, std::int64_t{20000}}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(count) + " items");
            const std::string written = written_report(
                [&](ReportFile& report) { write_in_chunks(report, threads, count, chunk, format_items); });
            EXPECT_EQ(written, one_after_another(count));
        }
    }
}

TEST(ChunkedWriting, AFormattingFailureEndsTheWritingWithIt)
{
    // The failure of a chunk in the third wave, while the second is being
    // written beside it.
    for (const int threads : {1, 3, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const std::int64_t bad_item = 2 * 4 * threads * 5 + 3;
        EXPECT_THROW(written_report([&](ReportFile& report) {
                         write_in_chunks(report, threads, 1000, 5,
                                         [&](ReportText& text, std::int64_t first, std::int64_t end) {
                                             if (first <= bad_item && bad_item < end)
                                                 throw std::runtime_error("chunk failed");
                                             format_items(text, first, end);
                                         });
                     }),
                     std::runtime_error);
    }
}
