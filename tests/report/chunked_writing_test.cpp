// The report's long sections are formatted in chunks on several threads and
// written in order as they are formatted, by whichever thread finds the
// next chunk ready. Whatever the threads, the file must hold the chunks'
// bytes in item order, whole, and a failure in formatting or in writing
// must end the writing with that failure.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/failure.hpp"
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
    // At most 8 chunks a thread are formatted ahead of the writing: counts
    // from none to several times that and a part, with a chunk size that
    // leaves the last chunk short.
    constexpr std::int64_t chunk = 7;
    for (const int threads : {1, 2, 3, 8}) {
        const std::int64_t wave = 8 * threads * chunk;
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
    // The failure of a chunk well past the first that are formatted ahead
    // of the writing, while those before it are being written.
    for (const int threads : {1, 3, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const std::int64_t bad_item = 2 * 8 * threads * 5 + 3;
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

// A report that cannot be written (a full disk) fails at the write of some
// chunk, while other threads format those after it or wait for room: the
// failure reaches the caller, and no thread is left waiting.
TEST(ChunkedWriting, AWriteFailureEndsTheWritingWithIt)
{
    for (const int threads : {1, 3, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        ReportFile report;
        report.open("/dev/full", FileIdentity{});
        EXPECT_THROW(write_in_chunks(report, threads, 200000, 50, format_items), Failure);
    }
}
